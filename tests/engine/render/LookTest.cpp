// The finished look on small offscreen frames: shadow maps, the quality levels that switch them
// and the post pass, the damage pulse, and the shaders in both dialects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

constexpr int kWidth = 160, kHeight = 120;

class Look : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    renderer = GlRenderer::CreateOffscreen(kWidth, kHeight, &why);
    if (!renderer) GTEST_SKIP() << "no OpenGL: " << why;
    RenderSettings::Current().ambientLight = {0, 0, 0, 1};
    auto* cam = world.World().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({0, 0, -3});
    cam->AddComponent<Camera>();
  }
  void TearDown() override {
    renderer.reset();
    Screen::SetSize(1280, 720);
  }
  MeshRenderer* Box(Vector3 position, Vector3 scale, Color color = {0.8f, 0.8f, 0.8f, 1}) {
    auto* go = world.World().CreateObject("Box");
    go->transform.SetPosition(position);
    go->transform.SetLocalScale(scale);
    auto* r = go->AddComponent<MeshRenderer>();
    r->material().color = color;
    return r;
  }
  Light* Spot(Vector3 position, Vector3 target, float intensity) {
    auto* go = world.World().CreateObject("Spot");
    go->transform.SetPosition(position);
    go->transform.LookAt(target);
    auto* light = go->AddComponent<Light>();
    light->type = LightType::Spot;
    light->spotAngle = 60;
    light->range = 20;
    light->intensity = intensity;
    return light;
  }
  // Mean brightness (0..255) of the pixels round where a world point lands.
  double Around(const Vector3& world, int half = 3) {
    Vector3 s = Camera::Main()->WorldToScreenPoint(world);
    int cx = static_cast<int>(s.x), cy = kHeight - 1 - static_cast<int>(s.y);
    double sum = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        Color c = renderer->PixelAt(x, y);
        sum += (c.r + c.g + c.b) / 3 * 255;
        ++n;
      }
    return sum / n;
  }
  TestWorld world;
  std::unique_ptr<GlRenderer> renderer;
};

// A wall at z = 5 lit by a spot light off to the left of the camera, with a box between them.
// The box's shadow falls near the middle of the view; the box itself is seen further left.
struct ShadowScene {
  Vector3 shadowed{0.18f, 0, 5};
  Vector3 beside{1.6f, 0, 5};
};

TEST_F(Look, ABoxBetweenASpotLightAndAWallShadowsTheWallAtTheLevelsThatCastShadows) {
  ShadowScene at;
  Box({0, 0, 5.1f}, {10, 10, 0.2f});
  Box({-0.9f, 0, 0.5f}, {0.5f, 0.5f, 0.5f});
  Light* light = Spot({-1.5f, 0, -2}, {0.5f, 0, 5}, 2);

  renderer->RenderFrame();
  EXPECT_EQ(renderer->LastFrame().shadowMaps, 1);
  double shadow = Around(at.shadowed), lit = Around(at.beside);
  EXPECT_GT(lit, 60);
  EXPECT_LT(shadow, lit * 0.4) << "the box's shadow on the wall";

  // The quality level is read each frame: Very Low casts no shadows and has no post pass.
  QualitySettings::SetQualityLevel(0);
  renderer->RenderFrame();
  EXPECT_EQ(renderer->LastFrame().shadowMaps, 0);
  EXPECT_FALSE(renderer->LastFrame().postProcess);
  EXPECT_GT(Around(at.shadowed), Around(at.beside) * 0.8) << "no shadow without shadow maps";
  // Every level that casts, each with the filter it builds into the shaders (1 to 12 taps).
  for (int level = 1; level < static_cast<int>(QualitySettings::Names().size()); ++level) {
    QualitySettings::SetQualityLevel(level);
    renderer->RenderFrame();
    EXPECT_EQ(renderer->LastFrame().shadowMaps, 1) << QualitySettings::Names()[level];
    EXPECT_LT(Around(at.shadowed), Around(at.beside) * 0.4) << QualitySettings::Names()[level];
  }
  QualitySettings::SetQualityLevel(3);
  renderer->RenderFrame();
  EXPECT_LT(Around(at.shadowed), Around(at.beside) * 0.4);

  // A light that casts none, and a renderer told to leave shadows out.
  light->shadows = LightShadows::None;
  renderer->RenderFrame();
  EXPECT_EQ(renderer->LastFrame().shadowMaps, 0);
  EXPECT_GT(Around(at.shadowed), Around(at.beside) * 0.8);
  light->shadows = LightShadows::Hard;
  renderer->SetDisabledFeatures(GlRenderer::kShadows);
  renderer->RenderFrame();
  EXPECT_GT(Around(at.shadowed), Around(at.beside) * 0.8);
}

