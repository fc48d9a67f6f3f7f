#include "engine/render/GlRenderer.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {

constexpr int kMaxLights = 32;

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(#version 330 core
#define MAX_LIGHTS 32
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTex;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uLightCount;               // the lights that reach this object:
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz; w: 0 spot, 1 directional, 2 point
uniform vec4 uLightDir[MAX_LIGHTS];    // forward; w: 1 / range^2
uniform vec4 uLightColor[MAX_LIGHTS];  // colour times intensity
uniform vec2 uLightCone[MAX_LIGHTS];   // cosines of the outer and inner half-angles
uniform int uFogMode;                  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;               // density, start, end
out vec4 oColor;
void main() {
  vec4 base = uColor * texture(uTex, vUv);
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    vec4 lp = uLightPos[i];
    vec3 L;
    float att = 1.0;
    if (lp.w > 0.5 && lp.w < 1.5) {
      L = -uLightDir[i].xyz;
    } else {
      vec3 d = lp.xyz - vWorld;
      float d2 = dot(d, d);
      float x = d2 * uLightDir[i].w;  // (distance / range)^2: nothing at or beyond the range
      if (x >= 1.0) continue;
      L = d * inversesqrt(max(d2, 1e-8));
      att = (1.0 - x) * (1.0 - x);
      if (lp.w < 0.5) att *= smoothstep(uLightCone[i].x, uLightCone[i].y, dot(-L, uLightDir[i].xyz));
    }
    light += uLightColor[i].rgb * (max(dot(n, L), 0.0) * att);
  }
  vec3 c = base.rgb * light + uEmission;
  if (uFogMode != 0) {
    float dist = length(vWorld - uCameraPos);
    float f;
    if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
    else { float e = uFogParams.x * dist; f = exp(-e * e); }
    c = mix(uFogColor, c, f);
  }
  oColor = vec4(c, base.a);
}
)";

const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  float r = length(vUv - vec2(0.5));
  oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.25, 0.5, r)));
}
)";

const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("shader did not compile: ") + log;
  }
  return shader;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok && error.empty()) {
    char log[2048];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader did not link: ") + log;
  }
  return program;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

