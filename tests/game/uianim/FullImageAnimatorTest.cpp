/*
 * Drives a FullImageAnimator and reads position, scale, turn, opacity and the number of live
 * tweens at chosen moments. All tests but the last follow one path: Panel builds an inactive
 * panel, the test sets the animator's fields, and Show activates it and restarts the clock. At
 * takes a time counted from the latest Restart, so the times a test passes to it must grow until
 * the next one. Start states are read straight after Show, before any At, and end states are
 * compared with where Panel put things. The last test loads a scene instead and starts the
 * animation through a button's onClick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/uianim/FullImageAnimator.h"
#include "game/uianim/UiAnimFixture.h"

namespace {

using Varkhold::FullImageAnimator;
using Type = FullImageAnimator::AnimationType;
using Open = FullImageAnimator::PanelOpenAnimationStyle;
using Child = FullImageAnimator::ChildButtonAnimationStyle;
using namespace uianim_testing;

// Neither coordinate is zero and the two differ, so a pop-up that settles at the origin or mixes
// up the axes fails ExpectAtRest.
const Vector2 kPanelRest{30, 40};

// Holds the panel and children that Panel last built. The panel stays inactive until Show, which
// leaves each test room to set the animator's fields before activation starts anything.
class FullImageAnimatorTest : public UiAnim {
 protected:
  // An inactive panel at kPanelRest whose animator pops up the panel itself.
  FullImageAnimator& Panel(int children = 0) {
    panel = Element("Panel", kPanelRest);
    for (int i = 0; i < children; ++i) {
      // Children stand 60 units apart from y = 100 downwards: 100, 40, -20, and so on. The tests
      // rebuild the same formula when they check that a child is home.
      GameObject* child = Element("Button" + std::to_string(i), {0, 100.0f - 60 * i}, panel);
      child->SetActive(true);
      // Panel only appends here, so a test that builds several panels with children has to clear
      // the list between them.
      buttons.push_back(child);
    }
    auto* animator = panel->AddComponent<FullImageAnimator>();
    animator->buttonPanel = &panel->transform;
    return *animator;
  }
  // Activating the panel is what starts the animator. Restart comes after it, so At(0.3) means 0.3
  // s after the opening. On a panel that is already active, call ShowPanelButtons to replay the
  // pop-up.
  void Show() {
    panel->SetActive(true);
    Restart();
  }
  // Expects the panel fully open where the scene placed it.
  void ExpectAtRest() {
    EXPECT_NEAR(Place(*panel).x, kPanelRest.x, 0.05f);
    EXPECT_NEAR(Place(*panel).y, kPanelRest.y, 0.05f);
    EXPECT_NEAR(panel->transform.LocalScale().x, 1, 1e-3f);
    EXPECT_NEAR(panel->transform.LocalScale().y, 1, 1e-3f);
    EXPECT_NEAR(Turned(*panel), 0, 0.05f);
    EXPECT_NEAR(Alpha(*panel), 1, 1e-3f);
  }

  GameObject* panel = nullptr;
  std::vector<GameObject*> buttons;
};

// ---- Slideshow and idle animation --------------------------------------------------------------

TEST_F(FullImageAnimatorTest, SlideshowChangesEveryIntervalWrapsAndKeepsOneIdleAnimation) {
  FullImageAnimator& animator = Panel();
  animator.targetImage = panel->GetComponent<engine::Image>();
  animator.targetImage->sprite = engine::Sprite("a.png");
  animator.sprites = {engine::Sprite("a.png"), engine::Sprite("b.png"), engine::Sprite("c.png")};
  animator.animationType = Type::ElasticStretch2;  // a sequence: the kind that used to pile up
  animator.enableSwitch = true;
  animator.enablePanelPopup = false;
  Show();
  // One frame passes before the clock is restarted, so the times below count from a slideshow that
  // is already running.
  world.Step();
  Restart();
  auto shown = [&] { return animator.targetImage->sprite.file; };
  // Each change starts within a frame of its time and swaps the picture 0.2 s later.
  const std::vector<std::pair<double, std::string>> expected = {
      {1.9, "a.png"}, {2.5, "b.png"}, {3.9, "b.png"}, {4.5, "c.png"},
      {5.9, "c.png"}, {6.5, "a.png"}, {8.5, "b.png"}};
  // The changes begin at 2, 4, 6 and 8 s, so the pictures swap at about 2.2, 4.2, 6.2 and 8.2 s.
  // The checks lie on both sides of the first three: 1.9 still shows a.png and 2.5 shows b.png.
  // The third change wraps from c.png back to a.png.
  for (const auto& [at, file] : expected) {
    At(at);
    EXPECT_EQ(shown(), file) << "at " << at << " s";
  }
  At(8.8);
  EXPECT_NEAR(panel->transform.LocalScale().y, 1, 0.3f) << "grown back";
  // Four changes have restarted the idle sequence by now. If a restart left the old sequence
  // running, the count would be above one and the tweens would fight over the same scale.
  EXPECT_EQ(LiveTweens(), 1) << "the idle animation restarted, not added";
}

// enableSwitch is left unset here, and it gates the idle animation as well as the slideshow: a
// Pulse type and two sprites still produce no tween after 5 s.
TEST_F(FullImageAnimatorTest, SlideshowOffMeansNoIdleAnimationEither) {
  FullImageAnimator& animator = Panel();
  animator.targetImage = panel->GetComponent<engine::Image>();
  animator.sprites = {engine::Sprite("a.png"), engine::Sprite("b.png")};
  animator.animationType = Type::Pulse;
  Show();
  At(5);
  EXPECT_EQ(LiveTweens(), 0);
  EXPECT_EQ(animator.targetImage->sprite.file, "");
}

TEST_F(FullImageAnimatorTest, IdleAnimationRunsOnRealTimeAndRestartsOnEveryEnable) {
  FullImageAnimator& animator = Panel();
  animator.animationType = Type::Bounce;
  animator.enableSwitch = true;
  // With game time stopped, the bounce can only reach its 10 units at 0.3 s if it runs on real
  // time.
  engine::Time::SetTimeScale(0);
  Show();
  world.Step();
  Restart();
  At(0.3);
  EXPECT_NEAR(Place(*panel).y, kPanelRest.y + 10, 0.02f);
  // The panel is switched off partway through the bounce. Disabling must end the tween, and
  // enabling must start a single new one from the rest position; taking the current height as rest
  // would let the panel drift a little with each enable.
  At(0.45);
  panel->SetActive(false);
  EXPECT_EQ(LiveTweens(), 0);
  panel->SetActive(true);
  EXPECT_EQ(LiveTweens(), 1);
  EXPECT_NEAR(Place(*panel).y, kPanelRest.y, 1e-3f) << "starts again from rest";
}

TEST_F(FullImageAnimatorTest, OpacityIdleTypesAddTheGroupTheyNeed) {
  FullImageAnimator& animator = Panel();
  animator.animationType = Type::Flash;
  animator.enableSwitch = true;
  Show();
  world.Step();
  Restart();
  At(0.3);
  EXPECT_NEAR(Alpha(*panel), 0.2f, 0.02f);
}

// ---- Pop-up ------------------------------------------------------------------------------------

struct OpenRow {
  Open style;
  Vector3 scale;
  float turnZ;
  // Relative to kPanelRest, unlike scale and turnZ, which are absolute: SlideUp's {0, -300} means
  // the panel starts at (30, -260).
  Vector2 offset;
  float alpha;
};

// Runs 16 rows at two time scales, 32 openings in all, each on a panel of its own. A new style
// needs a row here with its start state; the end state is the same for every style.
TEST_F(FullImageAnimatorTest, EveryPopUpStyleStartsFromItsOwnStateAndEndsAtRest) {
  const std::vector<OpenRow> rows = {
      {Open::None, Vector3{1}, 0, {0, 0}, 1},
      {Open::ZoomIn, Vector3{0}, 0, {0, 0}, 0},
      {Open::SlideUp, Vector3{1}, 0, {0, -300}, 0},
      {Open::FadeIn, Vector3{1}, 0, {0, 0}, 0},
      {Open::BouncePop, Vector3{0.6f}, 0, {0, 0}, 0},
      {Open::RotateIn, Vector3{1}, 90, {0, 0}, 0},
      {Open::SlideFromLeft, Vector3{1}, 0, {-500, 0}, 0},
      {Open::SlideFromRight, Vector3{1}, 0, {500, 0}, 0},
      {Open::FlipOpen, {1, 0, 1}, 0, {0, 0}, 0},
      {Open::DropBounce, Vector3{1}, 0, {0, 600}, 0},
      {Open::ScaleRotatePop, Vector3{0.3f}, -90, {0, 0}, 0},
      {Open::SlideFromTop, Vector3{1}, 0, {0, 600}, 0},
      {Open::SlideFromBottom, Vector3{1}, 0, {0, -600}, 0},
      {Open::DrawerLeft, Vector3{1}, 0, {-600, 0}, 0},
      {Open::DrawerRight, Vector3{1}, 0, {600, 0}, 0},
      {static_cast<Open>(15), Vector3{1}, 0, {0, 0}, 1},  // past the list: as None
  };
  // On the pause screen as well: the pop-up runs on real time.
  for (float timeScale : {1.0f, 0.0f}) {
    for (const OpenRow& row : rows) {
      SCOPED_TRACE(testing::Message()
                   << "style " << static_cast<int>(row.style) << ", time scale " << timeScale);
      engine::Time::SetTimeScale(timeScale);
      FullImageAnimator& animator = Panel();
      animator.enablePanelPopup = true;
      animator.panelOpenStyle = row.style;
      Show();
      // No At comes before these checks, so the start state has to be applied during activation
      // itself. Were it left to the first tween update, the panel could show at rest for a moment
      // before jumping to its start.
      EXPECT_NEAR(panel->transform.LocalScale().x, row.scale.x, 1e-4f);
      EXPECT_NEAR(panel->transform.LocalScale().y, row.scale.y, 1e-4f);
      EXPECT_NEAR(AngleZ(*panel), row.turnZ, 1e-2f);
      EXPECT_NEAR(Place(*panel).x, kPanelRest.x + row.offset.x, 1e-3f);
      EXPECT_NEAR(Place(*panel).y, kPanelRest.y + row.offset.y, 1e-3f);
      EXPECT_NEAR(Alpha(*panel), row.alpha, 1e-4f);
      At(1);
      ExpectAtRest();
      // The old panel goes, and a frame runs, before the next row builds its own, so rows do not
      // share objects or tweens.
      engine::Destroy(panel);
      world.Step();
    }
  }
}

TEST_F(FullImageAnimatorTest, ShowingAgainMidwayStartsOverFromTheStartState) {
  FullImageAnimator& animator = Panel();
  animator.enablePanelPopup = true;
  animator.panelOpenStyle = Open::SlideFromLeft;
  Show();
  At(0.2);
  // The slide starts at x = 30 - 500 = -470. Being past -370 here proves that it is under way, so
  // the jump back to -470 below is a real restart.
  ASSERT_GT(Place(*panel).x, kPanelRest.x - 400);
  animator.ShowPanelButtons();
  EXPECT_NEAR(Place(*panel).x, kPanelRest.x - 500, 1e-3f);
  EXPECT_EQ(LiveTweens(), 1);
  // The clock was not restarted by the second showing, so 1.2 s gives it a full second. It must
  // end at the scene's position, not at the point where the first slide was interrupted.
  At(1.2);
  ExpectAtRest();
}

TEST_F(FullImageAnimatorTest, DrawerClosesWhereItCameFromAndReopensToRest) {
  FullImageAnimator& animator = Panel();
  animator.enablePanelPopup = true;
  animator.panelOpenStyle = Open::DrawerLeft;
  Show();
  At(1);
  ExpectAtRest();
  Restart();
  animator.CloseDrawerPanel();
  // The closing slide is still running at 0.35 s and over by 0.4 s. Deactivation has to wait for
  // its end, or the drawer would vanish halfway.
  At(0.35);
  EXPECT_TRUE(panel->ActiveSelf());
  At(0.4);
  EXPECT_NEAR(Place(*panel).x, kPanelRest.x - 600, 1e-3f);
  EXPECT_NEAR(Alpha(*panel), 0, 1e-4f);
  EXPECT_FALSE(panel->ActiveSelf()) << "hidden once it is out";

  // The closed drawer is left at x = -570. Reopening must use the remembered rest position,
  // because measuring from -570 would start the slide at -1170 and end it off its place. The
  // second round shows that no error builds up.
  for (int reopen = 0; reopen < 2; ++reopen) {
    Show();
    EXPECT_NEAR(Place(*panel).x, kPanelRest.x - 600, 1e-3f) << "comes in from the same side";
    At(1);
    ExpectAtRest();
    Restart();
    animator.CloseDrawerPanel();
    At(0.5);
  }
}

// ZoomIn has no side to leave by, so CloseDrawerPanel only lowers the opacity: x stays at 30, and
// the panel is deactivated by 0.4 s as a drawer is.
TEST_F(FullImageAnimatorTest, ClosingAPanelThatIsNoDrawerFadesItInPlace) {
  FullImageAnimator& animator = Panel();
  animator.enablePanelPopup = true;
  animator.panelOpenStyle = Open::ZoomIn;
  Show();
  At(1);
  Restart();
  animator.CloseDrawerPanel();
  At(0.2);
  EXPECT_NEAR(Place(*panel).x, kPanelRest.x, 1e-3f);
  EXPECT_LT(Alpha(*panel), 0.7f);
  At(0.4);
  EXPECT_FALSE(panel->ActiveSelf());
}

// ---- Children ----------------------------------------------------------------------------------

TEST_F(FullImageAnimatorTest, FiveChildrenEnterOneAfterAnotherInFivePointFourSeconds) {
  FullImageAnimator& animator = Panel(5);
  animator.useModernChildStyle = true;
  Show();
  for (GameObject* b : buttons) EXPECT_FLOAT_EQ(b->transform.LocalScale().x, 0) << "the whole row disappears";
  // Five entrances of 1 s, each followed by a 0.08 s gap, the last one included: 5 * 1.08 = 5.4.
  EXPECT_NEAR(animator.childAnimationSequence.Duration(), 5.4f, 1e-4f);
  for (int k = 0; k < 5; ++k) {
    // Child k ends after k + 1 entrances and k gaps. Child 2, for example, is home at 3 + 0.16 =
    // 3.16 s.
    const double done = (k + 1) * 1.0 + k * 0.08;
    At(done - 0.1);
    EXPECT_LT(buttons[k]->transform.LocalScale().x, 1.2f);
    if (k + 1 < 5) {
      EXPECT_FLOAT_EQ(buttons[k + 1]->transform.LocalScale().x, 0) << "child " << k + 1 << " waits";
    }
    At(done);
    EXPECT_NEAR(buttons[k]->transform.LocalScale().x, 1, 1e-3f) << "child " << k;
  }
  At(5.45);
  EXPECT_EQ(LiveTweens(), 0);
}

TEST_F(FullImageAnimatorTest, WaveInOffsetsEachChildBySineOfItsIndexAndSkipsInactiveOnes) {
  FullImageAnimator& animator = Panel(4);
  animator.useModernChildStyle = true;
  animator.childButtonStyle = Child::WaveIn;
  // Despite its name this is the time for each child, as the duration check below shows.
  animator.totalChildAnimationTime = 0.5f;
  buttons[1]->SetActive(false);
  Show();
  // The offsets follow 50 * sin(0.5 * i), with i the place among all children, inactive ones
  // included. Child 2 gets 50 * sin(1) = 42.07 and starts at -20 + 42.07 = 22.07. Child 1 is
  // inactive, so it has no offset and stays at 40.
  const std::vector<std::optional<float>> offsets = {0.0f, std::nullopt, 42.07f, 49.87f};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const float rest = 100.0f - 60 * static_cast<float>(i);
    const float expected = rest + offsets[i].value_or(0);
    EXPECT_NEAR(Place(*buttons[i]).y, expected, 0.01f) << "child " << i;
  }
  // The inactive child takes no slot in the sequence: three times 0.58 s is 1.74 s, not four
  // times.
  EXPECT_NEAR(animator.childAnimationSequence.Duration(), 3 * (0.5f + 0.08f), 1e-4f);

  // The first wave is cut off before it moves, with children still at their offsets. The second
  // must start from the true rest positions, so child 1 begins at 40 + 23.97 = 63.97. Four slots
  // of 0.58 s end at 2.32 s, just before the check at 2.4.
  buttons[1]->SetActive(true);
  panel->SetActive(false);
  Show();
  EXPECT_NEAR(Place(*buttons[1]).y, 100 - 60 + 23.97f, 0.01f);
  At(2.4);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    EXPECT_NEAR(Place(*buttons[i]).y, 100.0f - 60 * static_cast<float>(i), 1e-2f) << "child " << i << " home";
}

TEST_F(FullImageAnimatorTest, EntranceCutShortStillBringsEveryChildHomeNextTime) {
  for (Child style : {Child::SlideUpFade, Child::SlideFromLeft, Child::SlideFromSide, Child::SlideSpin}) {
    SCOPED_TRACE(static_cast<int>(style));
    FullImageAnimator& animator = Panel(3);
    animator.useModernChildStyle = true;
    animator.childButtonStyle = style;
    // The entrance is cut at 0.3, 0.5 and 0.7 s, while children are away from their places. If an
    // enable took those positions as home, the displacement would add up over the rounds and show
    // in the final check.
    for (int cut = 0; cut < 3; ++cut) {
      Show();
      At(0.3 + 0.2 * cut);
      panel->SetActive(false);
    }
    Show();
    At(4);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_NEAR(Place(*buttons[i]).x, 0, 1e-2f) << "child " << i;
      EXPECT_NEAR(Place(*buttons[i]).y, 100.0f - 60 * static_cast<float>(i), 1e-2f) << "child " << i;
      EXPECT_NEAR(Turned(*buttons[i]), 0, 0.05f) << "child " << i;
    }
    engine::Destroy(panel);
    world.Step();
    // Panel appends to this list, so without clearing it the next style would check the destroyed
    // children.
    buttons.clear();
  }
}

TEST_F(FullImageAnimatorTest, ChildrenAnimateAfterThePopUpWhenAskedTo) {
  FullImageAnimator& animator = Panel(2);
  animator.enablePanelPopup = true;
  animator.enablePanel_useChild = true;
  animator.panelOpenStyle = Open::FadeIn;
  animator.childButtonStyle = Child::PopInOut;
  Show();
  // FadeIn takes 0.5 s. Until then the children keep their full scale, and only when the row
  // starts do they drop to their start state, the later ones waiting at zero.
  At(0.45);
  EXPECT_FLOAT_EQ(buttons[0]->transform.LocalScale().x, 1) << "the row waits for the panel";
  At(0.55);
  EXPECT_LT(buttons[0]->transform.LocalScale().x, 1.2f);
  EXPECT_FLOAT_EQ(buttons[1]->transform.LocalScale().x, 0);
  // The panel's 0.5 s, then two slots of 0.35 s plus the 0.08 s gap, then a 0.05 s margin: 1.41 s.
  At(0.5 + 2 * (0.35 + 0.08) + 0.05);
  EXPECT_NEAR(buttons[1]->transform.LocalScale().x, 1, 1e-3f);
}

TEST_F(FullImageAnimatorTest, ScaleBounceGoesThroughTheChildrenOneByOneForever) {
  FullImageAnimator& animator = Panel(3);
  animator.useModernChildStyle = true;
  animator.childButtonStyle = Child::ScaleBounce;
  Show();
  struct Moment {
    double at;
    std::vector<float> scales;
  };
  // Each child grows by 0.1 in 0.1 s, settles in 0.1 s, then 0.1 s until the next: 0.9 s a round.
  const std::vector<Moment> moments = {{0.1, {1.1f, 1, 1}}, {0.2, {1, 1, 1}},    {0.4, {1, 1.1f, 1}},
                                       {0.7, {1, 1, 1.1f}}, {1.0, {1.1f, 1, 1}}, {9.1, {1.1f, 1, 1}}};
  // 1.0 s is one round plus 0.1 s and 9.1 s is ten rounds plus 0.1 s, so both must find child 0 at
  // its peak again. The late moment would reveal a loop that slips a little each round.
  for (const Moment& m : moments) {
    At(m.at);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      EXPECT_NEAR(buttons[i]->transform.LocalScale().x, m.scales[i], 2e-3f)
          << "child " << i << " at " << m.at;
  }
  EXPECT_EQ(LiveTweens(), 1) << "one loop, renewed in place";
  panel->SetActive(false);
  EXPECT_EQ(LiveTweens(), 0);
}

TEST_F(FullImageAnimatorTest, ChildAnimationsWithoutAPanelOrWithAStylePastTheListDoNothing) {
  FullImageAnimator& animator = Panel(2);
  animator.buttonPanel = nullptr;
  animator.useModernChildStyle = true;
  animator.enablePanel_useChild = true;
  animator.enablePanelPopup = true;
  // The pop-up and both child switches are on, yet with no buttonPanel there is nothing to
  // animate, so no tween may start.
  Show();
  At(1);
  EXPECT_EQ(LiveTweens(), 0);
  animator.AnimateChildrenScaleBounceLoop(nullptr, 0.1f, 0.1f, 0.1f);
  animator.CloseDrawerPanel();
  EXPECT_EQ(LiveTweens(), 0);

  animator.buttonPanel = &panel->transform;
  // A style value the animator does not know must leave the children visible at full scale, not
  // hidden at an entrance's start state.
  animator.childButtonStyle = static_cast<Child>(13);
  animator.AnimateChildrenWithStyle(&panel->transform, 0.08f);
  for (GameObject* b : buttons) EXPECT_FLOAT_EQ(b->transform.LocalScale().x, 1);
}

TEST_F(FullImageAnimatorTest, BoundChildOperationsWorkOnThePanel) {
  // Here the scene data sets the fields and the button reaches the animator by method name, with
  // 0.25 passed as the gap between children. With 0.5 s for each child, the first is home at 0.5 s
  // and the second at 0.5 + 0.25 + 0.5 = 1.25 s.
  world.WriteScene("A", R"({"objects": [
      {"id": "panel", "components": [{"type": "RectTransform"},
        {"type": "FullImageAnimator", "buttonPanel": {"ref": "panel"}, "enablePanelPopup": true,
         "panelOpenStyle": "None", "childButtonStyle": 2, "totalChildAnimationTime": 0.5}],
       "children": [{"components": [{"type": "RectTransform"}]}, {"components": [{"type": "RectTransform"}]}]},
      {"id": "menu", "components": [{"type": "Button", "onClick": [
        {"target": {"ref": "panel"}, "call": "AnimateChildrenSequentially", "arg": 0.25}]}]}]})");
  world.Load(0);
  world.Step();
  auto* button = world.World().FindObjectsOfType<engine::Button>().front();
  button->onClick.Invoke();
  auto* panelObject = world.World().FindObjectsOfType<FullImageAnimator>().front();
  for (engine::Transform* child : panelObject->transform.Children())
    EXPECT_FLOAT_EQ(child->LocalScale().x, 0);
  Restart();
  At(0.5);
  EXPECT_NEAR(panelObject->transform.GetChild(0)->LocalScale().x, 1, 1e-3f);
  At(0.5 + 0.25 + 0.5);
  EXPECT_NEAR(panelObject->transform.GetChild(1)->LocalScale().x, 1, 1e-3f);
}

}  // namespace
