// The inside of GlRenderer, shared by its source files (context and events in GlRenderer.cpp,
// the 3D frame in GlFrame.cpp). Not for use outside the renderer.
#pragma once

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"
#include "engine/render/StaticBatches.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

class Camera;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

// A framebuffer with colour and depth. The colour is a texture when the post pass samples it.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  bool colorIsTexture = false;
  GLenum format = 0;
};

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

// One light of this frame as the mesh shader takes it.
struct FrameLight {
  const Light* light = nullptr;
  Vector4 pos, dir, color;
  Vector2 cone;
  float range = 1;
};

// An opaque or transparent renderer of this frame, or a static batch (model: identity).
struct DrawItem {
  MeshRenderer* renderer = nullptr;
  const StaticBatch* batch = nullptr;
  Matrix4 model{1};
  Vector3 centre{0};
  float radius = 0;
  float depth = 0;  // along the camera's forward
};

// A light's shadow map (or six of them) in the atlas.
struct ShadowView {
  int light = -1;  // index into the frame's lights
  bool point = false;
  Matrix4 viewProj[6];  // one per face (a spot light uses the first)
  int faces = 1;
  int tileX = 0, tileY = 0;  // atlas texels of the first face; faces of a point light: 3 x 2
  int size = 0;              // texels along a face's side
};

struct MeshProgram {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMat = -1, objScale = -1, color = -1, emission = -1, albedo = -1,
        normalMap = -1, cookies = -1, shadowAtlas = -1, surface = -1, axes = -1, ambient = -1, cameraPos = -1,
        lightCount = -1, projectedCount = -1, pointShadowedCount = -1, lightPos = -1, lightDir = -1,
        lightColor = -1, lightCone = -1, projMatrix = -1, projShadow = -1, projParams = -1, pointShadow = -1,
        pointParams = -1, atlasTexel = -1, fogMode = -1, fogColor = -1, fogParams = -1, encode = -1,
        viewport = -1;
};

struct GlRenderer::Impl {
  // Context: exactly one of the two.
  SDL_Window* window = nullptr;
  SDL_GLContext sdlContext = nullptr;
  EGLDisplay eglDisplay = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  ShaderDialect dialect = ShaderDialect::Glsl330;

  int width = 0, height = 0;
  // The mesh program without and with the code of shadows and cookies (see Shaders.cpp), for
  // single objects, then for static batches.
  MeshProgram meshPrograms[4];
  MeshShaderOptions meshOptions{0, false};  // what is built into them
  MeshShaderOptions meshFailed{0, false};   // what last failed to build, not tried again
  StaticBatches batches;
  GLuint spriteProgram = 0, overlayProgram = 0, depthProgram = 0, postProgram = 0;
  GLint depthMvp = -1;
  std::map<PrimitiveType, GpuMesh> meshes;
  GLuint spriteVao = 0, spriteVbo = 0, overlayVao = 0, overlayVbo = 0, emptyVao = 0;
  GLuint whiteTexture = 0, flatNormalTexture = 0, dummyShadow = 0;
  Target final, scaled, hdr;
  bool floatTargets = true;
  // Textures by use and name ("a:plaster", "n:plaster", "c:torch").
  std::unordered_map<std::string, GLuint> textures;
  // Shadows: one depth atlas holding every shadow map of the frame.
  GLuint shadowFbo = 0, shadowAtlas = 0;
  int atlasWidth = 0, atlasHeight = 0;
  // Cookies: 2 x 2 tiles of one texture, by name.
  GLuint cookieAtlas = 0;
  std::vector<std::string> cookieTiles;
  unsigned disabledFeatures = 0;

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

  bool Init(std::string& error);
  void Shutdown();
  void Resize(int w, int h) {
    width = std::max(1, w);
    height = std::max(1, h);
    Screen::SetSize(width, height);
  }

  // GlFrame.cpp
  bool InitFrame(std::string& error);
  // The four mesh programs built for a quality level; false and the old ones kept on failure.
  bool BuildMeshPrograms(const MeshShaderOptions& options, std::string& error);
  void ShutdownFrame();
  void DrawFrame();
  // This frame's opaque and transparent draws (single renderers and static batches).
  void Gather(const Camera& camera, const Matrix4& viewProj, std::vector<DrawItem>& casters,
              std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent);
  GLuint Texture(const std::string& name, TextureUse use);
  int CookieTile(const std::string& name);
  // `encode`: 0 linear for the post pass, 1 display colour, 2 finished as the post pass would.
  void DrawScene(const Camera& camera, const RenderQuality& quality, int encode, const Target& target,
                 const std::vector<DrawItem>& casters, const std::vector<DrawItem>& opaque,
                 const std::vector<DrawItem>& transparent);
  std::vector<ShadowView> DrawShadows(const Camera& camera, const RenderQuality& quality,
                                      const std::vector<FrameLight>& lights,
                                      const std::vector<DrawItem>& casters);
  void DrawParticles(const Camera& camera, bool linear);
  // Binds the item's vertices (its batch's or its mesh's) and draws them; the caller has set
  // the program and its uniforms.
  void DrawGeometry(const DrawItem& item);
  // The camera's finish: of the high-range scene, or with `background` of that colour behind a
  // scene that finished itself.
  void DrawPost(const RenderQuality& quality, const Color* background, const Target& target);
  void SetFinish(GLuint program, const RenderQuality& quality);
  void DrawOverlay();
};

GLuint CompileProgram(const ShaderProgramSource& source, std::string& error);
void MakeTarget(Target& t, int width, int height, GLenum colorFormat = GL_RGBA8, bool colorTexture = false);
void FreeTarget(Target& t);

}  // namespace engine