void MakeTarget(Target& t, int width, int height) {
  if (t.fbo && t.width == width && t.height == height) return;
  if (t.fbo) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteRenderbuffers(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  t.width = width;
  t.height = height;
  glGenFramebuffers(1, &t.fbo);
  glGenRenderbuffers(1, &t.color);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

void FreeTarget(Target& t) {
  if (!t.fbo) return;
  glDeleteFramebuffers(1, &t.fbo);
  glDeleteRenderbuffers(1, &t.color);
  glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

// The radius of a sphere around the mesh's origin that holds the whole unscaled mesh.
float BoundingRadius(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube:
      return 0.8661f;
    case PrimitiveType::Plane:
      return 7.0711f;
    case PrimitiveType::Quad:
      return 0.7072f;
    case PrimitiveType::Sphere:
      return 0.5f;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      return 1.1181f;
  }
  return 1;
}

struct SpriteVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

struct OverlayBatch {
  TextureId texture;
  std::size_t first;
  std::size_t count;
};

KeyCode FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

int FromSdlButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

struct GlRenderer::Impl {
  // Context: exactly one of the two.
  SDL_Window* window = nullptr;
  SDL_GLContext sdlContext = nullptr;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;

  int width = 0, height = 0;
  GLuint meshProgram = 0, spriteProgram = 0, overlayProgram = 0;
  std::map<PrimitiveType, GpuMesh> meshes;
  GLuint spriteVao = 0, spriteVbo = 0, overlayVao = 0, overlayVbo = 0;
  GLuint whiteTexture = 0;
  Target final, scaled;
  std::unordered_map<std::string, GLuint> fileTextures;
  std::unordered_map<TextureId, GLuint> overlayTextures;
  TextureId nextOverlayTexture = 0;
  std::vector<OverlayVertex> overlayVertices;
  std::vector<OverlayBatch> overlayBatches;
  std::vector<SpriteVertex> sprites;
  FrameStats stats;
  std::map<SDL_FingerID, int> fingers;
  CursorLockMode appliedLock = CursorLockMode::None;
  // Pumps left in which pointer motion is dropped: switching to relative mode reports the
  // jump of the pointer to the window's centre as one large movement, which would swing the
  // view.
  int settlingPumps = 0;
  bool appliedVisible = true;
  int appliedSleep = SleepTimeout::SystemSetting;

  // Uniform locations of the mesh program.
  GLint uModel = -1, uViewProj = -1, uNormalMat = -1, uColor = -1, uEmission = -1, uTex = -1, uAmbient = -1,
        uCameraPos = -1, uLightCount = -1, uLightPos = -1, uLightDir = -1, uLightColor = -1, uLightCone = -1,
        uFogMode = -1, uFogColor = -1, uFogParams = -1;

  bool Init(std::string& error);
  void Shutdown();
  GLuint FileTexture(const std::string& path);
  void DrawScene(const Camera& camera, int targetWidth, int targetHeight);
  void DrawParticles(const Camera& camera);
  void DrawOverlay();
  void Resize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    Screen::SetSize(width, height);
  }
};

bool GlRenderer::Impl::Init(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
    return false;
  }
  meshProgram = Link(kMeshVertex, kMeshFragment, error);
  spriteProgram = Link(kSpriteVertex, kSpriteFragment, error);
  overlayProgram = Link(kOverlayVertex, kOverlayFragment, error);
  if (!error.empty()) return false;
  auto loc = [&](const char* name) { return glGetUniformLocation(meshProgram, name); };
  uModel = loc("uModel");
  uViewProj = loc("uViewProj");
  uNormalMat = loc("uNormalMat");
  uColor = loc("uColor");
  uEmission = loc("uEmission");
  uTex = loc("uTex");
  uAmbient = loc("uAmbient");
  uCameraPos = loc("uCameraPos");
  uLightCount = loc("uLightCount");
  uLightPos = loc("uLightPos");
  uLightDir = loc("uLightDir");
  uLightColor = loc("uLightColor");
  uLightCone = loc("uLightCone");
  uFogMode = loc("uFogMode");
  uFogColor = loc("uFogColor");
  uFogParams = loc("uFogParams");

  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                             PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad}) {
    MeshData data = BuildPrimitive(type);
    GpuMesh& m = meshes[type];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    m.indexCount = static_cast<GLsizei>(data.indices.size());
  }

  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));

  glGenVertexArrays(1, &overlayVao);
  glGenBuffers(1, &overlayVbo);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

