#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

TweenSystem* instance = nullptr;

// Carries a tween system made on first use into the runtime at the start of the next frame,
// where adding a system cannot disturb a frame phase that is running through the systems.
class AdoptedTweens final : public System {
 public:
  explicit AdoptedTweens(std::unique_ptr<TweenSystem> system) : system_(std::move(system)) {}
  void OnTweens() override { system_->OnTweens(); }

 private:
  std::unique_ptr<TweenSystem> system_;
};

}  // namespace

TweenSystem::TweenSystem() {
  instance = this;
}

TweenSystem::~TweenSystem() {
  // Handles may outlive the runtime; they read inactive from now on.
  for (auto& c : active_) c->killed = true;
  for (auto& c : pending_) c->killed = true;
  if (instance == this) instance = nullptr;
}

TweenSystem& TweenSystem::Get() {
  if (instance) return *instance;
  // Until the queue runs, the posted callback owns the system (and frees it if the runtime ends).
  auto made = std::make_shared<std::unique_ptr<TweenSystem>>(std::make_unique<TweenSystem>());
  TweenSystem& system = **made;
  Runtime::Current().queue.Post([made] {
    if (*made) Runtime::Current().AddSystem<AdoptedTweens>(std::move(*made));
  });
  return system;
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
  core->createdFrame = Runtime::TryCurrent() ? Time::FrameCount() : 0;
  (updating_ ? pending_ : active_).push_back(std::move(core));
}

void TweenSystem::OnTweens() {
  const double gameDelta = Time::DeltaTime();
  const double realDelta = Time::UnscaledDeltaTime();
  const long long frame = Time::FrameCount();
  updating_ = true;
  // New tweens go to pending_ meanwhile, so active_ stays put while callbacks run.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    detail::TweenCore& c = *active_[i];
    if (c.killed || c.parent) continue;
    if (!c.TargetAlive()) {
      c.killed = true;
      continue;
    }
    if (c.paused) continue;
    // A tween made this frame shows its start now and moves from the next frame on.
    c.Advance(c.createdFrame == frame ? 0.0 : (c.unscaled ? realDelta : gameDelta));
  }
  updating_ = false;
  for (auto& c : pending_) active_.push_back(std::move(c));
  pending_.clear();
  std::erase_if(active_, [](const auto& c) { return c->killed || c->parent; });
}

int TweenSystem::Kill(const void* target, bool complete) {
  std::vector<std::shared_ptr<detail::TweenCore>> hit;
  for (const auto* list : {&active_, &pending_})
    for (const auto& c : *list)
      if (!c->killed && !c->parent && c->target == target) hit.push_back(c);
  for (auto& c : hit) {
    if (complete)
      c->Finish();
    else
      c->killed = true;
  }
  return static_cast<int>(hit.size());
}

int TweenSystem::KillAll(bool complete) {
  std::vector<std::shared_ptr<detail::TweenCore>> hit;
  for (const auto* list : {&active_, &pending_})
    for (const auto& c : *list)
      if (!c->killed && !c->parent) hit.push_back(c);
  for (auto& c : hit) {
    if (complete)
      c->Finish();
    else
      c->killed = true;
  }
  return static_cast<int>(hit.size());
}

int TweenSystem::CountActive(const void* target) const {
  int n = 0;
  for (const auto* list : {&active_, &pending_})
    for (const auto& c : *list)
      if (!c->killed && !c->parent && (!target || c->target == target)) ++n;
  return n;
}

void InstallTweens(Runtime& runtime) {
  if (!instance) runtime.AddSystem<TweenSystem>();
}

void RegisterTweenTypes() {
  RegisterEnum<Ease>("Ease", {{0, "Linear"},      {1, "InSine"},     {2, "OutSine"},     {3, "InOutSine"},
                              {4, "InQuad"},      {5, "OutQuad"},    {6, "InOutQuad"},   {7, "InCubic"},
                              {8, "OutCubic"},    {9, "InOutCubic"}, {10, "InQuart"},    {11, "OutQuart"},
                              {12, "InOutQuart"}, {13, "InQuint"},   {14, "OutQuint"},   {15, "InOutQuint"},
                              {16, "InExpo"},     {17, "OutExpo"},   {18, "InOutExpo"},  {19, "InCirc"},
                              {20, "OutCirc"},    {21, "InOutCirc"}, {22, "InBack"},     {23, "OutBack"},
                              {24, "InOutBack"},  {25, "InElastic"}, {26, "OutElastic"}, {27, "InOutElastic"},
                              {28, "InBounce"},   {29, "OutBounce"}, {30, "InOutBounce"}});
  RegisterEnum<LoopType>("LoopType", {{0, "Restart"}, {1, "Yoyo"}, {2, "Incremental"}});
  RegisterEnum<RotateMode>("RotateMode", {{0, "Fast"}, {1, "FastBeyond360"}});
}

}  // namespace engine