TEST_F(Look, PointLightsCastFromVeryHighUpInSixMapsEach) {
  // A lamp in a closed box of walls with a pillar beside it: the pillar's far side is dark.
  Box({0, -2, 2}, {8, 0.2f, 8});
  Box({0.8f, -1, 2}, {0.3f, 2, 0.3f});
  auto* lamp = world.World().CreateObject("Lamp");
  lamp->transform.SetPosition({0, 0.5f, 2});
  auto* light = lamp->AddComponent<Light>();
  light->range = 8;
  light->intensity = 2;
  Camera::Main()->transform.SetPosition({0, 4, 2});
  Camera::Main()->transform.SetEulerAngles({90, 0, 0});

  renderer->RenderFrame();
  EXPECT_EQ(renderer->LastFrame().shadowMaps, 0) << "the default level leaves ceiling lamps without shadows";
  const Vector3 behind{1.6f, -1.9f, 2}, open{-1.6f, -1.9f, 2};
  EXPECT_GT(Around(behind), Around(open) * 0.8);
  QualitySettings::SetQualityLevel(4);
  renderer->RenderFrame();
  EXPECT_EQ(renderer->LastFrame().shadowMaps, 6);
  EXPECT_LT(Around(behind), Around(open) * 0.5) << "the pillar shadows the floor behind it";
  QualitySettings::SetQualityLevel(3);
}

TEST_F(Look, ThePostPassRollsOffHighlightsDarkensTheCornersAndPulsesRed) {
  // A bright white wall filling the view, lit far past white.
  auto* wall = Box({0, 0, 1}, {10, 10, 0.2f}, {1, 1, 1, 1});
  wall->material().SetColor("_EmissionColor", {1, 1, 1, 1});
  wall->material().EnableKeyword("_EMISSION");
  Spot({0, 0, -2.5f}, {0, 0, 1}, 8);
  renderer->RenderFrame();
  Color centre = renderer->PixelAt(kWidth / 2, kHeight / 2);
  EXPECT_LT(centre.r, 0.995f) << "the tone map keeps the hot spot below white";
  EXPECT_GT(centre.r, 0.8f);
  EXPECT_LT(renderer->PixelAt(1, 1).r, centre.r * 0.75f) << "the vignette darkens the corners";

  const Color corner = renderer->PixelAt(2, 2);
  CameraEffects::PulseDamage();
  world.StepSeconds(0.1);
  EXPECT_GT(CameraEffects::DamagePulse(), 0.5f);
  renderer->RenderFrame();
  const Color hit = renderer->PixelAt(2, 2);
  EXPECT_GT(hit.r, hit.g * 2) << "the damage pulse reddens the frame, most at its edges";
  EXPECT_LT(hit.g, corner.g * 0.7f);
  world.StepSeconds(0.6);
  EXPECT_EQ(CameraEffects::DamagePulse(), 0) << "the pulse has faded";

  renderer->SetDisabledFeatures(GlRenderer::kPostProcess);
  renderer->RenderFrame();
  EXPECT_GT(renderer->PixelAt(kWidth / 2, kHeight / 2).r, 0.995f) << "without the tone map the centre clips";
  EXPECT_FALSE(renderer->LastFrame().postProcess);
}

// A frame with nothing to blend is finished by the scene's own shader, with the background
// finished behind it; it must look as the full-screen post pass makes it look.
TEST_F(Look, AFrameWithNothingTransparentLooksAsThePostPassMakesIt) {
  RenderSettings::Current().background = {0.1f, 0.15f, 0.4f, 1};
  Box({0.6f, 0, 2}, {2, 3, 0.2f}, {0.9f, 0.7f, 0.5f, 1});  // the right half; the background left
  auto* lamp = world.World().CreateObject("Lamp");
  lamp->transform.SetPosition({0, 0.5f, 0});
  lamp->AddComponent<Light>()->intensity = 3;
  CameraEffects::PulseDamage();
  world.StepSeconds(0.1);
  auto pixels = [&] {
    renderer->RenderFrame();
    int w = 0, h = 0;
    return renderer->ReadPixels(w, h);
  };
  const auto folded = pixels();
  // A faint transparent patch in a corner makes the frame take the post pass.
  auto* glass = Box({-2.2f, 1.6f, 0}, {0.1f, 0.1f, 0.1f}, {1, 1, 1, 0.01f});
  const auto full = pixels();
  EXPECT_TRUE(renderer->LastFrame().postProcess);
  ASSERT_EQ(folded.size(), full.size());
  int far = 0;
  for (int y = kHeight / 4; y < kHeight; ++y)  // below the glass
    for (int x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4 + c;
        if (std::abs(folded[i] - full[i]) > 2) ++far;
      }
  EXPECT_EQ(far, 0) << "the folded finish differs from the post pass";
  EXPECT_GT(folded[(static_cast<std::size_t>(kHeight / 2) * kWidth + 10) * 4 + 2], 40)
      << "the background is drawn";

  // A level that draws the view smaller folds too: finished at its own size, then stretched over
  // the window. The grain falls on its own pixels there, so the halves are compared on average.
  auto mean = [&](const std::vector<std::uint8_t>& p, int x0, int x1) {
    double sum = 0;
    int n = 0;
    for (int y = kHeight / 4; y < kHeight; ++y)
      for (int x = x0; x < x1; ++x, ++n)
        for (int c = 0; c < 3; ++c) sum += p[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c] / 3.0;
    return sum / n;
  };
  QualitySettings::SetQualityLevel(2);
  ASSERT_LT(QualitySettings::RenderScale(), 1.0f);
  const auto scaledFull = pixels();
  glass->gameObject.SetActive(false);
  const auto scaledFolded = pixels();
  EXPECT_TRUE(renderer->LastFrame().postProcess);
  QualitySettings::SetQualityLevel(3);
  EXPECT_NEAR(mean(scaledFolded, 4, kWidth / 2 - 16), mean(scaledFull, 4, kWidth / 2 - 16), 1.5)
      << "the background";
  EXPECT_GT(mean(scaledFolded, 4, kWidth / 2 - 16), 20) << "the background is drawn";
  EXPECT_NEAR(mean(scaledFolded, kWidth / 2 + 24, kWidth - 4), mean(scaledFull, kWidth / 2 + 24, kWidth - 4),
              1.5)
      << "the lit box";
}

