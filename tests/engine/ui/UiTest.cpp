/*
 * Exercises the UI through its public surface: it builds small canvases in a test world, feeds
 * pointer events to EventSystem in screen pixels, and checks the callbacks, values, hit results
 * and vertices that come out. Most tests share one fixture, whose canvas maps to the screen at a
 * fixed scale, so expected positions can be worked out by hand. Drawing is observed by putting a
 * capturing backend into Overlay2D, stepping a frame and reading the recorded batches. Such a
 * backend lives on the test's stack, so it has to be detached before the test returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Demo.h"
#include "engine/app/Dump.h"
#include "engine/render/Overlay2D.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records the pointer events it gets, in order.
class PointerProbe final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
 public:
  std::vector<std::string> events;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("beginDrag"); }
  void OnDrag(PointerEventData& e) override {
    // The casts drop any fraction toward zero, so a delta of 25.0 becomes "drag 25 0". Tests
    // should move by whole pixels to get predictable strings.
    events.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)) + " " +
                     std::to_string(static_cast<int>(e.delta.y)));
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("endDrag"); }
};

// Keeps what the UI submits, as a renderer would receive it.
class CaptureOverlay final : public OverlayBackend {
 public:
  // One Submit call: its texture and its own copy of the vertices.
  struct Batch {
    TextureId texture;
    std::vector<OverlayVertex> vertices;
  };
  std::vector<Batch> batches;
  // Ids are counted up from 101, so each created texture gets a different one; the pixel data is
  // ignored.
  TextureId CreateTexture(int, int, const std::uint8_t*) override { return ++next_; }
  void UpdateTexture(TextureId, int, int, const std::uint8_t*) override {}
  void DestroyTexture(TextureId) override {}
  void Submit(TextureId texture, const OverlayVertex* v, std::size_t count) override {
    // The range is copied out of the caller's pointer, so a batch can still be inspected after
    // later frames have been drawn.
    batches.push_back({texture, std::vector<OverlayVertex>(v, v + count)});
  }

 private:
  TextureId next_ = 100;
};

// A 1280x720 screen with a 1920x1080 reference canvas: 2/3 of a pixel per canvas unit, with the
// canvas centre at the screen centre.
class UiTest : public ::testing::Test {
 protected:
  testing_support::TestWorld w;
  // A plain pointer to a component on an object in the test's world; a test that destroys that
  // object must not use it afterwards.
  Canvas* canvas = nullptr;

  // Runs before each test. The screen size is set here again because Screen::SetSize is static and
  // another test may have left a different size behind.
  void SetUp() override {
    Screen::SetSize(1280, 720);
    InstallTweens(w.Rt());
    InstallUi(w.Rt());
    canvas = w.World().CreateObject("Canvas")->AddComponent<Canvas>();
  }

  // Makes an object with a RectTransform under the given parent, or directly under the fixture's
  // canvas when parent is null. Size and position are in canvas units. Elements added later under
  // the same parent end up on top, which several tests rely on when they overlap things.
  RectTransform* Element(const std::string& name, Vector2 size, Vector2 position,
                         Transform* parent = nullptr) {
    GameObject* go = w.World().CreateObject(name);
    // Parented first, so the size and anchored position set below are given relative to the parent
    // they are meant for.
    go->transform.SetParent(parent ? parent : &canvas->transform, false);
    auto* rect = go->AddComponent<RectTransform>();
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(position);
    return rect;
  }
  // Builds on Element and adds an Image and a Button that counts into the caller's variable. The
  // listener keeps a reference to clicks, so the counter must stay alive as long as the button can
  // be clicked.
  Button* ButtonAt(const std::string& name, Vector2 size, Vector2 position, int& clicks,
                   Transform* parent = nullptr) {
    RectTransform* rect = Element(name, size, position, parent);
    rect->gameObject.AddComponent<Image>();
    auto* button = rect->gameObject.AddComponent<Button>();
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }
  // Turns a point in canvas units from the canvas centre, y up, into screen pixels: (100, 50)
  // gives (706.67, 393.33). The centre and the factor are fixed numbers, so this holds only while
  // the screen is 1280x720.
  static Vector2 At(Vector2 canvasPoint) { return Vector2{640, 360} + canvasPoint * (2.0f / 3.0f); }
  // Press and release at one point with the same pointer id and no frame between them, so whatever
  // a tap causes has to happen inside these two calls.
  static void Tap(Vector2 screen) {
    EventSystem::PointerDown(0, screen);
    EventSystem::PointerUp(0, screen);
  }
};

// Compares each axis on its own within 0.001, which absorbs the rounding of the 2/3 scale.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Uses no fixture, because the fixture would call InstallUi; here the components and pointer calls
// run without it.
TEST(UiSystemTest, PointerEventsWorkBeforeAnyUiSystemIsInstalled) {
  testing_support::TestWorld w;
  Screen::SetSize(1280, 720);
  auto* canvas = w.World().CreateObject("Canvas")->AddComponent<Canvas>();
  GameObject* go = w.World().CreateObject("Button");
  go->transform.SetParent(&canvas->transform, false);
  go->AddComponent<RectTransform>();
  go->AddComponent<Image>();
  int clicks = 0;
  go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The exact centre of the 1280x720 screen. The rectangle was left at its default size and place,
  // so the click also depends on those defaults covering this point.
  EventSystem::PointerDown(0, {640, 360});
  EventSystem::PointerUp(0, {640, 360});
  EXPECT_EQ(clicks, 1);
  // The runtime ends before any frame adopts the system; the sanitizers check nothing leaks.
}

TEST_F(UiTest, CanvasScalesFromItsReferenceAndLaysOutByAnchors) {
  EXPECT_NEAR(canvas->ScaleFactor(), 2.0f / 3.0f, 1e-5f);
  canvas->matchWidthOrHeight = 1;
  // At 1280x720 width and height both give 2/3, so the match setting could not show. Here width
  // would give 1000 / 1920 = 0.52 and height 1080 / 1080 = 1, so a result of 1 proves that height
  // was used.
  Screen::SetSize(1000, 1080);
  EXPECT_NEAR(canvas->ScaleFactor(), 1, 1e-5f);  // matching height only
  canvas->matchWidthOrHeight = 0.5f;
  // Back to the size that At assumes, before it is used below.
  Screen::SetSize(1280, 720);

  RectTransform* centred = Element("Centred", {200, 100}, {100, 50});
  ExpectNear(*UiScreenCentre(centred->gameObject), At({100, 50}));

  // With anchors at opposite corners the size is the parent's plus sizeDelta: 1920 - 100 = 1820
  // wide and 1080 + 0 high.
  RectTransform* stretched = Element("Stretched", {-100, 0}, {0, 0});
  stretched->anchorMin = {0, 0};
  stretched->anchorMax = {1, 1};
  ExpectNear(stretched->Size(), {1820, 1080});

  RectTransform* corner = Element("Corner", {100, 100}, {0, 0});
  corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  // Set again because Element placed the rectangle under its starting anchors and pivot. With both
  // now at the top right corner, zero puts the 100-unit square flush in that corner, its centre 50
  // units in on each axis.
  corner->SetAnchoredPosition({0, 0});
  ExpectNear(*UiScreenCentre(corner->gameObject), {1280 - 50 * 2.0f / 3.0f, 720 - 50 * 2.0f / 3.0f});

  // Moving the Transform itself (a local-move tween, a shake) moves the anchored position.
  Vector3 local = centred->transform.LocalPosition();
  centred->transform.SetLocalPosition(local + Vector3{10, -5, 0});
  ExpectNear(centred->AnchoredPosition(), {110, 45});

  centred->gameObject.SetActive(false);
  EXPECT_FALSE(UiScreenCentre(centred->gameObject).has_value());
  GameObject* loose = w.World().CreateObject("NotOnACanvas");
  loose->AddComponent<RectTransform>();
  EXPECT_FALSE(UiScreenCentre(*loose).has_value());
}

// Checks the conversion both ways through a chain of pivot, scale, rotation and a scaled parent,
// where a wrong order of these steps would give a different point.
TEST_F(UiTest, ScreenPointConvertsIntoARotatedScaledRectanglesLocalPoint) {
  RectTransform* parent = Element("Parent", {400, 400}, {100, 0});
  parent->transform.SetLocalScale({0.5f, 0.5f, 1});
  RectTransform* rect = Element("Rotated", {100, 50}, {0, 0}, &parent->transform);
  // A pivot at the lower left corner makes local points run from (0, 0) to (100, 50), which is the
  // range the containment checks below probe.
  rect->pivot = {0, 0};
  rect->SetAnchoredPosition({0, 0});
  rect->transform.SetLocalEulerAngles({0, 0, 90});
  rect->transform.SetLocalScale({2, 1, 1});

  // Local (10, 5): scaled to (20, 5), turned a quarter to (-5, 20), halved by the parent to
  // (-2.5, 10), then placed at the parent's (100, 0).
  Vector2 screen = At({97.5f, 10});
  ExpectNear(RectTransformUtility::LocalPointToScreenPoint(*rect, {10, 5}), screen);
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, nullptr, local));
  ExpectNear(local, {10, 5});

  // (95, 45) lies just inside the 100x50 rectangle, while (105, 10) is past its right edge and
  // (-5, 10) past its left. They go through the rotation and scale first, so the test is against
  // the turned shape and not a box around it.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
      *rect, RectTransformUtility::LocalPointToScreenPoint(*rect, {95, 45})));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
      *rect, RectTransformUtility::LocalPointToScreenPoint(*rect, {105, 10})));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
      *rect, RectTransformUtility::LocalPointToScreenPoint(*rect, {-5, 10})));

  // Edge-on (a quarter turn about the vertical axis) it has no plane to hit.
  rect->transform.SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, nullptr, local));
}

// Two overlapping buttons, Top made last and therefore in front. One case after another changes
// who may take the press, and the two counters show where it went.
TEST_F(UiTest, ClickReachesOnlyTheTopmostInteractableElement) {
  int bottomClicks = 0, topClicks = 0;
  ButtonAt("Bottom", {200, 200}, {0, 0}, bottomClicks);
  Button* top = ButtonAt("Top", {100, 100}, {0, 0}, topClicks);

  Tap(At({0, 0}));
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(bottomClicks, 0);

  // 80 units from the centre is outside Top, which reaches 50, and inside Bottom, which reaches
  // 100.
  Tap(At({80, 0}));  // only the bottom one is there
  EXPECT_EQ(bottomClicks, 1);

  top->interactable = false;  // still in the way, but deaf
  // Neither counter may move: a control that is not interactable still takes the hit, and the
  // press is not passed on to the one behind.
  Tap(At({0, 0}));
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(bottomClicks, 1);

  top->gameObject.SetActive(false);  // inactive objects never take the pointer
  Tap(At({0, 0}));
  EXPECT_EQ(bottomClicks, 2);

  // Released away from the pressed button: no click.
  EventSystem::PointerDown(0, At({0, 0}));
  // The pointer comes up 500 units to the right, far outside the button's half width of 100, so
  // press and release do not meet on the same object.
  EventSystem::PointerUp(0, At({500, 0}));
  EXPECT_EQ(bottomClicks, 2);
}

// Each listener records the sprite showing at the moment it runs, so the one expected list checks
// both the order of the callbacks and when the sprite is swapped.
TEST_F(UiTest, ButtonRunsItsPressAndReleaseListsAndShowsThePressedSprite) {
  int clicks = 0;
  Button* button = ButtonAt("Fire", {100, 100}, {0, 0}, clicks);
  auto* image = button->GetComponent<Image>();
  image->sprite = Sprite{"fire.png"};
  // Names the graphic whose sprite the button swaps while it is held.
  button->targetGraphic = Ref<Graphic>(image);
  button->pressedSprite = Sprite{"fire-pressed.png"};
  std::vector<std::string> events;
  button->onPointerDown.AddListener([&] { events.push_back("down " + image->sprite.file); });
  button->onPointerUp.AddListener([&] { events.push_back("up " + image->sprite.file); });
  button->onClick.AddListener([&] { events.push_back("click"); });
  Tap(At({0, 0}));
  // The pressed sprite is in place before the down listeners run, and the normal one is back
  // before the up listeners run; click comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"down fire-pressed.png", "up fire.png", "click"}));
  button->interactable = false;
  Tap(At({0, 0}));
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(UiTest, TransparentGroupWithoutBlockingLetsThePointerThrough) {
  int clicks = 0;
  ButtonAt("Button", {200, 200}, {0, 0}, clicks);
  RectTransform* overlay = Element("Overlay", {0, 0}, {0, 0});
  // Opposite anchors with a zero sizeDelta make the overlay as large as the canvas, and being made
  // after the button it lies over it.
  overlay->anchorMin = {0, 0};
  overlay->anchorMax = {1, 1};
  overlay->gameObject.AddComponent<Image>();
  auto* group = overlay->gameObject.AddComponent<CanvasGroup>();
  group->alpha = 0;

  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 0) << "an invisible group still blocks while blocksRaycasts is on";

  group->blocksRaycasts = false;
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
  // Checked for null first, as the next line reads a name through the result.
  ASSERT_NE(EventSystem::Raycast(At({0, 0})), nullptr);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0}))->name, "Button");
}

// The group sits on the panel, not on the button, so this covers the lookup through the parents.
// The button's own interactable flag is never touched.
TEST_F(UiTest, NonInteractableGroupSilencesTheControlsUnderIt) {
  int clicks = 0;
  RectTransform* panel = Element("Panel", {400, 400}, {0, 0});
  auto* group = panel->gameObject.AddComponent<CanvasGroup>();
  Button* button = ButtonAt("Button", {100, 100}, {0, 0}, clicks, &panel->transform);
  group->interactable = false;
  EXPECT_FALSE(button->IsInteractable());
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 0);
  group->interactable = true;
  Tap(At({0, 0}));
  EXPECT_EQ(clicks, 1);
}

// The press at the screen centre lands on the label, which covers 33 pixels to each side. The
// release 40 pixels to the right is off the label but still on the pad, and the click arrives all
// the same because both ends lead to the pad's handlers.
TEST_F(UiTest, PointerDownUpClickAndDragReachTheirHandlersWithDeltas) {
  RectTransform* pad = Element("Pad", {600, 600}, {0, 0});
  pad->gameObject.AddComponent<Image>();
  auto* probe = pad->gameObject.AddComponent<PointerProbe>();
  RectTransform* label = Element("Label", {100, 40}, {0, 0}, &pad->transform);
  label->gameObject.AddComponent<Text>()->text = "pad";  // a child graphic hands events to its parent

  EventSystem::PointerDown(3, {640, 360});
  EventSystem::PointerMove(3, {645, 360});  // under the drag threshold
  EventSystem::PointerMove(3, {670, 360});
  EventSystem::PointerMove(3, {680, 360});
  EventSystem::PointerUp(3, {680, 360});
  // The first reported delta is 25, from 645 to 670, not 30 from the press: deltas count from the
  // last pointer position even when that move was too small to start a drag. Having dragged does
  // not cancel the click, and endDrag comes after it.
  std::vector<std::string> expected = {"down", "beginDrag", "drag 25 0", "drag 10 0",
                                       "up",   "click",     "endDrag"};
  EXPECT_EQ(probe->events, expected);
}

TEST_F(UiTest, DropdownFiresOnlyOnChangeAndClampsItsValue) {
  RectTransform* rect = Element("Difficulty", {300, 60}, {0, 0});
  rect->gameObject.AddComponent<Image>();
  auto* dropdown = rect->gameObject.AddComponent<Dropdown>();
  RectTransform* captionRect = Element("Caption", {300, 60}, {0, 0}, &rect->transform);
  auto* caption = captionRect->gameObject.AddComponent<Text>();
  dropdown->captionText = Ref<Text>(caption);
  std::vector<int> fired;
  // Added before the options, so a notification sent by AddOptions would show up in the list
  // checked below.
  dropdown->onValueChanged.AddListener([&](int v) { fired.push_back(v); });
  dropdown->AddOptions(std::vector<std::string>{"Easy", "Normal", "Hard"});

  struct Step {
    int set;
    int value;
  };
  // Three options allow 0 to 2. Setting 1 fires, 1 again is silent, 7 clamps to 2 and fires, -3
  // clamps to 0 and fires, and 0 is silent, which leaves 1, 2, 0.
  for (Step s : {Step{1, 1}, Step{1, 1}, Step{7, 2}, Step{-3, 0}, Step{0, 0}}) dropdown->SetValue(s.set);
  EXPECT_EQ(fired, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(caption->text, "Easy");

  // The caption follows the value, but the listener is not called, so the count stays at three.
  dropdown->SetValueWithoutNotify(2);
  EXPECT_EQ(caption->text, "Hard");
  EXPECT_EQ(fired.size(), 3u);

  // Picking from the opened list.
  Tap(At({0, 0}));
  ASSERT_TRUE(dropdown->IsExpanded());
  Transform* list = rect->transform.Find("Dropdown List");
  ASSERT_NE(list, nullptr);
  // Child 1 is the row for the second option, "Normal". Its place is asked for rather than
  // computed, since the dropdown lays out the list itself. The row is there right after the tap,
  // with no frame in between.
  std::optional<Vector2> second = UiScreenCentre(list->GetChild(1)->gameObject);
  ASSERT_TRUE(second.has_value());
  Tap(*second);
  EXPECT_EQ(dropdown->Value(), 1);
  EXPECT_EQ(fired.back(), 1);
  EXPECT_FALSE(dropdown->IsExpanded());
  w.Step();

  dropdown->ClearOptions();  // silent, back to 0
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(caption->text, "");
  // With no options left there is nothing to clamp to, so the value stays 0 and nothing fires. The
  // four notifications are the three from SetValue and the one from picking a row.
  dropdown->SetValue(5);
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(fired.size(), 4u);
}

TEST_F(UiTest, SliderClampsRoundsAndFollowsThePointer) {
  RectTransform* rect = Element("Sensitivity", {400, 40}, {0, 0});
  rect->gameObject.AddComponent<Image>();
  auto* slider = rect->gameObject.AddComponent<Slider>();
  RectTransform* fill = Element("Fill", {0, 0}, {0, 0}, &rect->transform);
  slider->fillRect = Ref<RectTransform>(fill);
  std::vector<float> fired;
  slider->onValueChanged.AddListener([&](float v) { fired.push_back(v); });
  slider->SetRange(0, 10);
  slider->wholeNumbers = true;
  // 3.4 rounds to 3 and fires; 3.2 rounds to the same 3 and stays silent; 50 clamps to 10 and
  // fires.
  slider->SetValue(3.4f);
  slider->SetValue(3.2f);
  slider->SetValue(50);
  EXPECT_EQ(fired, (std::vector<float>{3, 10}));

  // Rounding has to be off, or the 2.5 expected next could not be held.
  slider->wholeNumbers = false;
  // The slider spans -200 to 200 units, so -100 is 100 / 400 = 0.25 along it, and 0.25 of the
  // range 0 to 10 is 2.5. The press alone sets the value, with no drag needed.
  EventSystem::PointerDown(0, At({-100, 0}));  // a quarter of the way along
  EXPECT_NEAR(slider->Value(), 2.5f, 1e-3f);
  EXPECT_NEAR(fill->anchorMax.x, 0.25f, 1e-4f);  // the fill shows the value
  EXPECT_FLOAT_EQ(fill->anchorMin.x, 0);
  EventSystem::PointerMove(0, At({300, 0}));  // dragged beyond the end
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  EventSystem::PointerUp(0, At({300, 0}));
}

TEST_F(UiTest, ToggleFlipsOnClickAndReportsChangesOnly) {
  RectTransform* rect = Element("Music", {80, 80}, {0, 0});
  rect->gameObject.AddComponent<Image>();
  auto* toggle = rect->gameObject.AddComponent<Toggle>();
  std::vector<bool> fired;
  toggle->onValueChanged.AddListener([&](bool on) { fired.push_back(on); });
  // Sends nothing, because a new toggle is already on. The two recorded changes are the tap,
  // giving false, and the second SetIsOn, giving true.
  toggle->SetIsOn(true);
  Tap(At({0, 0}));
  EXPECT_FALSE(toggle->IsOn());
  toggle->SetIsOn(true);
  EXPECT_EQ(fired, (std::vector<bool>{false, true}));
}

// Covers the way from scene text to a working button: the listener's target is given by the scene
// id "beat", while the lookups below go by object name.
TEST_F(UiTest, SceneBindsAButtonToAnOperationAndAScriptedTapRunsIt) {
  w.WriteScene("A", R"({"name": "A", "objects": [
    {"id": "beat", "name": "Beat", "components": [{"type": "Heartbeat", "interval": 0}]},
    {"id": "menu", "name": "Menu", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [
       {"id": "play", "name": "Play", "components": [
         {"type": "RectTransform", "sizeDelta": [300, 100], "anchoredPosition": [0, -200]},
         {"type": "Image", "color": [1, 0, 0, 1], "imageType": "Filled", "fillAmount": 3},
         {"type": "Button", "onClick": [{"target": {"ref": "beat"}, "call": "Beat"}]}]}]}]})");
  w.Load(0);
  GameObject* play = w.World().Find("Menu/Play");
  ASSERT_NE(play, nullptr);
  EXPECT_FLOAT_EQ(play->GetComponent<Image>()->FillAmount(), 1);  // clamped on load
  std::optional<Vector2> centre = UiScreenCentre(*play);
  ASSERT_TRUE(centre.has_value());
  ExpectNear(*centre, At({0, -200}));
  Tap(*centre);
  EXPECT_EQ(w.World().Find("Beat")->GetComponent<Heartbeat>()->beats, 1);
  nlohmann::json dump = DumpWorld(w.Rt());
  // Only the presence of the key in the dump is checked, not what is written under it.
  EXPECT_NE(dump.dump().find("\"onClick\""), std::string::npos);
}

TEST_F(UiTest, BadUiContentIsRejectedWithTheFieldAndReason) {
  w.WriteScene("A", R"({"name": "A", "objects": [
    {"id": "menu", "name": "Menu", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
     "children": [
       {"id": "icon", "name": "Icon", "components": [
         {"type": "RectTransform"}, {"type": "Image", "sprite": 5, "fillMethod": "Spiral"}]}]}]})");
  // A single load reports both bad fields, so loading goes on after the first error it finds.
  auto errors = w.Rt().scenes.LoadNow(0);
  ASSERT_EQ(errors.size(), 2u);
  std::vector<std::string> found;
  for (const auto& e : errors) found.push_back(e.path + ": " + e.reason);
  // Sorted so that the test does not depend on the order in which fields are checked. The paths
  // count from zero: components/1 is the Image, after the RectTransform.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (std::vector<std::string>{
                "/objects/0/children/0/components/1/fillMethod: \"Spiral\" is not a value of FillMethod",
                "/objects/0/children/0/components/1/sprite: expected a sprite file name in assets/ui/ (a "
                "string) or null, got integer"}));
}

TEST_F(UiTest, TextWrapsAtSpacesAndCentresItsLines) {
  CaptureOverlay capture;
  Overlay2D::SetBackend(&capture);
  RectTransform* rect = Element("Hint", {70, 200}, {0, 0});
  auto* text = rect->gameObject.AddComponent<Text>();
  text->text = "Hi Hi";
  text->fontSize = 40;
  text->alignment = TextAnchor::MiddleCenter;
  w.Step();
  text->wrap = false;
  w.Step();
  // Detached before the first ASSERT, which would leave the function at once and let the backend
  // pointer outlive the capture object.
  Overlay2D::SetBackend(nullptr);
  ASSERT_EQ(capture.batches.size(), 2u);

  // Counts text lines from the vertices. Six vertices make one glyph's quad, whose top is its
  // smallest y, as y runs down here. Tops less than 5 pixels apart count as one line, so an "H"
  // and an "i" of slightly different height are not taken for two.
  auto lines = [](const CaptureOverlay::Batch& b) {
    std::vector<float> tops;
    for (std::size_t i = 0; i < b.vertices.size(); i += 6) {
      float top = b.vertices[i].position.y;
      for (int k = 1; k < 6; ++k) top = std::min(top, b.vertices[i + k].position.y);
      bool known = false;
      for (float t : tops) known = known || std::abs(t - top) < 5;
      if (!known) tops.push_back(top);
    }
    return tops.size();
  };
  EXPECT_EQ(lines(capture.batches[0]), 2u);
  EXPECT_EQ(lines(capture.batches[1]), 1u);
  // Centred: the glyphs sit symmetrically about the screen centre.
  float lo = 1e9f, hi = -1e9f;
  for (const auto& v : capture.batches[1].vertices) {
    lo = std::min(lo, v.position.x);
    hi = std::max(hi, v.position.x);
  }
  // Allows 3 pixels, since the outermost glyph edges need not lie exactly evenly about the centre.
  EXPECT_NEAR((lo + hi) / 2, 640, 3);
}

// A text laid out once and then changed in one of the things its look depends on draws exactly
// as a text made with the changed settings.
TEST_F(UiTest, TextRedrawnAfterAChangeLooksLikeOneMadeThatWay) {
  // One change to a text, applied in the same way to an already drawn one and to a new one; the
  // name marks which case failed.
  struct Change {
    const char* name;
    std::function<void(Text&)> apply;
  };
  const std::vector<Change> changes = {
      {"text", [](Text& t) { t.text = "Hello there"; }},
      {"font size", [](Text& t) { t.fontSize = 30; }},
      {"alignment", [](Text& t) { t.alignment = TextAnchor::LowerRight; }},
      {"wrap", [](Text& t) { t.wrap = false; }},
      {"line spacing", [](Text& t) { t.lineSpacing = 1.5f; }},
      {"colour", [](Text& t) { t.color = {1, 0, 0, 0.5f}; }},
      {"group alpha", [](Text& t) { t.gameObject.AddComponent<CanvasGroup>()->alpha = 0.25f; }},
      {"rectangle", [](Text& t) { t.GetComponent<RectTransform>()->sizeDelta = {300, 100}; }},
      {"place", [](Text& t) { t.GetComponent<RectTransform>()->SetAnchoredPosition({50, -20}); }},
  };
  auto make = [&](const std::string& name) {
    auto* text = Element(name, {120, 200}, {0, 0})->gameObject.AddComponent<Text>();
    text->text = "Hi Hi Hi";
    text->fontSize = 40;
    return text;
  };
  CaptureOverlay capture;
  Overlay2D::SetBackend(&capture);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Text* kept = make("Kept");
    // Draws the text once before it is changed, so the later frame has to notice the change
    // instead of laying the text out for the first time.
    w.Step();
    change.apply(*kept);
    Text* made = make("Made");
    change.apply(*made);
    // Drops the batch of the first frame. After the next step, batch 0 is the kept text and batch
    // 1 the new one, in the order they were made.
    capture.batches.clear();
    w.Step();
    ASSERT_EQ(capture.batches.size(), 2u);
    const auto& a = capture.batches[0].vertices;
    const auto& b = capture.batches[1].vertices;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Compared exactly, not within a tolerance: both texts have the same settings and the same
      // place, so the same arithmetic should give the same bits.
      EXPECT_EQ(a[i].position, b[i].position) << i;
      EXPECT_EQ(a[i].uv, b[i].uv) << i;
      EXPECT_EQ(a[i].color, b[i].color) << i;
    }
    // Both texts have to be gone before the next case, or its frame would hold more than the two
    // batches it expects.
    engine::Destroy(&kept->gameObject);
    engine::Destroy(&made->gameObject);
    w.Step();
  }
  Overlay2D::SetBackend(nullptr);
}

// Four elements are made and three count as drawn: the bar, the label and the image whose sprite
// is missing. The one in a group with alpha 0 is left out.
TEST_F(UiTest, DrawsShownElementsInHierarchyOrderAndSkipsInvisibleOnes) {
  RectTransform* bar = Element("Bar", {200, 20}, {0, 0});
  auto* fill = bar->gameObject.AddComponent<Image>();
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Radial360;
  fill->SetFillAmount(0.3f);
  Element("Label", {200, 40}, {0, 50})->gameObject.AddComponent<Text>()->text = "Health 100";
  RectTransform* hidden = Element("Hidden", {50, 50}, {0, 0});
  hidden->gameObject.AddComponent<Image>();
  hidden->gameObject.AddComponent<CanvasGroup>()->alpha = 0;
  RectTransform* missing = Element("Missing", {50, 50}, {0, 0});
  missing->gameObject.AddComponent<Image>()->sprite = Sprite{"no-such-picture.png"};

  LogSink::StartCapture();
  w.Step(2);
  auto* ui = w.Rt().GetSystem<UiSystem>();
  EXPECT_EQ(ui->DrawnElements(), 3);
  int warnings = 0;
  for (const auto& line : LogSink::Captured())
    if (line.find("UI sprite not found") != std::string::npos) ++warnings;
  // The missing picture is looked for in more than one step's worth of drawing, yet it may be
  // reported just once, so the log does not fill up.
  EXPECT_EQ(warnings, 1);
  LogSink::StopCapture();

  // Disabling the canvas component is enough to take its elements out of both drawing and hit
  // testing, though their objects stay active.
  canvas->SetEnabled(false);
  w.Step();
  EXPECT_EQ(ui->DrawnElements(), 0);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), nullptr);
}

TEST_F(UiTest, SubmitsPixelsTopDownInCanvasThenHierarchyOrderWithGroupAlpha) {
  CaptureOverlay capture;
  Overlay2D::SetBackend(&capture);
  auto* front = w.World().CreateObject("Front")->AddComponent<Canvas>();
  front->sortingOrder = 1;
  canvas->sortingOrder = 0;
  // Made before the elements of the other canvas, so its place at the end of the batches comes
  // from sortingOrder and not from when it was made.
  RectTransform* frontPanel = Element("FrontPanel", {300, 150}, {0, 0}, &front->transform);
  frontPanel->gameObject.AddComponent<Image>()->color = Color{1, 0, 0, 1};
  RectTransform* back = Element("Back", {300, 150}, {0, 150});
  auto* backImage = back->gameObject.AddComponent<Image>();
  backImage->type = ImageType::Filled;
  backImage->SetFillAmount(0.5f);
  back->gameObject.AddComponent<CanvasGroup>()->alpha = 0.5f;
  RectTransform* child = Element("Child", {30, 30}, {0, 0}, &back->transform);
  child->gameObject.AddComponent<Image>()->color = Color{0, 1, 0, 1};

  w.Step();
  Overlay2D::SetBackend(nullptr);
  ASSERT_EQ(capture.batches.size(), 3u);
  // Smallest and largest corner over all the vertices of a batch, in overlay pixels.
  auto bounds = [](const CaptureOverlay::Batch& b) {
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const auto& v : b.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    return std::pair{lo, hi};
  };
  // Back (order 0) first: half filled from the left, 100 px above the centre (y down), half alpha.
  auto [backLo, backHi] = bounds(capture.batches[0]);
  // The full rectangle is 300x150 units, or 200x100 pixels, centred on (640, 260), so it would
  // span x 540 to 740. Half filled it stops at 640; y runs from 210 to 310.
  ExpectNear(backLo, {540, 210});
  ExpectNear(backHi, {640, 310});
  EXPECT_FLOAT_EQ(capture.batches[0].vertices[0].color.a, 0.5f);
  // Then its child, inheriting the group's alpha.
  EXPECT_FLOAT_EQ(capture.batches[1].vertices[0].color.g, 1);
  EXPECT_FLOAT_EQ(capture.batches[1].vertices[0].color.a, 0.5f);
  // The front canvas last, over everything.
  auto [frontLo, frontHi] = bounds(capture.batches[2]);
  // 200x100 pixels again, this time about the screen centre (640, 360).
  ExpectNear(frontLo, {540, 310});
  ExpectNear(frontHi, {740, 410});
  EXPECT_FLOAT_EQ(capture.batches[2].vertices[0].color.r, 1);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0}))->name, "FrontPanel");
}

// Of two canvases in one sortingOrder the one made later is on top, however the two were
// switched off and on in between.
TEST_F(UiTest, CanvasesOfOneSortingOrderStackInTheOrderTheyWereMade) {
  auto* later = w.World().CreateObject("Later")->AddComponent<Canvas>();
  Element("Under", {300, 150}, {0, 0})->gameObject.AddComponent<Image>();
  Element("Over", {300, 150}, {0, 0}, &later->transform)->gameObject.AddComponent<Image>();
  canvas->gameObject.SetActive(false);
  w.Step();
  // The fixture's canvas is now the last one switched on, so stacking by time of activation would
  // wrongly put "Under" on top.
  canvas->gameObject.SetActive(true);
  w.Step();
  EXPECT_EQ(EventSystem::Raycast(At({0, 0}))->name, "Over");
  later->SetEnabled(false);
  w.Step();
  EXPECT_EQ(EventSystem::Raycast(At({0, 0}))->name, "Under");
}

}  // namespace

// The UI keeps its own list of the canvases taking part (so it does not search every object
// each frame): switching a canvas's object off and on again, or the component, keeps it in the
// list exactly while it takes part, and the draw order stays the order the canvases were made.
TEST_F(UiTest, ACanvasSwitchedOffAndOnAgainKeepsItsPlaceAmongCanvasesOfTheSameOrder) {
  auto* later = w.World().CreateObject("Later")->AddComponent<Canvas>();
  RectTransform* under = Element("Under", {200, 200}, {0, 0});
  under->gameObject.AddComponent<Image>();
  RectTransform* over = Element("Over", {200, 200}, {0, 0}, &later->transform);
  over->gameObject.AddComponent<Image>();
  w.Step();
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), &over->gameObject) << "the canvas made later is on top";

  later->gameObject.SetActive(false);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), &under->gameObject);
  canvas->gameObject.SetActive(false);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), nullptr);
  // Switched on in the opposite order to how they were made, which tells order of creation apart
  // from order of activation.
  later->gameObject.SetActive(true);
  canvas->gameObject.SetActive(true);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), &over->gameObject) << "made later, though switched on first";

  later->SetEnabled(false);
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), &under->gameObject);
  // The later canvas is still disabled at this point, so once this one is gone nothing is left to
  // hit. The fixture's canvas pointer must not be used after this.
  Destroy(&canvas->gameObject);
  w.Step();
  EXPECT_EQ(EventSystem::Raycast(At({0, 0})), nullptr) << "a destroyed canvas is gone from the list";
}
