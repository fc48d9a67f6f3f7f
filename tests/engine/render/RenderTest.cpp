/*
 * Checks cameras, materials, particles and scene loading through their objects alone, then draws
 * small frames and reads pixels back to check emission, fog, lights, overlays and static batches.
 * The frame cases share a fixture that owns a world and an offscreen renderer, and they are
 * skipped where no OpenGL can be had. Each builds a scene with a camera, renders, and then looks
 * at pixels or at the counts in LastFrame; a change to the scene shows only after another
 * RenderFrame. Screen size and render settings are static and shared, so the fixture sets them up
 * and puts the screen size back. The last two cases run the program itself for a screenshot and
 * draw into a window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatches.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The tag is what makes Camera::Main find this camera. The angles are degrees: {0, 0, 0} looks
// along +Z, {0, 90, 0} along +X and {90, 0, 0} straight down.
GameObject* MakeCamera(World& world, Vector3 position, Vector3 euler) {
  auto* go = world.CreateObject("Main Camera");
  go->tag = "MainCamera";
  go->transform.SetPosition(position);
  go->transform.SetEulerAngles(euler);
  go->AddComponent<Camera>();
  return go;
}

// ---- Headless: cameras, rays, materials, particles, content -----------------------------------

TEST(CameraHeadless, MainCameraAndRaysThroughScreenPoints) {
  TestWorld world;
  Screen::SetSize(1280, 720);
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* untagged = world.World().CreateObject("Other");
  untagged->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), nullptr) << "only a camera tagged MainCamera is the main one";
  auto* go = MakeCamera(world.World(), {1, 2, 3}, {0, 90, 0});  // looking along +X
  Camera* cam = go->GetComponent<Camera>();
  ASSERT_EQ(Camera::Main(), cam);

  // Half of 1280 by 720, so the ray must follow the camera's own forward direction. Its origin has
  // x = 1.3: the camera's 1 plus a near distance of 0.3 along +X.
  Ray centre = cam->ScreenPointToRay(Vector2{640, 360});
  EXPECT_NEAR(glm::distance(centre.direction, Vector3(1, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(centre.origin, Vector3(1.3f, 2, 3)), 0, 1e-5) << "rays start on the near plane";
  // The top edge of the screen is half the vertical field of view up.
  Ray top = cam->ScreenPointToRay(Vector2{640, 720});
  // The direction has unit length, so the arcsine of its y is the ray's elevation. The 30 degrees
  // are half of a 60 degree field of view.
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30, 1e-3);
  Vector3 world3{10, 4, 6};
  Vector3 screen = cam->WorldToScreenPoint(world3);
  // The z of a screen point is its depth along the view, here 10 - 1 = 9 along +X.
  // ScreenToWorldPoint needs that depth to find the way back, so the whole vector is passed on.
  EXPECT_NEAR(screen.z, 9, 1e-4);
  EXPECT_NEAR(glm::distance(cam->ScreenToWorldPoint(screen), world3), 0, 1e-3);

  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // Enabled again first, so that the next check depends on the inactive object alone.
  cam->SetEnabled(true);
  go->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(MaterialTest, EmissionFollowsTheKeywordAndNamedColours) {
  Material m;
  m.SetColor("_EmissionColor", {0, 1, 0, 1});
  EXPECT_EQ(m.EffectiveEmission(), (Color{0, 0, 0, 1})) << "no glow until _EMISSION is on";
  m.EnableKeyword("_EMISSION");
  EXPECT_EQ(m.EffectiveEmission(), (Color{0, 1, 0, 1}));
  m.DisableKeyword("_EMISSION");
  EXPECT_EQ(m.EffectiveEmission(), (Color{0, 0, 0, 1}));
  m.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
  // The name _Color reaches the color field itself, while other names are looked up as properties.
  EXPECT_EQ(m.color, (Color{0.5f, 0.5f, 0.5f, 1}));
  m.SetColor("_TintColor", {1, 0, 0, 1});
  EXPECT_EQ(m.GetColor("_TintColor"), (Color{1, 0, 0, 1}));
  // An unset name reads as opaque black, the same as a colour set to black, so only HasProperty
  // can tell the two apart.
  EXPECT_EQ(m.GetColor("_Unset"), (Color{0, 0, 0, 1}));
  EXPECT_FALSE(m.HasProperty("_Unset"));
}

TEST(MaterialTest, EachRendererHasItsOwnMaterial) {
  TestWorld world;
  auto* a = world.World().CreateObject("A")->AddComponent<MeshRenderer>();
  auto* b = world.World().CreateObject("B")->AddComponent<MeshRenderer>();
  a->material().EnableKeyword("_EMISSION");
  a->material().SetColor("_EmissionColor", {1, 1, 1, 1});
  EXPECT_FALSE(b->material().IsKeywordEnabled("_EMISSION"));
  // This takes a copy of the list. Editing an element of it leaves the renderer alone until the
  // whole list is assigned back.
  auto list = a->materials;
  list[0].SetColor("_EmissionColor", {0, 0, 0, 1});
  EXPECT_EQ(a->material().GetColor("_EmissionColor"), (Color{1, 1, 1, 1})) << "a copy changes nothing";
  a->materials = list;
  EXPECT_EQ(a->material().GetColor("_EmissionColor"), (Color{0, 0, 0, 1}));
}

TEST(ParticleSystemTest, PlayStopAndEmission) {
  TestWorld world;
  auto* ps = world.World().CreateObject("Smoke")->AddComponent<ParticleSystem>();
  ps->emissionRate = 60;
  ps->startLifetime = 0.5f;
  world.Step();
  EXPECT_TRUE(ps->IsPlaying()) << "plays on awake";
  world.Step(20);
  EXPECT_GT(ps->ParticleCount(), 15);
  // An emission rate of 60 with a lifetime of 0.5 keeps at most 60 * 0.5 = 30 alive; the limit of
  // 31 allows for one at the boundary.
  EXPECT_LE(ps->ParticleCount(), 31) << "particles older than their lifetime are gone";
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  // Stop shows in IsPlaying at once, but the count is checked only after 40 more steps, by when
  // the particles have outlived their lifetime.
  world.Step(40);
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
}

TEST(RenderContent, TypesAndTheEnvironmentSectionLoad) {
  TestWorld world;
  world.WriteScene("A", R"({"name": "A",
    "environment": {"ambient": [0.01, 0.02, 0.03], "fog": {"mode": "Linear", "start": 2, "end": 20}},
    "objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 70}]},
      {"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Spot", "range": 7, "spotAngle": 45, "color": [1, 0.5, 0]},
        {"type": "MeshRenderer", "mesh": "Sphere",
         "material": {"color": [1, 0, 0], "emission": [0, 1, 0], "keywords": ["_EMISSION"]}},
        {"type": "ParticleSystem", "playOnAwake": false, "emissionRate": 3}]}]})");
  InstallRender(world.Rt());
  world.Load(0);
  // An assertion rather than an expectation, because the next line dereferences the pointer.
  ASSERT_NE(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::Main()->fieldOfView, 70);
  auto* lamp = FindObject("Lamp");
  auto* light = lamp->GetComponent<Light>();
  EXPECT_EQ(light->type, LightType::Spot);
  EXPECT_EQ(light->range, 7);
  auto* renderer = lamp->GetComponent<MeshRenderer>();
  EXPECT_EQ(renderer->mesh, PrimitiveType::Sphere);
  EXPECT_EQ(renderer->material().EffectiveEmission(), (Color{0, 1, 0, 1}));
  // The step gives the particle system its chance to start on awake; without it, finding it
  // stopped would prove little.
  world.Step();
  EXPECT_FALSE(lamp->GetComponent<ParticleSystem>()->IsPlaying());
  const auto& env = RenderSettings::Current();
  // The scene gives three numbers, and alpha is filled in as 1.
  EXPECT_EQ(env.ambientLight, (Color{0.01f, 0.02f, 0.03f, 1}));
  EXPECT_TRUE(env.fog);
  EXPECT_EQ(env.fogMode, FogMode::Linear);
  EXPECT_EQ(env.fogEndDistance, 20);
}

TEST(RenderContent, BadEnvironmentAndMaterialsAreContentErrors) {
  TestWorld world;
  world.WriteScene("A", R"({"name": "A", "environment": {"fog": {"colour": [0, 0, 0], "mode": "Thick"}},
    "objects": [{"name": "W", "components": [{"type": "MeshRenderer", "material": {"emision": [1, 1, 1]}}]}]})");
  // LoadNow returns its content errors as a list and doesn't stop at the first: one load reports
  // two fog mistakes and a misspelt material key.
  auto errors = world.Rt().scenes.LoadNow(0);
  std::vector<std::string> reasons;
  // Path and reason are joined so that one comparison covers both, as well as the order: the
  // environment comes before the objects.
  for (const auto& e : errors) reasons.push_back(e.path + ": " + e.reason);
  EXPECT_EQ(
      reasons,
      (std::vector<std::string>{
          "/environment/fog/colour: unknown fog key \"colour\" (did you mean \"color\"?)",
          "/environment/fog/mode: \"Thick\" is not a fog mode (Linear, Exponential, ExponentialSquared)",
          "/objects/0/components/0/material/emision: unknown material key \"emision\" (did you mean "
          "\"emission\"?)"}));
}

// ---- With OpenGL: pixels read back from a small offscreen frame -------------------------------

class GlFrame : public ::testing::Test {
 protected:
  // A skip here keeps the test body from running, but TearDown still runs, so it has to cope with
  // an empty renderer; resetting a null unique_ptr does nothing.
  void SetUp() override {
    std::string why;
    renderer = GlRenderer::CreateOffscreen(64, 48, &why);
    if (!renderer) GTEST_SKIP() << "no OpenGL: " << why;
    // Plain output: these cases check light and colour values, which the tone map would bend.
    renderer->SetDisabledFeatures(GlRenderer::kPostProcess);
    // With black ambient light, whatever brightness a case measures comes from its own lights,
    // emission or fog.
    RenderSettings::Current().ambientLight = {0, 0, 0, 1};
  }
  void TearDown() override {
    renderer.reset();
    // The screen size is static and outlives the fixture, so it goes back to 1280 by 720 for the
    // tests that follow.
    Screen::SetSize(1280, 720);
  }
  // The pixel where a world point lands, after drawing a frame.
  Color PixelOf(const Vector3& world) {
    // Every call draws a new frame, so LastFrame afterwards describes this one. The pixel is
    // picked only then, from the main camera's current view.
    renderer->RenderFrame();
    Vector3 s = Camera::Main()->WorldToScreenPoint(world);
    // Screen points count y from the bottom and pixel rows count from the top, hence the flip: y =
    // 36 becomes row 12. The point must land inside the 64 by 48 frame.
    return renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(48 - s.y));
  }
  Color Centre() {
    renderer->RenderFrame();
    return renderer->PixelAt(32, 24);
  }
  TestWorld world;
  std::unique_ptr<GlRenderer> renderer;
};

TEST_F(GlFrame, EmissionLightsAnUnlitSurfaceOnlyWithTheKeyword) {
  MakeCamera(world.World(), {0, 0, -3}, {0, 0, 0});
  auto* quad = world.World().CreateObject("Glow");
  auto* r = quad->AddComponent<MeshRenderer>();
  r->mesh = PrimitiveType::Quad;
  r->material().color = {1, 1, 1, 1};
  r->material().SetColor("_EmissionColor", {1, 0, 0, 1});
  EXPECT_LT(Centre().r, 0.02f) << "no light, no ambient, no emission: black";
  r->material().EnableKeyword("_EMISSION");
  Color lit = Centre();
  EXPECT_GT(lit.r, 0.95f);
  EXPECT_LT(lit.g, 0.02f);
  r->material().DisableKeyword("_EMISSION");
  EXPECT_LT(Centre().r, 0.02f);

  // Distance fog: beyond its end only the fog colour is left.
  r->material().EnableKeyword("_EMISSION");
  // The quad is 3 units from the camera and the fog ends at 2, so the fog covers it completely.
  // Emission was switched on again so that red would show if the fog failed.
  auto& env = RenderSettings::Current();
  env.fog = true;
  env.fogMode = FogMode::Linear;
  env.fogStartDistance = 0;
  env.fogEndDistance = 2;
  env.fogColor = {0, 1, 0, 1};
  Color fogged = Centre();
  EXPECT_LT(fogged.r, 0.02f);
  EXPECT_GT(fogged.g, 0.95f);
  env.fog = false;

  // Emission is still on and the fog is off, so a black centre can only mean that the quad was
  // left out.
  r->SetEnabled(false);
  EXPECT_LT(Centre().r, 0.02f) << "a disabled renderer is not drawn";
  r->SetEnabled(true);
  quad->SetActive(false);
  EXPECT_LT(Centre().r, 0.02f) << "an inactive object is not drawn";
}

TEST_F(GlFrame, ALightsRangeBoundsWhatItLights) {
  // From a height of 10, a 60 degree view reaches about 5.8 units up and down the frame and 7.7 to
  // each side, so the point at x = 4 is in the picture.
  MakeCamera(world.World(), {0, 10, 0}, {90, 0, 0});  // looking straight down
  auto* floor = world.World().CreateObject("Floor");
  floor->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
  floor->transform.SetLocalScale({4, 1, 4});
  auto* lamp = world.World().CreateObject("Lamp");
  lamp->transform.SetPosition({0, 1, 0});
  auto* light = lamp->AddComponent<Light>();
  light->intensity = 4;
  // The lamp hangs 1 above the floor, so the point at x = 4 is sqrt(16 + 1) = 4.12 away: outside a
  // range of 3, inside one of 6.
  light->range = 3;

  EXPECT_GT(PixelOf({0, 0, 0}).r, 0.5f) << "under the lamp";
  EXPECT_LT(PixelOf({4, 0, 0}).r, 0.01f) << "4.1 units away, beyond the range of 3";
  light->range = 6;
  EXPECT_GT(PixelOf({4, 0, 0}).r, 0.1f) << "within the range of 6";
  light->SetEnabled(false);
  EXPECT_LT(PixelOf({0, 0, 0}).r, 0.01f) << "a disabled light lights nothing";

  // Ambient light from the scene lifts the dark floor evenly.
  RenderSettings::Current().ambientLight = {0.5f, 0.5f, 0.5f, 1};
  // The lamp is still disabled, so the 0.5 comes from ambient light alone. With the post pass off
  // it reaches the pixel unbent.
  EXPECT_NEAR(PixelOf({4, 0, 0}).r, 0.5f, 0.02f);
}

TEST_F(GlFrame, TheQualityLevelsLightCountLimitsTheLights) {
  MakeCamera(world.World(), {0, 10, 0}, {90, 0, 0});
  auto* floor = world.World().CreateObject("Floor");
  floor->AddComponent<MeshRenderer>()->mesh = PrimitiveType::Plane;
  for (int i = 0; i < 20; ++i) {
    auto* lamp = world.World().CreateObject("Lamp");
    // Spreads the lamps over five columns and four rows round the origin. For i = 7 the remainder
    // 2 gives x = 0, and the integer quotient 1 gives z = -1. All of them are within the camera's
    // view, so being out of sight can't lower the count.
    lamp->transform.SetPosition({static_cast<float>(i % 5) - 2, 1, static_cast<float>(i / 5) - 2});
    lamp->AddComponent<Light>()->range = 2;
  }
  renderer->RenderFrame();
  // Twenty lamps are more than either limit, so the count shows the level's own limit: 16 here and
  // 4 at level 0. The same renderer picks up the new level on its next frame.
  EXPECT_EQ(renderer->LastFrame().lights, 16);
  QualitySettings::SetQualityLevel(0);
  renderer->RenderFrame();
  EXPECT_EQ(renderer->LastFrame().lights, 4);
}

TEST_F(GlFrame, OverlayTrianglesAreDrawnOverTheView) {
  MakeCamera(world.World(), {0, 0, -3}, {0, 0, 0});
  std::uint8_t green[4] = {0, 255, 0, 255};
  TextureId tex = Overlay2D::CreateTexture(1, 1, green);
  // The quad has to be submitted before the frame that shows it. It covers the pixel at (4, 4) but
  // not the one at (40, 40), which stays dark as the scene holds only a camera.
  Overlay2D::SubmitQuad(tex, {0, 0}, {16, 16}, {1, 1, 1, 1});  // top-left corner
  renderer->RenderFrame();
  Color corner = renderer->PixelAt(4, 4);
  EXPECT_GT(corner.g, 0.95f);
  EXPECT_LT(renderer->PixelAt(40, 40).g, 0.02f);
  renderer->RenderFrame();
  EXPECT_LT(renderer->PixelAt(4, 4).g, 0.02f) << "submissions last one frame";
}

// A row of lit cubes that stand still joins one static batch; each way of taking one out of it
// (moving, hiding, destroying, recolouring) shows on the next frame, and the rest stay drawn.
TEST_F(GlFrame, ObjectsThatStandStillAreBatchedAndLeaveTheBatchWhenTheyChange) {
  struct Case {
    const char* what;
    std::function<void(GameObject&, MeshRenderer&)> change;
    bool stillDrawnThere;  // the changed cube still shows where it was
    float red;             // its red there when drawn
  };
  // In the cases where the cube vanishes from its place, red is a filler that is never compared.
  const std::vector<Case> cases = {
      {"moved away",
       [](GameObject& go, MeshRenderer&) {
         go.transform.SetPosition({3, 2, 0});
       },
       false, 0},
      {"disabled", [](GameObject&, MeshRenderer& r) { r.SetEnabled(false); }, false, 0},
      {"deactivated", [](GameObject& go, MeshRenderer&) { go.SetActive(false); }, false, 0},
      {"destroyed", [](GameObject& go, MeshRenderer&) { Destroy(&go); }, false, 0},
      {"recoloured",
       [](GameObject&, MeshRenderer& r) {
         r.material().color = {1, 0, 0, 1};
       },
       true, 0.5f},
  };
  // Four cubes in one cell of the batches' grid.
  MakeCamera(world.World(), {3, 0, -6}, {0, 0, 0});
  // Full white ambient light shows each cube in its own colour without any lamp, so green reads
  // near 0.8 and a missing cube near 0.
  RenderSettings::Current().ambientLight = {1, 1, 1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GameObject*> cubes;
    for (int i = 0; i < 4; ++i) {
      auto* go = world.World().CreateObject("Cube");
      // Centres fall at x = 0.75, 2.25, 3.75 and 5.25. The cubes are one unit wide, which leaves
      // gaps of half a unit, and their front faces lie at z = -0.5, where the pixels are sampled.
      go->transform.SetPosition({i * 1.5f + 0.75f, 0, 0});
      go->AddComponent<MeshRenderer>()->material().color = {0, 0.8f, 0, 1};
      cubes.push_back(go);
    }
    // An object joins a batch only after standing still for some frames, so enough are drawn here
    // before the counts are checked.
    for (int i = 0; i < StaticBatches::kSettleFrames + 1; ++i) renderer->RenderFrame();
    ASSERT_EQ(renderer->LastFrame().batchedObjects, 4);
    EXPECT_EQ(renderer->LastFrame().batches, 1);
    EXPECT_GT(PixelOf({3.75f, 0, -0.5f}).g, 0.5f) << "the batch draws the cubes";

    // The third cube, at x = 3.75. After the destroying case has taken effect, only its address
    // may be used.
    GameObject& changed = *cubes[2];
    c.change(changed, *changed.GetComponent<MeshRenderer>());
    world.Step();  // a destruction takes effect at the end of the frame
    const Color there = PixelOf({3.75f, 0, -0.5f});
    // These counts belong to the frame PixelOf has just drawn. Recolouring also takes the cube out
    // of the batch, although it stays where it was.
    EXPECT_EQ(renderer->LastFrame().batchedObjects, 3);
    if (c.stillDrawnThere) {
      EXPECT_GT(there.r, c.red);
      EXPECT_LT(there.g, 0.1f);
    } else {
      EXPECT_LT(there.g, 0.05f) << "nothing left where it stood";
    }
    EXPECT_GT(PixelOf({2.25f, 0, -0.5f}).g, 0.5f) << "its neighbours are still drawn";
    // The name is a char pointer; turning one side into a std::string compares the text, not the
    // addresses.
    if (c.what == std::string("moved away")) {
      EXPECT_GT(PixelOf({3, 2, -0.5f}).g, 0.5f) << "drawn where it went";
      // Still again: it joins the batch once more, after standing still longer than the first time.
      for (int i = 0; i < 2 * StaticBatches::kSettleFrames + 1; ++i) renderer->RenderFrame();
      EXPECT_EQ(renderer->LastFrame().batchedObjects, 4);
      EXPECT_GT(PixelOf({3, 2, -0.5f}).g, 0.5f);
    }
    // A cube that its case has already destroyed must not be destroyed twice, as its pointer is no
    // longer valid.
    for (GameObject* go : cubes)
      if (go != &changed || c.what != std::string("destroyed")) Destroy(go);
    // Lets the destruction take effect before the next case puts new cubes in the same places.
    world.Step();
  }
}

TEST(Screenshot, TheProgramWritesAPngOfTheChosenFrame) {
  // Tries a tiny renderer in this process first, so that a machine without OpenGL skips the test
  // instead of failing it when the program runs.
  if (!GlRenderer::CreateOffscreen(8, 8)) GTEST_SKIP() << "no OpenGL";
  Screen::SetSize(1280, 720);
  testing_support::TempDir assets;
  assets.Write("build.json", R"({"scenes": ["scenes/S.json"], "tags": ["Untagged", "MainCamera"]})");
  assets.Write("scenes/S.json", R"({"name": "S", "objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]},
    {"name": "Glow", "components": [{"type": "MeshRenderer", "mesh": "Cube",
      "material": {"emission": [1, 1, 1], "keywords": ["_EMISSION"]}}]}]})");
  auto png = assets.Path() / "shot.png";
  std::string output;
  // The run lasts 3 frames and the picture is asked for at frame 2, so the chosen frame isn't
  // simply the last one.
  int code = testing_support::RunProgram("--headless --assets " + assets.Path().string() + " --data-dir " +
                                             (assets.Path() / "data").string() + " --frames 3 --screenshot " +
                                             png.string() + " --at-frame 2",
                                         &output);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("screenshot: wrote " + png.string()), std::string::npos) << output;
  std::ifstream in(png, std::ios::binary);
  char header[8] = {};
  in.read(header, 8);
  // A PNG file starts with a byte that isn't text, followed by the letters PNG, so the comparison
  // begins at the second byte. The buffer starts out as zeros, so a missing or empty file can't
  // match.
  EXPECT_EQ(std::string(header + 1, 3), "PNG");
}

TEST(WindowedRenderer, DrawsIntoAHiddenWindowWhenADisplayIsThere) {
  const char* display = std::getenv("DISPLAY");
  // The variable may be unset or set to nothing, and both count as no display. The null test has
  // to come first, as the second test reads through the pointer.
  if (!display || !*display) GTEST_SKIP() << "DISPLAY is not set";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the system's session-bus and display libraries leak at exit, which LeakSanitizer reports";
#endif
  TestWorld world;
  std::string why;
  auto renderer = GlRenderer::CreateWindowed(64, 48, &why, true, false);
  if (!renderer) GTEST_SKIP() << "no window: " << why;
  renderer->SetDisabledFeatures(GlRenderer::kPostProcess);
  MakeCamera(world.World(), {0, 0, -3}, {0, 0, 0});
  auto* r = world.World().CreateObject("Glow")->AddComponent<MeshRenderer>();
  r->material().EnableKeyword("_EMISSION");
  r->material().SetColor("_EmissionColor", {0, 0, 1, 1});
  renderer->RenderFrame();
  // Column 32 is the middle of the 64 wide frame. If nothing was drawn, column 0 is read instead,
  // where no blue is expected, and the check fails.
  EXPECT_GT(renderer->PixelAt(renderer->LastFrame().drawCalls > 0 ? 32 : 0, 24).b, 0.95f);
  renderer.reset();
  Screen::SetSize(1280, 720);
}

}  // namespace