void GlRenderer::Impl::Shutdown() {
  for (auto& [type, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  meshes.clear();
  for (auto& [path, tex] : fileTextures) glDeleteTextures(1, &tex);
  for (auto& [id, tex] : overlayTextures) glDeleteTextures(1, &tex);
  fileTextures.clear();
  overlayTextures.clear();
  glDeleteTextures(1, &whiteTexture);
  glDeleteVertexArrays(1, &spriteVao);
  glDeleteBuffers(1, &spriteVbo);
  glDeleteVertexArrays(1, &overlayVao);
  glDeleteBuffers(1, &overlayVbo);
  glDeleteProgram(meshProgram);
  glDeleteProgram(spriteProgram);
  glDeleteProgram(overlayProgram);
  FreeTarget(final);
  FreeTarget(scaled);
}

GLuint GlRenderer::Impl::FileTexture(const std::string& path) {
  if (path.empty()) return whiteTexture;
  auto found = fileTextures.find(path);
  if (found != fileTextures.end()) return found->second;
  GLuint tex = whiteTexture;
  std::filesystem::path file = path;
  if (Runtime* rt = Runtime::TryCurrent(); rt && file.is_relative()) file = rt->Config().assetsDir / file;
  int w = 0, h = 0, n = 0;
  stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!pixels) {
    Log("render: texture \"" + path + "\" could not be read; drawing it white");
  } else {
    // Image rows run top to bottom; texture coordinates start at the bottom.
    std::vector<stbi_uc> flipped(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::copy_n(pixels + static_cast<std::size_t>(h - 1 - y) * w * 4, static_cast<std::size_t>(w) * 4,
                  flipped.data() + static_cast<std::size_t>(y) * w * 4);
    stbi_image_free(pixels);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  fileTextures[path] = tex;
  return tex;
}

void GlRenderer::Impl::DrawScene(const Camera& camera, int targetWidth, int targetHeight) {
  const EnvironmentSettings& env = RenderSettings::Current();
  Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  Vector3 cameraPos = camera.transform.Position();

  glUseProgram(meshProgram);
  glUniformMatrix4fv(uViewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(uAmbient, env.ambientLight.r, env.ambientLight.g, env.ambientLight.b);
  glUniform3f(uCameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
  glUniform1i(uTex, 0);
  int fogMode = !env.fog                              ? 0
                : env.fogMode == FogMode::Linear      ? 1
                : env.fogMode == FogMode::Exponential ? 2
                                                      : 3;
  glUniform1i(uFogMode, fogMode);
  glUniform3f(uFogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
  glUniform3f(uFogParams, env.fogDensity, env.fogStartDistance, env.fogEndDistance);

  // The lights that matter most to what the camera sees, up to the quality level's count.
  std::vector<Light*> lights;
  for (Light* l : Light::AllEnabled())
    if (l->IsActiveAndEnabled() && !l->IsDestroying() && l->intensity > 0) lights.push_back(l);
  int limit = std::clamp(QualitySettings::PixelLightCount(), 0, kMaxLights);
  if (static_cast<int>(lights.size()) > limit) {
    auto score = [&](const Light* l) {
      if (l->type == LightType::Directional) return -1e30f;
      return glm::length(l->transform.Position() - cameraPos) - l->range;
    };
    std::stable_sort(lights.begin(), lights.end(), [&](Light* a, Light* b) { return score(a) < score(b); });
    lights.resize(static_cast<std::size_t>(limit));
  }
  Vector4 pos[kMaxLights], dir[kMaxLights], color[kMaxLights];
  Vector2 cone[kMaxLights];
  float ranges[kMaxLights];
  int count = 0;
  for (Light* l : lights) {
    Vector3 p = l->transform.Position();
    Vector3 f = glm::normalize(l->transform.Forward());
    float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f)) * 0.5f;
    pos[count] = {p, static_cast<float>(static_cast<int>(l->type))};
    float range = std::max(l->range, 1e-3f);
    dir[count] = {f, 1 / (range * range)};
    ranges[count] = range;
    color[count] = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
    cone[count] = {std::cos(half), std::cos(half * 0.8f)};
    ++count;
  }
  stats.lights = count;

  struct Item {
    MeshRenderer* renderer;
    float depth;
  };
  std::vector<Item> opaque, transparent;
  Vector3 forward = camera.transform.Forward();
  for (Renderer* r : Renderer::AllEnabled()) {
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    if (!mr || mr->IsDestroying() || !mr->IsActiveAndEnabled() || mr->materials.empty()) continue;
    float depth = glm::dot(mr->transform.Position() - cameraPos, forward);
    (mr->materials.front().color.a < 0.999f ? transparent : opaque).push_back({mr, depth});
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });

  glViewport(0, 0, targetWidth, targetHeight);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the world is left-handed, so outward-facing triangles turn clockwise on screen
  glActiveTexture(GL_TEXTURE0);

  auto draw = [&](MeshRenderer& r) {
    const GpuMesh& mesh = meshes[r.mesh];
    Matrix4 model = r.transform.LocalToWorld();
    // Each object is shaded only with the lights that can reach its bounds.
    Vector3 centre = Vector3(model[3]);
    float radius =
        BoundingRadius(r.mesh) * std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                           glm::length(Vector3(model[2]))});
    Vector4 objPos[kMaxLights], objDir[kMaxLights], objColor[kMaxLights];
    Vector2 objCone[kMaxLights];
    int reach = 0;
    for (int i = 0; i < count; ++i) {
      bool directional = pos[i].w == static_cast<float>(static_cast<int>(LightType::Directional));
      if (!directional && glm::distance(Vector3(pos[i]), centre) >= ranges[i] + radius) continue;
      objPos[reach] = pos[i];
      objDir[reach] = dir[i];
      objColor[reach] = color[i];
      objCone[reach] = cone[i];
      ++reach;
    }
    glUniform1i(uLightCount, reach);
    if (reach > 0) {
      glUniform4fv(uLightPos, reach, &objPos[0][0]);
      glUniform4fv(uLightDir, reach, &objDir[0][0]);
      glUniform4fv(uLightColor, reach, &objColor[0][0]);
      glUniform2fv(uLightCone, reach, &objCone[0][0]);
    }
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix3fv(uNormalMat, 1, GL_FALSE, &normalMat[0][0]);
    glBindVertexArray(mesh.vao);
    // Every material draws the whole mesh: the built-in meshes have a single part.
    const Material& m = r.materials.front();
    Color e = m.EffectiveEmission();
    glUniform4f(uColor, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(uEmission, e.r, e.g, e.b);
    glBindTexture(GL_TEXTURE_2D, FileTexture(m.texture));
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (auto& item : opaque) draw(*item.renderer);
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& item : transparent) draw(*item.renderer);
    glDepthMask(GL_TRUE);
  }
  DrawParticles(camera);
  glBindVertexArray(0);
}

void GlRenderer::Impl::DrawParticles(const Camera& camera) {
  sprites.clear();
  Vector3 right = camera.transform.Right(), up = camera.transform.Up();
  for (ParticleSystem* ps : ParticleSystem::AllEnabled()) {
    if (ps->IsDestroying() || !ps->IsActiveAndEnabled()) continue;
    float half = ps->startSize * 0.5f;
    for (const auto& p : ps->Particles()) {
      Color c = ps->startColor;
      c.a *= 1 - p.age / p.lifetime;  // fade out over the particle's life
      Vector3 r = right * half, u = up * half;
      SpriteVertex quad[6] = {{p.position - r - u, {0, 0}, c}, {p.position + r - u, {1, 0}, c},
                              {p.position + r + u, {1, 1}, c}, {p.position - r - u, {0, 0}, c},
                              {p.position + r + u, {1, 1}, c}, {p.position - r + u, {0, 1}, c}};
      sprites.insert(sprites.end(), std::begin(quad), std::end(quad));
    }
  }
  stats.particles = static_cast<int>(sprites.size() / 6);
  if (sprites.empty()) return;
  Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  glUseProgram(spriteProgram);
  glUniformMatrix4fv(glGetUniformLocation(spriteProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)),
               sprites.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::Impl::DrawOverlay() {
  stats.overlayTriangles = static_cast<int>(overlayVertices.size() / 3);
  if (overlayVertices.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlayProgram);
  glUniform2f(glGetUniformLocation(overlayProgram, "uScreen"), static_cast<float>(width),
              static_cast<float>(height));
  glUniform1i(glGetUniformLocation(overlayProgram, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(OverlayVertex)),
               overlayVertices.data(), GL_STREAM_DRAW);
  for (const auto& batch : overlayBatches) {
    auto found = overlayTextures.find(batch.texture);
    glBindTexture(GL_TEXTURE_2D, found != overlayTextures.end() ? found->second : whiteTexture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  overlayVertices.clear();
  overlayBatches.clear();
}

// ---- GlRenderer -------------------------------------------------------------------------------

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  Overlay2D::SetBackend(this);
}

GlRenderer::~GlRenderer() {
  Overlay2D::SetBackend(nullptr);
  if (!impl_) return;
  if (impl_->window) {
    SDL_GL_MakeCurrent(impl_->window, impl_->sdlContext);
    impl_->Shutdown();
    SDL_GL_DeleteContext(impl_->sdlContext);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Only a full SDL_Quit lets go of SDL's session-bus connection.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  } else if (impl_->eglContext != EGL_NO_CONTEXT) {
    eglMakeCurrent(impl_->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->eglContext);
    impl_->Shutdown();
    eglMakeCurrent(impl_->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(impl_->eglDisplay, impl_->eglContext);
    // The display stays initialised: Mesa shares it across contexts, and terminating it while
    // another renderer of the process is alive would pull its context away.
  }
}

std::unique_ptr<GlRenderer> GlRenderer::CreateOffscreen(int width, int height, std::string* error) {
  std::string why;
  auto fail = [&](std::string reason) -> std::unique_ptr<GlRenderer> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return fail("EGL has no surfaceless platform");
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    return fail("EGL did not initialise");
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL has no desktop OpenGL");
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  eglChooseConfig(display, configAttribs, &config, 1, &configs);
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext context =
      eglCreateContext(display, configs ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) return fail("EGL could not make an OpenGL 3.3 core context");
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    return fail("EGL could not make the context current");
  }
  auto impl = std::make_unique<Impl>();
  impl->eglDisplay = display;
  impl->eglContext = context;
  if (!impl->Init(why)) {
    impl->Shutdown();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    return fail(why);
  }
  impl->Resize(width, height);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

std::unique_ptr<GlRenderer> GlRenderer::CreateWindowed(int width, int height, std::string* error, bool hidden,
                                                       bool vsync) {
  auto fail = [&](std::string reason) -> std::unique_ptr<GlRenderer> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return fail("no display: DISPLAY is not set");
  // Touch screens report fingers; the input layer makes its own mouse from them when asked.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : 0);
  SDL_Window* window =
      SDL_CreateWindow("Varkhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    std::string reason = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(reason);
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::string reason = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(reason);
  }
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  impl->sdlContext = context;
  std::string why;
  if (!impl->Init(why)) {
    impl->Shutdown();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(why);
  }
  int w = width, h = height;
  SDL_GL_GetDrawableSize(window, &w, &h);
  impl->Resize(w, h);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

bool GlRenderer::Windowed() const {
  return impl_->window != nullptr;
}
const GlRenderer::FrameStats& GlRenderer::LastFrame() const {
  return impl_->stats;
}

void GlRenderer::RenderFrame() {
  Impl& d = *impl_;
  d.stats = {};
  MakeTarget(d.final, d.width, d.height);
  float scale = std::clamp(QualitySettings::RenderScale(), 0.1f, 1.0f);
  int sw = std::max(1, static_cast<int>(std::lround(d.width * scale)));
  int sh = std::max(1, static_cast<int>(std::lround(d.height * scale)));
  bool scaled = sw != d.width || sh != d.height;
  if (scaled) MakeTarget(d.scaled, sw, sh);
  const Target& scene = scaled ? d.scaled : d.final;

  const Color bg = RenderSettings::Current().background;
  glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
  glViewport(0, 0, scene.width, scene.height);
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Camera* camera = Camera::Main();
  if (!camera)
    for (Camera* c : Camera::AllCameras())
      if (c->IsActiveAndEnabled() && !c->IsDestroying()) {
        camera = c;
        break;
      }
  if (camera) d.DrawScene(*camera, scene.width, scene.height);

  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.scaled.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.final.fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, d.final.fbo);
  d.DrawOverlay();

  if (d.window) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.final.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(d.window);
    glBindFramebuffer(GL_FRAMEBUFFER, d.final.fbo);
  }
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
  const Impl& d = *impl_;
  width = d.final.width;
  height = d.final.height;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
  if (!d.final.fbo) return rows;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.final.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> bottomUp(rows.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                rows.data() + static_cast<std::size_t>(y) * stride);
  return rows;
}

Color GlRenderer::PixelAt(int x, int y) const {
  const Impl& d = *impl_;
  if (!d.final.fbo || x < 0 || y < 0 || x >= d.final.width || y >= d.final.height) return {0, 0, 0, 0};
  std::uint8_t px[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.final.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, d.final.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

bool GlRenderer::SavePng(const std::filesystem::path& file, std::string* error) const {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = ReadPixels(w, h);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a screenshot is opaque
  if (w <= 0 || h <= 0 || !stbi_write_png(file.string().c_str(), w, h, 4, pixels.data(), w * 4)) {
    if (error) *error = "could not write " + file.string();
    return false;
  }
  return true;
}

void GlRenderer::PumpEvents(bool deviceInput) {
  Impl& d = *impl_;
  if (!d.window) return;
  // Pointer lock, visibility and screen sleep follow what the game asked for.
  CursorLockMode lock = Cursor::LockState();
  if (lock != d.appliedLock) {
    SDL_SetRelativeMouseMode(lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    if (lock == CursorLockMode::Locked) {
      SDL_GetRelativeMouseState(nullptr, nullptr);
      d.settlingPumps = 2;
    }
    SDL_SetWindowGrab(d.window, lock == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    d.appliedLock = lock;
  }
  if (Cursor::Visible() != d.appliedVisible) {
    d.appliedVisible = Cursor::Visible();
    SDL_ShowCursor(d.appliedVisible ? SDL_ENABLE : SDL_DISABLE);
  }
  if (Device::SleepTimeout() != d.appliedSleep) {
    d.appliedSleep = Device::SleepTimeout();
    if (d.appliedSleep == SleepTimeout::NeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  auto toScreen = [&](float x, float y) { return Vector2{x, static_cast<float>(d.height) - y}; };
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(d.window, &windowW, &windowH);
  float pixelScale = static_cast<float>(d.width) / static_cast<float>(std::max(1, windowW));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!deviceInput && e.type != SDL_QUIT &&
        !(e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
      continue;
    switch (e.type) {
      case SDL_QUIT:
        if (Runtime* rt = Runtime::TryCurrent()) rt->RequestQuit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode key = FromScancode(e.key.keysym.scancode);
        if (key == KeyCode::None) break;
        if (e.type == SDL_KEYDOWN)
          InputFeed::KeyDown(key);
        else
          InputFeed::KeyUp(key);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int button = FromSdlButton(e.button.button);
        if (button < 0) break;
        if (lock != CursorLockMode::Locked)
          InputFeed::MouseMove(toScreen(e.button.x * pixelScale, e.button.y * pixelScale), false);
        if (e.type == SDL_MOUSEBUTTONDOWN)
          InputFeed::MouseButtonDown(button);
        else
          InputFeed::MouseButtonUp(button);
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || d.settlingPumps > 0) break;
        if (lock == CursorLockMode::Locked) {
          InputFeed::MouseDelta({e.motion.xrel * pixelScale, -e.motion.yrel * pixelScale});
        } else {
          InputFeed::MouseMove(toScreen(e.motion.x * pixelScale, e.motion.y * pixelScale));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = 0;
        auto found = d.fingers.find(e.tfinger.fingerId);
        if (found != d.fingers.end()) {
          id = found->second;
        } else {
          // Smallest free id, as phones number their fingers.
          while (
              std::any_of(d.fingers.begin(), d.fingers.end(), [&](const auto& f) { return f.second == id; }))
            ++id;
          d.fingers[e.tfinger.fingerId] = id;
        }
        Vector2 at = toScreen(e.tfinger.x * d.width, e.tfinger.y * d.height);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        InputFeed::TouchEvent(id, phase, at);
        if (phase == TouchPhase::Ended) d.fingers.erase(e.tfinger.fingerId);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppFocus::Notify(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AppFocus::Notify(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int w = 0, h = 0;
          SDL_GL_GetDrawableSize(d.window, &w, &h);
          d.Resize(w, h);
        }
        break;
      default:
        break;
    }
  }
  if (d.settlingPumps > 0) --d.settlingPumps;
}

// ---- Overlay backend --------------------------------------------------------------------------

TextureId GlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  TextureId id = ++impl_->nextOverlayTexture;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  impl_->overlayTextures[id] = tex;
  UpdateTexture(id, width, height, rgba);
  return id;
}

void GlRenderer::UpdateTexture(TextureId id, int width, int height, const std::uint8_t* rgba) {
  auto found = impl_->overlayTextures.find(id);
  if (found == impl_->overlayTextures.end() || width <= 0 || height <= 0) return;
  glBindTexture(GL_TEXTURE_2D, found->second);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlRenderer::DestroyTexture(TextureId id) {
  auto found = impl_->overlayTextures.find(id);
  if (found == impl_->overlayTextures.end()) return;
  glDeleteTextures(1, &found->second);
  impl_->overlayTextures.erase(found);
}

void GlRenderer::Submit(TextureId texture, const OverlayVertex* vertices, std::size_t count) {
  if (!vertices || count == 0) return;
  auto& batches = impl_->overlayBatches;
  std::size_t first = impl_->overlayVertices.size();
  impl_->overlayVertices.insert(impl_->overlayVertices.end(), vertices, vertices + count);
  if (!batches.empty() && batches.back().texture == texture &&
      batches.back().first + batches.back().count == first)
    batches.back().count += count;
  else
    batches.push_back({texture, first, count});
}

}  // namespace engine