TEST(CameraEffectsTest, APulseRisesFadesAndStartsFreshWithEachRun) {
  {
    TestWorld world;
    EXPECT_EQ(CameraEffects::DamagePulse(), 0);
    CameraEffects::PulseDamage(0.5f, 1.0f);
    world.StepSeconds(0.1);
    const float early = CameraEffects::DamagePulse();
    EXPECT_GT(early, 0.3f);
    EXPECT_LE(early, 0.5f);
    world.StepSeconds(0.5);
    EXPECT_LT(CameraEffects::DamagePulse(), early);
    CameraEffects::PulseDamage(1.0f, 1.0f);
    world.StepSeconds(0.1);
    EXPECT_GT(CameraEffects::DamagePulse(), early) << "a new hit replaces the fading one";
    CameraEffects::PulseDamage(1.0f, 5.0f);
  }
  TestWorld next;
  EXPECT_EQ(CameraEffects::DamagePulse(), 0);
}

// The shaders in both dialects: compiled by this machine's drivers where it has them (a GLES 3
// context draws a whole frame, shadows and post pass included), and checked by the reference
// compiler when it is installed.
TEST(ShaderDialects, EveryProgramCompilesAsGlsl330AndGlslEs300) {
  TestWorld world;
  std::string why;
  bool drawn = false;
  for (GlApi api : {GlApi::OpenGl33, GlApi::OpenGlEs3}) {
    auto renderer = GlRenderer::CreateOffscreen(32, 24, &why, api);
    if (!renderer) {
      EXPECT_EQ(why.find("did not"), std::string::npos) << why;
      continue;
    }
    EXPECT_EQ(renderer->Dialect(),
              api == GlApi::OpenGl33 ? ShaderDialect::Glsl330 : ShaderDialect::GlslEs300);
    auto* cam = world.World().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({0, 0, -3});
    cam->AddComponent<Camera>();
    auto* wall = world.World().CreateObject("Wall")->AddComponent<MeshRenderer>();
    wall->material().texture = wall->material().normalMap = "plaster";
    wall->material().tileSize = 1;
    auto* spot = world.World().CreateObject("Spot");
    spot->transform.SetPosition({0, 0, -2});
    auto* light = spot->AddComponent<Light>();
    light->type = LightType::Spot;
    light->cookie = "torch";
    renderer->RenderFrame();
    EXPECT_EQ(renderer->LastFrame().shadowMaps, 1);
    EXPECT_GT(renderer->PixelAt(16, 12).r, 0.1f) << DialectName(renderer->Dialect());
    drawn = true;
    Destroy(cam);
    Destroy(&wall->gameObject);
    Destroy(spot);
    world.Step();
  }
  Screen::SetSize(1280, 720);
  if (!drawn) GTEST_SKIP() << "no OpenGL: " << why;

  if (std::system("command -v glslangValidator > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "glslangValidator is not installed (Debian: glslang-tools)";
  }
  TempDir dir;
  for (ShaderDialect dialect : {ShaderDialect::Glsl330, ShaderDialect::GlslEs300})
    for (const MeshShaderOptions options : {MeshShaderOptions{1, false}, MeshShaderOptions{4, false},
                                            MeshShaderOptions{kShaderMaxShadowTaps, true}})
      for (const auto& program : ShaderSources(dialect, options)) {
        const int taps = options.shadowTaps;
        for (const auto& [stage, text] :
             {std::pair{"vert", program.vertex}, std::pair{"frag", program.fragment}}) {
          const auto file = dir.Write(program.name + "_" + std::to_string(taps) +
                                          (dialect == ShaderDialect::Glsl330 ? "_330." : "_es.") + stage,
                                      text);
          const auto log = dir.Path() / "log.txt";
          const int code =
              std::system(("glslangValidator " + file.string() + " > " + log.string() + " 2>&1").c_str());
          std::ifstream in(log);
          std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
          EXPECT_EQ(code, 0) << DialectName(dialect) << " " << program.name << " (" << taps << " taps) "
                             << stage << ":\n"
                             << output;
        }
      }
}

}  // namespace
