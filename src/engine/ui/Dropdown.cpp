/*
 * Keeps a chosen index within the options, mirrors it in the caption and builds the pop-up list
 * from ordinary UI objects. Show creates one Button row per option; a row's click goes through
 * SetValue and then Hide. list_ refers to the open list and decides whether a click on the control
 * opens or closes it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/app/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Dropdown::Register(TypeBuilder<Dropdown>& t) {
  RegisterSelectable(t);
  t.Field("options", &Dropdown::options)
      .Field("value", &Dropdown::value_)
      .Field("captionText", &Dropdown::captionText)
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Op("SetValue", &Dropdown::SetValue)
      .Op("RefreshShownValue", &Dropdown::RefreshShownValue)
      .Op("ClearOptions", &Dropdown::ClearOptions)
      .Op("Show", &Dropdown::Show)
      .Op("Hide", &Dropdown::Hide);
}

void Dropdown::Awake() {
  // Loaded content fills value_ directly, without SetValue, so it is brought into range here;
  // listeners are not told.
  value_ = Clamped(value_);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Hide();
}

int Dropdown::Clamped(int value) const {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options.empty()) return 0;
  return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
  int v = Clamped(value);
  // Compared after clamping: with three options and value 2, SetValue(9) also becomes 2 and
  // notifies nobody.
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
  value_ = Clamped(value);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // Clamped again because options is public and may have shrunk since value_ was set.
  if (Text* caption = captionText.Get())
    caption->text = options.empty() ? std::string() : options[Clamped(value_)].text;
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& labels) {
  for (const auto& label : labels) options.emplace_back(label);
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
  options.insert(options.end(), more.begin(), more.end());
}

namespace {

RectTransform* MakeElement(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 sizeDelta, Vector2 position) {
  GameObject* go = CreateObject(name);
  go->layer = parent.gameObject.layer;
  go->transform.SetParent(&parent, false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->sizeDelta = sizeDelta;
  rt->SetAnchoredPosition(position);
  return rt;
}

}  // namespace

void Dropdown::Show() {
  if (list_ || options.empty() || !IsActiveAndEnabled()) return;
  auto* own = GetComponent<RectTransform>();
  // Rows take the control's own height, at least 1, or 40 when it has no RectTransform.
  float itemHeight = own ? std::max(own->Size().y, 1.0f) : 40.0f;
  int fontSize = captionText ? captionText->fontSize : 24;
  float count = static_cast<float>(options.size());
  // Anchored along the control's bottom edge with its pivot at the top centre, the list hangs
  // below the control at the same width. Three options of height 40 make it 120 high.
  RectTransform* list =
      MakeElement("Dropdown List", transform, {0, 0}, {1, 0}, {0.5f, 1}, {0, itemHeight * count}, {0, 0});
  list->gameObject.AddComponent<Image>()->color = Color{0.12f, 0.12f, 0.12f, 0.95f};
  list_ = Ref<GameObject>(&list->gameObject);
  Ref<Dropdown> self(this);
  for (std::size_t i = 0; i < options.size(); ++i) {
    // Rows are anchored to the list's top edge and step downwards, so with height 40 row 2 sits at
    // y -80.
    RectTransform* item =
        MakeElement("Item " + std::to_string(i) + ": " + options[i].text, list->transform, {0, 1}, {1, 1},
                    {0.5f, 1}, {0, itemHeight}, {0, -itemHeight * static_cast<float>(i)});
    auto* background = item->gameObject.AddComponent<Image>();
    background->color =
        static_cast<int>(i) == value_ ? Color{0.35f, 0.35f, 0.35f, 1} : Color{0.2f, 0.2f, 0.2f, 1};
    // The row's Button takes the click, so it does not travel up to the Dropdown and toggle the
    // list a second time.
    auto* button = item->gameObject.AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(background);
    int index = static_cast<int>(i);
    // Holds a Ref instead of a raw pointer, so a click after the dropdown is gone does nothing.
    button->onClick.AddListener([self, index] {
      if (!self) return;
      self->SetValue(index);
      self->Hide();
    });
    // Stretched over the row but 20 units narrower, which leaves a margin of 10 on each side.
    RectTransform* label =
        MakeElement("Item Label", item->transform, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, 0}, {0, 0});
    auto* text = label->gameObject.AddComponent<Text>();
    text->text = options[i].text;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleLeft;
    text->raycastTarget = false;
  }
}

void Dropdown::Hide() {
  // The list is a child of the control, so it may already be on its way out together with it.
  if (GameObject* list = list_.Get(); list && !list->IsDestroying()) {
    // Hides the list at once, without relying on when Destroy removes it.
    list->SetActive(false);
    Destroy(list);
  }
  list_.Reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

}  // namespace engine
