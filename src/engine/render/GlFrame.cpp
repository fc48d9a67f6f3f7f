// The 3D frame of GlRenderer: textures, shadow maps, the lit scene and the post pass.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/GlRendererImpl.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Draws one frame with OpenGL, from the visible objects to the finished window image. InitFrame
// must have run first, since it makes the programs and textures the rest uses. DrawFrame then
// leads: Gather sorts what is drawn, DrawScene picks lights, has DrawShadows fill the shadow atlas
// and shades the items, DrawPost finishes the picture and DrawOverlay goes on top. The passes
// share GL state, the programs, the render targets and stats, and several leave state changed, so
// each pass sets up what it depends on. Colours are worked on in linear light until the finish.
constexpr int kCookieTile = 256;
// The near plane of spot and point shadow projections alike. Both keep their far plane at twice
// this or more, so near and far never meet and the depth formulas never divide by zero.
constexpr float kShadowNear = 0.05f;

float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
// Alpha is dropped because it is coverage and not light; callers that need it pass it on
// unconverted.
Vector3 Linear(const Color& c) {
  return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

// The radius of a sphere around the mesh's origin that holds the whole unscaled mesh.
float BoundingRadius(PrimitiveType type) {
  // The values are rounded up, so that rounding cannot cull a mesh that is just in view. 0.8661 is
  // a hair over sqrt(0.75), half the diagonal of a unit cube. A mesh with other dimensions needs
  // its number changed here, or it will vanish at the edges of the screen.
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

// Returns the shader object even when compiling failed, so CompileProgram can attach and delete it
// the same way in either case. The error text is the sign of failure.
GLuint CompileShader(GLenum kind, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  // Keeps the first message: with both shaders broken, the vertex shader's log is the one
  // reported.
  if (!ok && error.empty()) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader did not compile: " + log;
  }
  return shader;
}

// The matrix serves both for drawing a spot light's shadow map and for looking up its cookie, so
// the two line up. The angle is clamped because the tangent of half the angle grows without bound
// towards 180 degrees.
Matrix4 SpotViewProj(const Light& light) {
  const Vector3 p = light.transform.Position();
  const Vector3 f = glm::normalize(light.transform.Forward());
  Vector3 up = light.transform.Up();
  // An up vector nearly parallel to the view direction would make lookAt's cross product vanish
  // and the matrix useless, so another axis takes over.
  if (std::abs(glm::dot(up, f)) > 0.99f) up = {1, 0, 0};
  const float fov = glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f));
  const float range = std::max(light.range, kShadowNear * 2);
  return glm::perspectiveLH_NO(fov, 1.0f, kShadowNear, range) * glm::lookAtLH(p, p + f, up);
}

// A point light's six faces: forward, right and up of each, matched by the mesh shader.
struct Face {
  // The three vectors are unit length and at right angles to each other, which lets FaceViewProj
  // use them directly as the rows of a view matrix.
  Vector3 forward, right, up;
};
// The order decides where a face lies in the light's 3 x 2 block of the atlas: column f % 3, row f
// / 3. Changing it here alone would make lookups read the wrong face.
constexpr Face kFaces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                            {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                            {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};

// Depth of a point light's face: ndc z = a + b / distance along the face.
Vector2 PointDepth(float range) {
  // Solves for -1 at the near plane and 1 at the far plane. With range 10, a is 1.01005 and b is
  // -0.1005: at distance 0.05 that gives 1.01005 - 2.01005 = -1, and at 10 it gives 1.01005 -
  // 0.01005 = 1.
  const float n = kShadowNear, f = std::max(range, n * 2);
  return {(f + n) / (f - n), -2 * f * n / (f - n)};
}

Matrix4 FaceViewProj(const Vector3& p, const Face& face, float range) {
  // Builds view and projection in one step. A face spans 90 degrees, whose half-angle has tangent
  // 1, so right and up need no scaling. Clip w is the distance along the face, and the division by
  // it turns row 2 into a + b / distance, the same formula DrawScene hands to the shader through
  // PointDepth.
  const Vector2 ab = PointDepth(range);
  Matrix4 m(0);
  auto row = [&](int r, const Vector3& axis, float scale, float offset) {
    // glm stores columns first, so m[column][row] fills one row across the four columns. The last
    // column moves the light's position to the origin.
    m[0][r] = axis.x * scale;
    m[1][r] = axis.y * scale;
    m[2][r] = axis.z * scale;
    m[3][r] = -glm::dot(axis, p) * scale + offset;
  };
  row(0, face.right, 1, 0);
  row(1, face.up, 1, 0);
  row(2, face.forward, ab.x, ab.y);
  row(3, face.forward, 1, 0);
  return m;
}

// Tests a bounding sphere against the cone. It may let through a sphere that just misses, which
// costs a draw, but a sphere that touches the cone within range must not be refused.
bool InSpotCone(const Light& light, const Vector3& centre, float radius) {
  const Vector3 p = light.transform.Position();
  const Vector3 v = centre - p;
  const float dist = glm::length(v);
  if (dist >= light.range + radius) return false;
  // The light is inside the sphere, so some of the object may lie in any direction. Returning here
  // also avoids dividing by a distance of zero.
  if (dist <= radius) return true;
  const float half = glm::radians(std::clamp(light.spotAngle, 1.0f, 170.0f)) * 0.5f;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN;
  // the clamp prevents that.
  const float angle =
      std::acos(std::clamp(glm::dot(v / dist, glm::normalize(light.transform.Forward())), -1.0f, 1.0f));
  // asin(radius / dist) is the angle the sphere takes up as seen from the light. With a 60 degree
  // spot, a sphere of radius 1 at distance 2 covers 30 degrees to each side: centred 45 degrees
  // off the axis it reaches in to 15, which is under the half-angle of 30, so it counts.
  return angle - std::asin(std::min(1.0f, radius / dist)) < half;
}

// The six planes of a view-projection's frustum (normals inward), for culling bounding spheres.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& m) {
    // Gathers the rows of the column-major matrix. A point is inside when -w <= x, y, z <= w in
    // clip space, and each of these six conditions is a sum or difference of two rows.
    const Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    // Scales each plane to a unit normal, so that Sees gets distances in world units and can
    // compare them with a radius.
    for (auto& p : planes) p /= glm::length(Vector3(p));
  }
  // A sphere is refused when it lies wholly behind one plane. One near a corner can pass although
  // it is outside, which costs a needless draw but loses nothing visible.
  bool Sees(const Vector3& centre, float radius) const {
    for (const auto& p : planes)
      if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

// Clamping the point to the box gives the box's nearest point, which is the point itself when it
// lies inside. Comparing squares saves the root.
bool ReachesBox(const Vector3& p, float range, const Vector3& lo, const Vector3& hi) {
  const Vector3 d = p - glm::clamp(p, lo, hi);
  return glm::dot(d, d) < range * range;
}

// The outer box refuses most far lights cheaply before the members are looked at. memberBoxes
// holds pairs, low corner then high corner, hence the step of two; a batch with no member boxes is
// reached by nothing.
bool ReachesBoxes(const Vector3& p, float range, const StaticBatch& batch) {
  if (!ReachesBox(p, range, batch.lo, batch.hi)) return false;
  for (std::size_t i = 0; i + 1 < batch.memberBoxes.size(); i += 2)
    if (ReachesBox(p, range, batch.memberBoxes[i], batch.memberBoxes[i + 1])) return true;
  return false;
}

// The sides of a 90 degree face lie at 45 degrees, so a sphere touches one when its sideways
// offset exceeds the forward distance by no more than radius times sqrt(2); 1.415 is that, rounded
// up. With radius 1, an offset of 3 at distance 2 passes, as 3 <= 3.415. v is relative to the
// light.
bool InFace(const Vector3& v, float radius, const Face& face) {
  const float along = glm::dot(v, face.forward) + radius * 1.415f;
  return along > 0 && std::abs(glm::dot(v, face.right)) <= along && std::abs(glm::dot(v, face.up)) <= along;
}

// Every mesh renderer that draws this frame: the one place that lists them.
std::vector<MeshRenderer*> DrawableMeshes() {
  std::vector<MeshRenderer*> out;
  for (Renderer* r : Renderer::AllEnabled()) {
    auto* mr = dynamic_cast<MeshRenderer*>(r);
    // Renderers without materials must be left out here, because Gather and DrawScene take
    // materials.front() without asking again.
    if (!mr || mr->IsDestroying() || !mr->IsActiveAndEnabled() || mr->materials.empty()) continue;
    out.push_back(mr);
  }
  return out;
}

}  // namespace

// Adds to error only when it is still empty, so a caller can build several programs in a row and
// check once at the end for the first failure. A program name is returned even after a failure,
// and the caller has to delete it.
GLuint CompileProgram(const ShaderProgramSource& source, std::string& error) {
  std::string why;
  GLuint v = CompileShader(GL_VERTEX_SHADER, source.vertex, why);
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, source.fragment, why);
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A shader that failed to compile also makes the link fail, so the compile log is kept as the
  // more useful message.
  if (!ok && why.empty()) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    why = std::string("did not link: ") + log;
  }
  if (!why.empty() && error.empty()) error = "the " + source.name + " program: " + why;
  return program;
}

// Cheap to call each frame: a target that already has the right size, format and kind is left as
// it is. The framebuffer is bound only when it is rebuilt, so callers must bind it themselves.
void MakeTarget(Target& t, int width, int height, GLenum colorFormat, bool colorTexture) {
  if (t.fbo && t.width == width && t.height == height && t.format == colorFormat &&
      t.colorIsTexture == colorTexture)
    return;
  FreeTarget(t);
  t.width = width;
  t.height = height;
  t.format = colorFormat;
  t.colorIsTexture = colorTexture;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  if (colorTexture) {
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colorFormat), width, height, 0, GL_RGBA,
                 colorFormat == GL_RGBA16F ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete. Linear filtering also lets the post pass stretch a smaller scene over the
    // window.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  } else {
    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  }
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

// Does nothing for a target that was never made, and clears the record afterwards, so calling it
// twice does no harm. The kind of colour attachment must be read before that reset, since textures
// and renderbuffers have separate delete calls.
void FreeTarget(Target& t) {
  if (!t.fbo) return;
  glDeleteFramebuffers(1, &t.fbo);
  if (t.colorIsTexture)
    glDeleteTextures(1, &t.color);
  else
    glDeleteRenderbuffers(1, &t.color);
  glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

// ---- Programs and fixed textures ----------------------------------------------------------------

namespace {

// Point shadows need both a count and a map size above zero, the same conditions under which
// DrawShadows makes point maps.
MeshShaderOptions ShaderOptionsOf(const RenderQuality& quality) {
  return {quality.shadowTaps, quality.pointShadows > 0 && quality.pointShadowSize > 0};
}

}  // namespace

// Builds the four programs on the side and swaps them in when each has linked, so a failed build
// leaves the working programs and meshOptions untouched. error must be empty on entry, because any
// text in it counts as a failure.
bool GlRenderer::Impl::BuildMeshPrograms(const MeshShaderOptions& options, std::string& error) {
  const auto sources = ShaderSources(dialect, options);
  auto find = [&](const char* name) -> const ShaderProgramSource& {
    // The result is used without a check for the end, so each name asked for must be among those
    // ShaderSources returns.
    return *std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.name == name; });
  };
  // DrawScene picks by index: 2 is added for a batch and 1 for an object reached by a light with a
  // projector or point shadow. The order here must match.
  const char* names[4] = {"mesh", "mesh_shadowed", "mesh_batched", "mesh_batched_shadowed"};
  MeshProgram built[4];
  for (int i = 0; i < 4; ++i) built[i].id = CompileProgram(find(names[i]), error);
  if (!error.empty()) {
    for (const MeshProgram& mesh : built) glDeleteProgram(mesh.id);
    return false;
  }
  for (const MeshProgram& mesh : meshPrograms)
    if (mesh.id) glDeleteProgram(mesh.id);
  meshOptions = options;
  for (int i = 0; i < 4; ++i) {
    MeshProgram& mesh = meshPrograms[i];
    mesh = built[i];
    // A uniform that one variant does not have gives -1, and GL silently ignores writes to -1.
    // That is why the variants can share one struct and one set of calls.
    auto loc = [&](const char* name) { return glGetUniformLocation(mesh.id, name); };
    mesh.model = loc("uModel");
    mesh.viewProj = loc("uViewProj");
    mesh.normalMat = loc("uNormalMat");
    mesh.objScale = loc("uObjScale");
    mesh.color = loc("uColor");
    mesh.emission = loc("uEmission");
    mesh.albedo = loc("uAlbedo");
    mesh.normalMap = loc("uNormalMap");
    mesh.cookies = loc("uCookies");
    mesh.shadowAtlas = loc("uShadowAtlas");
    mesh.surface = loc("uSurface");
    mesh.axes = loc("uAxes");
    mesh.ambient = loc("uAmbient");
    mesh.cameraPos = loc("uCameraPos");
    mesh.lightCount = loc("uLightCount");
    mesh.projectedCount = loc("uProjectedCount");
    mesh.pointShadowedCount = loc("uPointShadowedCount");
    mesh.lightPos = loc("uLightPos");
    mesh.lightDir = loc("uLightDir");
    mesh.lightColor = loc("uLightColor");
    mesh.lightCone = loc("uLightCone");
    mesh.projMatrix = loc("uProjMatrix");
    mesh.projShadow = loc("uProjShadow");
    mesh.projParams = loc("uProjParams");
    mesh.pointShadow = loc("uPointShadow");
    mesh.pointParams = loc("uPointParams");
    mesh.atlasTexel = loc("uAtlasTexel");
    mesh.fogMode = loc("uFogMode");
    mesh.fogColor = loc("uFogColor");
    mesh.fogParams = loc("uFogParams");
    mesh.encode = loc("uEncode");
    mesh.viewport = loc("uViewport");
    // glUniform writes to the program in use, so it has to be selected first. The units set here,
    // 0 to 3, are the ones DrawScene binds its textures to; they stay with the program and need no
    // setting per frame.
    glUseProgram(mesh.id);
    glUniform1i(mesh.albedo, 0);
    glUniform1i(mesh.normalMap, 1);
    glUniform1i(mesh.cookies, 2);
    glUniform1i(mesh.shadowAtlas, 3);
  }
  return true;
}

// Fails as soon as one program does not build, before any texture is made. The || matters:
// BuildMeshPrograms is not called when error already holds text.
bool GlRenderer::Impl::InitFrame(std::string& error) {
  const auto sources = ShaderSources(dialect);
  auto find = [&](const char* name) -> const ShaderProgramSource& {
    return *std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.name == name; });
  };
  spriteProgram = CompileProgram(find("sprite"), error);
  overlayProgram = CompileProgram(find("overlay"), error);
  depthProgram = CompileProgram(find("depth"), error);
  postProgram = CompileProgram(find("post"), error);
  if (!error.empty() || !BuildMeshPrograms(ShaderOptionsOf(QualitySettings::Render()), error)) return false;
  depthMvp = glGetUniformLocation(depthProgram, "uMvp");

  // OpenGL ES can render to floating-point colour only with one of these extensions. Without them
  // DrawFrame falls back to an 8-bit target for the linear scene.
  floatTargets = epoxy_is_desktop_gl() || epoxy_has_gl_extension("GL_EXT_color_buffer_float") ||
                 epoxy_has_gl_extension("GL_EXT_color_buffer_half_float");
  // A core profile refuses to draw with no vertex array bound, even when the shader reads no
  // attributes, as in DrawPost.
  glGenVertexArrays(1, &emptyVao);

  const std::uint8_t flat[4] = {128, 128, 255, 128};
  // The fallback for materials without a usable normal map. DrawScene compares against this
  // texture's name to switch normal mapping off for an object.
  glGenTextures(1, &flatNormalTexture);
  glBindTexture(GL_TEXTURE_2D, flatNormalTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, flat);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // A shadow sampler must always see a depth texture that compares, even with no shadows.
  auto depthTexture = [](GLuint& tex, int w, int h) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of the depth test instead of the depth, and
    // linear filtering can then blend the results of neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  };
  depthTexture(dummyShadow, 1, 1);
  glGenFramebuffers(1, &shadowFbo);

  glGenTextures(1, &cookieAtlas);
  glBindTexture(GL_TEXTURE_2D, cookieAtlas);
  // Four tiles in a 2 x 2 square at four bytes a texel: 256 x 256 x 16 equals 512 x 512 x 4, which
  // is 1048576 bytes.
  std::vector<std::uint8_t> white(static_cast<std::size_t>(kCookieTile) * kCookieTile * 16, 255);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCookieTile * 2, kCookieTile * 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               white.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

// The texture map can hold the shared fallback textures under many names, so those are skipped in
// the loop. The flat normal is deleted once just after it; the white texture is not deleted here.
void GlRenderer::Impl::ShutdownFrame() {
  batches.Clear();
  for (auto& [key, tex] : textures)
    if (tex != whiteTexture && tex != flatNormalTexture) glDeleteTextures(1, &tex);
  textures.clear();
  for (GLuint* tex : {&flatNormalTexture, &dummyShadow, &shadowAtlas, &cookieAtlas})
    if (*tex) glDeleteTextures(1, tex);
  if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
  if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
  for (const MeshProgram& mesh : meshPrograms)
    if (mesh.id) glDeleteProgram(mesh.id);
  for (GLuint program : {spriteProgram, overlayProgram, depthProgram, postProgram})
    if (program) glDeleteProgram(program);
}

GLuint GlRenderer::Impl::Texture(const std::string& name, TextureUse use) {
  const GLuint fallback = use == TextureUse::Normal ? flatNormalTexture : whiteTexture;
  if (name.empty()) return fallback;
  // The prefix keeps the two uses of one image apart, because they are uploaded in different
  // formats: albedo is decoded from sRGB, a normal map is read as plain numbers.
  const std::string key = (use == TextureUse::Normal ? "n:" : "a:") + name;
  if (auto found = textures.find(key); found != textures.end()) return found->second;
  GLuint tex = fallback;
  if (auto image = TextureLibrary::Get(name, use); image && image->width > 0) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Albedo is display colour: the sampler decodes it to linear light.
    glTexImage2D(GL_TEXTURE_2D, 0, use == TextureUse::Normal ? GL_RGBA8 : GL_SRGB8_ALPHA8, image->width,
                 image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  // The fallback is stored too when an image cannot be had, so a missing file is looked up once
  // and not for each object in each frame.
  textures[key] = tex;
  return tex;
}

// Returns the tile's index in the atlas, 0 to 3, or -1 for no cookie. A name keeps its tile once
// it has one, so the upload happens on first use.
int GlRenderer::Impl::CookieTile(const std::string& name) {
  if (name.empty()) return -1;
  auto found = std::find(cookieTiles.begin(), cookieTiles.end(), name);
  if (found != cookieTiles.end()) return static_cast<int>(found - cookieTiles.begin());
  if (cookieTiles.size() >= 4) {
    static bool said = false;
    if (!said) Log("render: more than 4 light cookies in use; \"" + name + "\" is left out");
    said = true;
    return -1;
  }
  auto image = TextureLibrary::Get(name, TextureUse::Cookie);
  if (!image || image->width <= 0) return -1;
  // Any size of image fills its tile (nearest texel).
  std::vector<std::uint8_t> tile(static_cast<std::size_t>(kCookieTile) * kCookieTile * 4);
  for (int y = 0; y < kCookieTile; ++y)
    for (int x = 0; x < kCookieTile; ++x) {
      // Scales down to whole source texels. With an image 64 wide, x = 255 gives 255 * 64 / 256 =
      // 63, the last column, so the index stays inside the image.
      const int sx = x * image->width / kCookieTile, sy = y * image->height / kCookieTile;
      std::copy_n(&image->rgba[(static_cast<std::size_t>(sy) * image->width + sx) * 4], 4,
                  &tile[(static_cast<std::size_t>(y) * kCookieTile + x) * 4]);
    }
  // The name is added only after the image has loaded, so a failed load uses up no tile. Index 2
  // goes to (0, 256) and index 3 to (256, 256).
  const int index = static_cast<int>(cookieTiles.size());
  cookieTiles.push_back(name);
  glBindTexture(GL_TEXTURE_2D, cookieAtlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, (index % 2) * kCookieTile, (index / 2) * kCookieTile, kCookieTile,
                  kCookieTile, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
  return index;
}

// ---- The frame -----------------------------------------------------------------------------------

void GlRenderer::Impl::DrawFrame() {
  // The counters start again each frame; the passes below add to them.
  stats = {};
  const RenderQuality& quality = QualitySettings::Render();
  // Options that have failed once are remembered in meshFailed, otherwise a broken shader would be
  // compiled and logged again in each frame.
  if (const MeshShaderOptions wanted = ShaderOptionsOf(quality);
      wanted != meshOptions && wanted != meshFailed) {
    // The level's shadow filter and shadow runs are built into the mesh programs; on failure
    // the old ones stay, and point lights cast no shadow while the programs lack their run.
    std::string error;
    if (!BuildMeshPrograms(wanted, error)) {
      Log("renderer: kept the mesh programs of the last quality level: " + error);
      meshFailed = wanted;
    }
  }
  const bool post = quality.postProcess && !(disabledFeatures & kPostProcess);
  MakeTarget(final, width, height);
  // The scene may be drawn smaller than the window but not larger. At least one pixel each way is
  // kept, since a target of size zero is not valid. A width of 1280 at scale 0.5 gives 640.
  const float scale = std::clamp(quality.renderScale, 0.1f, 1.0f);
  const int sw = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(height * scale)));

  // Falls back to the first usable camera when there is no main one. With none at all, the frame
  // is the background and the overlay.
  Camera* camera = Camera::Main();
  if (!camera)
    for (Camera* c : Camera::AllCameras())
      if (c->IsActiveAndEnabled() && !c->IsDestroying()) {
        camera = c;
        break;
      }

  std::vector<DrawItem> casters, opaque, transparent;
  if (camera)
    Gather(*camera, camera->ProjectionMatrix() * camera->ViewMatrix(), casters, opaque, transparent);
  bool particles = false;
  for (ParticleSystem* ps : ParticleSystem::AllEnabled())
    particles = particles || (!ps->IsDestroying() && ps->IsActiveAndEnabled() && !ps->Particles().empty());
  // With nothing to blend, the scene's own shader finishes each pixel and the background is
  // finished behind it: no high-range target and no full-screen pass over it. Blending must
  // happen in linear light, so a frame with anything transparent takes the post pass.
  // A scaled view folds too: it is finished at its own size and then stretched over the window.
  const bool fold = post && transparent.empty() && !particles;
  const bool hdrPass = post && !fold;

  const Color bg = RenderSettings::Current().background;
  const Target* scene = &final;
  if (hdrPass) {
    MakeTarget(hdr, sw, sh, floatTargets ? GL_RGBA16F : GL_RGBA8, true);
    scene = &hdr;
  } else if (sw != width || sh != height) {
    MakeTarget(scaled, sw, sh);
    scene = &scaled;
  }
  // The post pass expects linear light, so the background is converted for it. When the scene goes
  // straight to its target, the colour is cleared as given; in a folded frame DrawPost paints over
  // it afterwards.
  const Vector3 clear = hdrPass ? Linear(bg) : Vector3(bg.r, bg.g, bg.b);
  glBindFramebuffer(GL_FRAMEBUFFER, scene->fbo);
  glViewport(0, 0, scene->width, scene->height);
  // glClear obeys the depth mask, so depth writing must be on or the old depth would remain.
  glDepthMask(GL_TRUE);
  glClearColor(clear.x, clear.y, clear.z, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Tells the mesh shader how far to take its output: 0 leaves linear light for the post pass, 2
  // applies the whole finish in place using the values from SetFinish, and 1 is for frames without
  // post-processing.
  const int encode = fold ? 2 : hdrPass ? 0 : 1;
  if (camera) DrawScene(*camera, quality, encode, *scene, casters, opaque, transparent);

  // Runs after the scene because it relies on the scene's depth to fill just the pixels nothing
  // has covered.
  if (fold) DrawPost(quality, &bg, *scene);
  if (hdrPass) {
    DrawPost(quality, nullptr, final);
  } else if (scene != &final) {
    // Stretches the smaller picture over the window. Colour alone is copied, as GL does not allow
    // linear filtering of depth in a blit.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final.fbo);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  stats.postProcess = post;
  // The overlay is drawn last and at window size, so it stays sharp when the scene is scaled down,
  // and the finish does not touch it.
  glBindFramebuffer(GL_FRAMEBUFFER, final.fbo);
  DrawOverlay();
}

// What is drawn: opaque near to far (the nearest hide the most), transparent far to near.
// Shadow casters are every opaque renderer, seen or not: what is out of view can still throw a
// shadow into it. What stands still is drawn in static batches.
void GlRenderer::Impl::Gather(const Camera& camera, const Matrix4& viewProj, std::vector<DrawItem>& casters,
                              std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent) {
  const Frustum frustum(viewProj);
  const Vector3 cameraPos = camera.transform.Position();
  const Vector3 forward = camera.transform.Forward();
  // An item becomes a caster before the view test, so objects off screen still reach DrawShadows.
  // Transparent items cast no shadow.
  auto place = [&](const DrawItem& item, bool solid) {
    if (solid) casters.push_back(item);
    if (frustum.Sees(item.centre, item.radius)) (solid ? opaque : transparent).push_back(item);
  };
  // Update takes the full list and returns the renderers to draw one by one; the batches are added
  // in the second loop.
  for (MeshRenderer* mr : batches.Update(DrawableMeshes())) {
    DrawItem item;
    item.renderer = mr;
    item.model = mr->transform.LocalToWorld();
    item.centre = Vector3(item.model[3]);
    // The longest column of the matrix is the largest scale, so the sphere also holds a stretched
    // mesh. A cube scaled (1, 3, 2) gets 0.8661 * 3, about 2.6.
    item.radius = BoundingRadius(mr->mesh) *
                  std::max({glm::length(Vector3(item.model[0])), glm::length(Vector3(item.model[1])),
                            glm::length(Vector3(item.model[2]))});
    // Distance along the view direction and not straight-line distance, measured at the item's
    // centre. It serves only for sorting.
    item.depth = glm::dot(item.centre - cameraPos, forward);
    place(item, mr->materials.front().color.a >= 0.999f);
  }
  for (const StaticBatch* b : batches.Batches()) {
    // A batch item sets neither renderer nor model, so later code must test item.batch before it
    // uses item.renderer.
    DrawItem item;
    item.batch = b;
    item.centre = b->centre;
    item.radius = b->radius;
    item.depth = glm::dot(item.centre - cameraPos, forward);
    place(item, true);
  }
  stats.batchedObjects = batches.BatchedObjects();
  std::sort(opaque.begin(), opaque.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  std::sort(transparent.begin(), transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

void GlRenderer::Impl::DrawScene(const Camera& camera, const RenderQuality& quality, int encode,
                                 const Target& target, const std::vector<DrawItem>& casters,
                                 const std::vector<DrawItem>& opaque,
                                 const std::vector<DrawItem>& transparent) {
  const EnvironmentSettings& env = RenderSettings::Current();
  const Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  const Vector3 cameraPos = camera.transform.Position();

  // The lights that matter most to what the camera sees, up to the quality level's count.
  std::vector<Light*> enabled;
  for (Light* l : Light::AllEnabled())
    if (l->IsActiveAndEnabled() && !l->IsDestroying() && l->intensity > 0) enabled.push_back(l);
  // The upper bound matters for memory as well as speed: the per-object light arrays in draw have
  // kShaderMaxLights entries.
  const int limit = std::clamp(quality.pixelLights, 0, kShaderMaxLights);
  if (static_cast<int>(enabled.size()) > limit) {
    auto score = [&](const Light* l) {
      // Directional lights have no position that counts, so the very low score keeps them ahead of
      // the rest. Others are ranked by the distance from the camera to the edge of their range: a
      // light 15 away with range 14 scores 1 and beats one 12 away with range 10, which scores 2.
      if (l->type == LightType::Directional) return -1e30f;
      return glm::length(l->transform.Position() - cameraPos) - l->range;
    };
    std::stable_sort(enabled.begin(), enabled.end(), [&](Light* a, Light* b) { return score(a) < score(b); });
    enabled.resize(static_cast<std::size_t>(limit));
  }
  std::vector<FrameLight> lights;
  lights.reserve(enabled.size());
  for (Light* l : enabled) {
    FrameLight f;
    f.light = l;
    const Vector3 p = l->transform.Position();
    const Vector3 forward = glm::normalize(l->transform.Forward());
    const float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f)) * 0.5f;
    // The lower bound keeps 1 / range squared finite for a light whose range is zero.
    f.range = std::max(l->range, 1e-3f);
    f.pos = {p, static_cast<float>(static_cast<int>(l->type))};
    f.dir = {forward, 1 / (f.range * f.range)};
    const Vector3 c = Linear(l->color) * l->intensity;
    // The fourth number is the light's shadow slot: -1 for none, 0 and up for projectors, 4 and up
    // for point shadows. It starts as none and is filled in below.
    f.color = {c, -1};
    // The cosines of the outer edge and of an inner edge at 80 percent of it. A 60 degree spot
    // gives cos 30 = 0.866 and cos 24 = 0.914.
    f.cone = {std::cos(half), std::cos(half * 0.8f)};
    lights.push_back(f);
  }
  stats.lights = static_cast<int>(lights.size());

  // Shadow maps and cookies: spot lights take projector slots, point lights point slots.
  std::vector<ShadowView> views;
  // The views refer to lights by index, so the list must not be reordered or cut after this call.
  if (!(disabledFeatures & kShadows)) views = DrawShadows(camera, quality, lights, casters);
  Matrix4 projMatrix[kShaderProjectors];
  Vector4 projShadow[kShaderProjectors], projParams[kShaderProjectors], pointShadow[kShaderPointShadows],
      pointParams[kShaderPointShadows];
  int projectors = 0, points = 0;
  const float atlasW = static_cast<float>(std::max(1, atlasWidth)),
              atlasH = static_cast<float>(std::max(1, atlasHeight));
  const float radius = quality.shadowTaps > 4 ? 2.0f : 1.25f;
  for (std::size_t i = 0; i < lights.size(); ++i) {
    FrameLight& f = lights[i];
    const ShadowView* view = nullptr;
    for (const auto& v : views)
      if (v.light == static_cast<int>(i)) view = &v;
    const float filter = f.light->shadows == LightShadows::Hard ? 0.0f : radius;
    // When the mesh programs were built without point shadows, the light drops through to the spot
    // test below, fails it and stays lit without a shadow.
    if (view && view->point && points < kShaderPointShadows && meshOptions.pointShadows) {
      const Vector2 ab = PointDepth(f.range);
      // The block's rectangle in atlas coordinates from 0 to 1: three faces wide and two high.
      pointShadow[points] = {view->tileX / atlasW, view->tileY / atlasH, 3 * view->size / atlasW,
                             2 * view->size / atlasH};
      pointParams[points] = {ab.x, ab.y, 3.0f / static_cast<float>(view->size), filter};
      // Point slots start at 4 so that draw can tell them from projectors by a threshold of 3.5.
      // Allowing more than four projectors would break this numbering.
      f.color.w = static_cast<float>(4 + points++);
      continue;
    }
    if (f.light->type != LightType::Spot || projectors >= kShaderProjectors) continue;
    const int cookie = CookieTile(f.light->cookie);
    // A spot light with neither a shadow map nor a cookie needs no projector, which leaves the
    // slot for one that does.
    if (!view && cookie < 0) continue;
    // Moves clip coordinates from -1..1 to the 0..1 that textures and stored depth use. The scale
    // is applied first: -1 becomes -0.5 and then 0.
    const Matrix4 toUnit = glm::translate(Matrix4(1), Vector3(0.5f)) * glm::scale(Matrix4(1), Vector3(0.5f));
    projMatrix[projectors] = toUnit * (view ? view->viewProj[0] : SpotViewProj(*f.light));
    projShadow[projectors] =
        view ? Vector4(view->tileX / atlasW, view->tileY / atlasH, view->size / atlasW, view->size / atlasH)
             : Vector4(0);
    const float tanHalf = std::tan(glm::radians(std::clamp(f.light->spotAngle, 1.0f, 170.0f)) * 0.5f);
    // At distance d one texel of the map covers 2 * tanHalf * d / size, so this is one and a half
    // texels per unit of distance. A 90 degree spot with a 1024 map gives 3 / 1024, about 0.003.
    const float offset = view ? 3.0f * tanHalf / static_cast<float>(view->size) : 0.0f;
    projParams[projectors] = {static_cast<float>(cookie), offset, filter, 0};
    f.color.w = static_cast<float>(projectors++);
  }

  // DrawShadows may have left its own framebuffer and a tile's viewport in place, so both are set
  // again before drawing the scene.
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(0, 0, target.width, target.height);
  const Vector3 ambient = Linear(env.ambientLight);
  const int fogMode = !env.fog                              ? 0
                      : env.fogMode == FogMode::Linear      ? 1
                      : env.fogMode == FogMode::Exponential ? 2
                                                            : 3;
  const Vector3 fog = Linear(env.fogColor);
  // Uniforms of the whole frame, for both mesh programs.
  for (const MeshProgram& mesh : meshPrograms) {
    // Uniform values belong to a program, so the frame's values are written to each of them; after
    // that, draw can switch programs without sending them again.
    glUseProgram(mesh.id);
    glUniformMatrix4fv(mesh.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(mesh.ambient, ambient.x, ambient.y, ambient.z);
    glUniform3f(mesh.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
    glUniform1i(mesh.fogMode, fogMode);
    glUniform3f(mesh.fogColor, fog.x, fog.y, fog.z);
    glUniform3f(mesh.fogParams, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
    glUniform1i(mesh.encode, encode);
    glUniform2f(mesh.viewport, static_cast<float>(target.width), static_cast<float>(target.height));
    if (encode == 2) SetFinish(mesh.id, quality);
    if (projectors > 0) {
      glUniformMatrix4fv(mesh.projMatrix, projectors, GL_FALSE, &projMatrix[0][0][0]);
      glUniform4fv(mesh.projShadow, projectors, &projShadow[0][0]);
      glUniform4fv(mesh.projParams, projectors, &projParams[0][0]);
    }
    if (points > 0) {
      glUniform4fv(mesh.pointShadow, points, &pointShadow[0][0]);
      glUniform4fv(mesh.pointParams, points, &pointParams[0][0]);
    }
    glUniform2f(mesh.atlasTexel, 1 / atlasW, 1 / atlasH);
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, cookieAtlas);
  glActiveTexture(GL_TEXTURE3);
  // The mesh programs have a shadow sampler on this unit even when no light casts, so the small
  // comparing texture is bound in place of the atlas.
  glBindTexture(GL_TEXTURE_2D, views.empty() || !shadowAtlas ? dummyShadow : shadowAtlas);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Set again for each scene because the shadow, particle, post and overlay passes switch culling
  // off.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the world is left-handed, so outward-facing triangles turn clockwise on screen

  const bool normalMaps = quality.normalMaps && !(disabledFeatures & kNormalMaps);
  GLuint boundAlbedo = 0, boundNormal = 0, usedProgram = 0;
  auto draw = [&](const DrawItem& item) {
    // Each object is shaded only with the lights that can reach its bounds: those with a
    // projector first, then those with point shadows, then the rest (the shader's three runs).
    Vector4 objPos[kShaderMaxLights], objDir[kShaderMaxLights], objColor[kShaderMaxLights];
    Vector2 objCone[kShaderMaxLights];
    int reach = 0, runs[2] = {0, 0};
    for (int run = 0; run < 3; ++run)
      for (const FrameLight& f : lights) {
        // Reads the slot number back: -1 is an ordinary light, 0 to 3 a projector, 4 and up a
        // point shadow. Going through the list once per kind keeps each kind together in the
        // arrays, and the shader is told only the length of the first two runs.
        const int kind = f.color.w < -0.5f ? 2 : f.color.w < 3.5f ? 0 : 1;
        if (kind != run) continue;
        const bool directional = f.light->type == LightType::Directional;
        if (!directional && glm::distance(Vector3(f.pos), item.centre) >= f.range + item.radius) continue;
        // A batch's box is much tighter than its sphere, and its members' boxes tighter still:
        // a lamp in the next room stays out.
        if (!directional && item.batch && !ReachesBoxes(Vector3(f.pos), f.range, *item.batch)) continue;
        if (f.light->type == LightType::Spot && !InSpotCone(*f.light, item.centre, item.radius)) continue;
        objPos[reach] = f.pos;
        objDir[reach] = f.dir;
        objColor[reach] = f.color;
        objCone[reach] = f.cone;
        ++reach;
        if (run < 2) ++runs[run];
      }
    // The costlier shadowed program is used only for objects that such a light reaches. A batch
    // reached by one projector gets 2 + 1 = 3, an untouched single object gets 0.
    const MeshProgram& mesh = meshPrograms[(item.batch ? 2 : 0) + (runs[0] + runs[1] > 0 ? 1 : 0)];
    if (mesh.id != usedProgram) {
      glUseProgram(mesh.id);
      usedProgram = mesh.id;
    }
    glUniform1i(mesh.lightCount, reach);
    glUniform1i(mesh.projectedCount, runs[0]);
    glUniform1i(mesh.pointShadowedCount, runs[1]);
    if (reach > 0) {
      glUniform4fv(mesh.lightPos, reach, &objPos[0][0]);
      glUniform4fv(mesh.lightDir, reach, &objDir[0][0]);
      glUniform4fv(mesh.lightColor, reach, &objColor[0][0]);
      glUniform2fv(mesh.lightCone, reach, &objCone[0][0]);
    }
    GLsizei indexCount = 0;
    if (item.batch) {
      glBindVertexArray(item.batch->vao);
      indexCount = item.batch->indexCount;
      ++stats.batches;
    } else {
      const Matrix4& model = item.model;
      // The inverse transpose keeps normals at right angles to the surface when an object is
      // scaled unevenly; the model matrix itself would tilt them.
      const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
      const Vector3 scale{glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                          glm::length(Vector3(model[2]))};
      // The object's axes without their scale. The lower bound avoids dividing by zero for an axis
      // scaled to nothing.
      const glm::mat3 axes(Vector3(model[0]) / std::max(scale.x, 1e-6f),
                           Vector3(model[1]) / std::max(scale.y, 1e-6f),
                           Vector3(model[2]) / std::max(scale.z, 1e-6f));
      glUniformMatrix4fv(mesh.model, 1, GL_FALSE, &model[0][0]);
      glUniformMatrix3fv(mesh.normalMat, 1, GL_FALSE, &normalMat[0][0]);
      glUniformMatrix3fv(mesh.axes, 1, GL_FALSE, &axes[0][0]);
      glUniform3f(mesh.objScale, scale.x, scale.y, scale.z);
      const GpuMesh& gpu = meshes[item.renderer->mesh];
      glBindVertexArray(gpu.vao);
      indexCount = gpu.indexCount;
    }
    // Every material draws the whole mesh: the built-in meshes have a single part.
    const Material& m = item.batch ? item.batch->material : item.renderer->materials.front();
    const Vector3 color = Linear(m.color), e = Linear(m.EffectiveEmission());
    glUniform4f(mesh.color, color.x, color.y, color.z, m.color.a);
    glUniform3f(mesh.emission, e.x, e.y, e.z);
    const GLuint albedo = Texture(m.texture, TextureUse::Albedo);
    const GLuint normal = normalMaps ? Texture(m.normalMap, TextureUse::Normal) : flatNormalTexture;
    // A map that fell back to the flat texture, or a tile size of zero, turns normal mapping off
    // in the shader.
    const bool useNormal = normalMaps && normal != flatNormalTexture && m.tileSize > 0;
    glUniform4f(mesh.surface, std::clamp(m.roughness, 0.0f, 1.0f), std::clamp(m.metallic, 0.0f, 1.0f),
                std::max(m.tileSize, 0.0f), useNormal ? 1.0f : 0.0f);
    if (albedo != boundAlbedo) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, albedo);
      boundAlbedo = albedo;
    }
    if (useNormal && normal != boundNormal) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, normal);
      boundNormal = normal;
    }
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  };
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, flatNormalTexture);
  boundNormal = flatNormalTexture;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // The batches' depth first, so that what they hide is not lit: a batch holds near and far
  // things alike, and sorting whole batches leaves much drawn over (single objects sort well
  // enough by themselves). The depths are set a hair behind, so the lit pass passes its own
  // surfaces with its usual test and draws exactly what it would have drawn alone.
  if (std::any_of(opaque.begin(), opaque.end(), [](const DrawItem& i) { return i.batch != nullptr; })) {
    glUseProgram(depthProgram);
    // Recorded so that the first lit draw sees a different program and switches back to its own.
    usedProgram = depthProgram;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    for (const auto& item : opaque) {
      if (!item.batch) continue;
      const Matrix4 mvp = viewProj * item.model;
      glUniformMatrix4fv(depthMvp, 1, GL_FALSE, &mvp[0][0]);
      DrawGeometry(item);
      ++stats.depthDrawCalls;
    }
    // Offset and colour mask must be restored before the lit pass: with colours still masked
    // nothing would show, and the next clear would leave the old picture.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  for (const auto& item : opaque) draw(item);
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are still hidden by solid ones in front, but they write no depth, so one
    // does not cut out another behind it.
    glDepthMask(GL_FALSE);
    for (const auto& item : transparent) draw(item);
    glDepthMask(GL_TRUE);
  }
  glActiveTexture(GL_TEXTURE0);
  // Particles come after the solid items because they are tested against their depth. They are
  // given in linear light only when a post pass will follow.
  DrawParticles(camera, encode == 0);
  glBindVertexArray(0);
}

std::vector<ShadowView> GlRenderer::Impl::DrawShadows(const Camera& camera, const RenderQuality& quality,
                                                      const std::vector<FrameLight>& lights,
                                                      const std::vector<DrawItem>& casters) {
  std::vector<ShadowView> views;
  const Vector3 cameraPos = camera.transform.Position();
  // The casters nearest the camera first: a carried flashlight before anything else.
  std::vector<int> spots, points;
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const Light& l = *lights[i].light;
    if (l.shadows == LightShadows::None) continue;
    if (l.type == LightType::Spot) spots.push_back(static_cast<int>(i));
    if (l.type == LightType::Point) points.push_back(static_cast<int>(i));
  }
  auto nearest = [&](int a, int b) {
    return glm::distance(lights[a].light->transform.Position(), cameraPos) <
           glm::distance(lights[b].light->transform.Position(), cameraPos);
  };
  // When there are more casters than maps, the ones at the end of this order go without. Lights at
  // equal distance keep their order.
  std::stable_sort(spots.begin(), spots.end(), nearest);
  std::stable_sort(points.begin(), points.end(), nearest);
  // Maps are shrunk to fit this limit further down, and the size of 2048 is what counts if the
  // query leaves the variable alone.
  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const int spotCount =
      quality.spotShadowSize > 0
          ? std::min({quality.spotShadows, static_cast<int>(spots.size()), kShaderProjectors})
          : 0;
  const int pointCount =
      quality.pointShadowSize > 0
          ? std::min({quality.pointShadows, static_cast<int>(points.size()), kShaderPointShadows})
          : 0;
  // An empty result tells DrawScene to bind the small shadow texture. The atlas is kept for a
  // later frame.
  if (spotCount + pointCount == 0) return views;
  // Sizes are halved until a row fits the largest texture, so lights lose sharpness before they
  // lose their shadow. Four spot maps of 2048 need 8192; with a limit of 4096 they become 1024
  // each.
  int spotSize = quality.spotShadowSize, pointSize = quality.pointShadowSize;
  while (spotCount * spotSize > maxSize && spotSize > 64) spotSize /= 2;
  while (pointCount * 3 * pointSize > maxSize && pointSize > 32) pointSize /= 2;

  // The atlas: spot maps side by side along the bottom, the point lights' 3 x 2 blocks above.
  const int w = std::max(spotCount * spotSize, pointCount * 3 * pointSize);
  // Two spot maps of 1024 and one point light with faces of 512 give a width of max(2048, 1536) =
  // 2048 and a height of 1024 + 2 * 512 = 2048.
  const int h = (spotCount ? spotSize : 0) + (pointCount ? 2 * pointSize : 0);
  // The atlas is rebuilt only when the layout's size changes, for instance when a caster comes or
  // goes; otherwise its tiles are drawn over.
  if (!shadowAtlas || w != atlasWidth || h != atlasHeight) {
    if (shadowAtlas) glDeleteTextures(1, &shadowAtlas);
    glGenTextures(1, &shadowAtlas);
    glBindTexture(GL_TEXTURE_2D, shadowAtlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowAtlas, 0);
    // The framebuffer has depth and no colour, so drawing and reading colour are turned off; some
    // GL versions call it incomplete otherwise.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    atlasWidth = w;
    atlasHeight = h;
  }
  for (int s = 0; s < spotCount; ++s) {
    ShadowView v;
    v.light = spots[s];
    v.size = spotSize;
    v.tileX = s * spotSize;
    v.viewProj[0] = SpotViewProj(*lights[v.light].light);
    views.push_back(v);
  }
  for (int p = 0; p < pointCount; ++p) {
    ShadowView v;
    v.light = points[p];
    v.point = true;
    v.faces = 6;
    v.size = pointSize;
    v.tileX = p * 3 * pointSize;
    v.tileY = spotCount ? spotSize : 0;
    const Vector3 pos = lights[v.light].light->transform.Position();
    // Uses the light's bounded range from FrameLight, the same one DrawScene gives to PointDepth,
    // so stored and compared depths agree.
    for (int f = 0; f < 6; ++f) v.viewProj[f] = FaceViewProj(pos, kFaces[f], lights[v.light].range);
    views.push_back(v);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glUseProgram(depthProgram);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // thin walls must cast from either side
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the light, so that a lit surface does not shadow
  // itself through rounding.
  glPolygonOffset(1.5f, 4.0f);
  // glClear ignores the viewport. Without the scissor, clearing one tile would wipe the maps
  // already drawn into the others.
  glEnable(GL_SCISSOR_TEST);
  for (const ShadowView& v : views) {
    const Light& light = *lights[v.light].light;
    const Vector3 pos = light.transform.Position();
    for (int f = 0; f < v.faces; ++f) {
      // Face 4 goes to column 1, row 1 of the light's block. A spot light has a single tile and no
      // offset.
      const int x = v.tileX + (v.point ? (f % 3) * v.size : 0),
                y = v.tileY + (v.point ? (f / 3) * v.size : 0);
      glViewport(x, y, v.size, v.size);
      glScissor(x, y, v.size, v.size);
      glClear(GL_DEPTH_BUFFER_BIT);
      ++stats.shadowMaps;
      for (const DrawItem& item : casters) {
        if (v.point) {
          const Vector3 rel = item.centre - pos;
          // Each face draws only what its own pyramid can hold, so a small object usually goes
          // into one or two of the six maps.
          if (glm::length(rel) >= light.range + item.radius || !InFace(rel, item.radius, kFaces[f])) continue;
        } else if (!InSpotCone(light, item.centre, item.radius)) {
          continue;
        }
        const Matrix4 mvp = v.viewProj[f] * item.model;
        glUniformMatrix4fv(depthMvp, 1, GL_FALSE, &mvp[0][0]);
        DrawGeometry(item);
        ++stats.shadowDrawCalls;
      }
    }
  }
  // Left on, the scissor would cut the scene down to the last tile. Culling stays off here;
  // DrawScene turns it back on.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  return views;
}

// Sends geometry alone, for the shadow maps and the depth pass. The caller must have selected
// depthProgram and set its matrix. These calls count in stats.drawCalls as well as in the caller's
// own counter.
void GlRenderer::Impl::DrawGeometry(const DrawItem& item) {
  if (item.batch) {
    glBindVertexArray(item.batch->vao);
    glDrawElements(GL_TRIANGLES, item.batch->indexCount, GL_UNSIGNED_INT, nullptr);
  } else {
    const GpuMesh& gpu = meshes[item.renderer->mesh];
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  ++stats.drawCalls;
}

void GlRenderer::Impl::DrawParticles(const Camera& camera, bool linear) {
  sprites.clear();
  // Quads are spread along the camera's own axes, so they face the view from wherever it looks.
  const Vector3 right = camera.transform.Right(), up = camera.transform.Up();
  for (ParticleSystem* ps : ParticleSystem::AllEnabled()) {
    if (ps->IsDestroying() || !ps->IsActiveAndEnabled()) continue;
    const float half = ps->startSize * 0.5f;
    Color base = ps->startColor;
    if (linear) {
      const Vector3 l = Linear(base);
      base = {l.x, l.y, l.z, base.a};
    }
    for (const auto& p : ps->Particles()) {
      Color c = base;
      // A particle aged 1.5 of a lifetime of 2 keeps a quarter of its alpha.
      c.a *= 1 - p.age / p.lifetime;  // fade out over the particle's life
      const Vector3 r = right * half, u = up * half;
      // Two triangles that share the diagonal from the lower left to the upper right corner, six
      // vertices in all; the count in stats divides by that.
      SpriteVertex quad[6] = {{p.position - r - u, {0, 0}, c}, {p.position + r - u, {1, 0}, c},
                              {p.position + r + u, {1, 1}, c}, {p.position - r - u, {0, 0}, c},
                              {p.position + r + u, {1, 1}, c}, {p.position - r + u, {0, 1}, c}};
      sprites.insert(sprites.end(), std::begin(quad), std::end(quad));
    }
  }
  stats.particles = static_cast<int>(sprites.size() / 6);
  // Returns before any GL state is touched.
  if (sprites.empty()) return;
  const Matrix4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
  glUseProgram(spriteProgram);
  glUniformMatrix4fv(glGetUniformLocation(spriteProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Particles are hidden by what stands in front of them but write no depth, so they blend with
  // one another.
  glDepthMask(GL_FALSE);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  // Giving the buffer new storage each frame lets the driver avoid waiting for draws that still
  // read the old contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(SpriteVertex)),
               sprites.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
  ++stats.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Writes to the program in use, so the caller must select that program first. It serves the mesh
// programs in a folded frame as well as the post program, so objects and background get the same
// finish.
void GlRenderer::Impl::SetFinish(GLuint program, const RenderQuality& quality) {
  auto loc = [&](const char* name) { return glGetUniformLocation(program, name); };
  glUniform1f(loc("uExposure"), 0.8f);
  glUniform1i(loc("uToneMap"), quality.toneMapping ? 1 : 0);
  glUniform1f(loc("uVignette"), quality.vignette ? 0.55f : 0.0f);
  glUniform1f(loc("uGrain"), quality.filmGrain ? 0.035f : 0.0f);
  glUniform1f(loc("uPulse"), quality.damagePulse ? CameraEffects::DamagePulse() : 0.0f);
  // Taken from the window and not the render target, because a scaled scene is stretched to the
  // window's shape in the end.
  glUniform1f(loc("uAspect"), static_cast<float>(width) / static_cast<float>(std::max(1, height)));
  // The remainder stays between 0 and 996, which a float holds exactly however long the program
  // runs.
  glUniform1f(loc("uFrame"), static_cast<float>(Time::FrameCount() % 997));
}

// Works in two ways. With a background it fills the empty pixels of a scene already finished by
// its own shader; without one it reads the linear scene from hdr and finishes the whole picture,
// so hdr must have been drawn before.
void GlRenderer::Impl::DrawPost(const RenderQuality& quality, const Color* background, const Target& target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(0, 0, target.width, target.height);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(postProgram);
  SetFinish(postProgram, quality);
  auto loc = [&](const char* name) { return glGetUniformLocation(postProgram, name); };
  glUniform1i(loc("uScene"), 0);
  glUniform1i(loc("uSolid"), background ? 1 : 0);
  if (background) {
    // Only where nothing was drawn: at the far plane, where the depth was cleared.
    const Vector3 c = Linear(*background);
    glUniform3f(loc("uSolidColor"), c.x, c.y, c.z);
    glUniform1f(loc("uDepth"), 1.0f);
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is exactly 1 and so is the depth drawn here. GL_LESS would reject those
    // pixels and the background would not appear.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
  } else {
    glUniform1f(loc("uDepth"), 0.0f);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, hdr.color);
  }
  glBindVertexArray(emptyVao);
  // Three vertices and no buffers: the vertex shader has to place the triangle from the vertex
  // number.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
  // Depth writing and the usual test are put back, as the background case changed both.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
}

// Draws the collected overlay triangles into the framebuffer the caller has bound, in the order of
// the batches, so later ones cover earlier ones. The lists are emptied afterwards and have to be
// filled anew for the next frame.
void GlRenderer::Impl::DrawOverlay() {
  stats.overlayTriangles = static_cast<int>(overlayVertices.size() / 3);
  if (overlayVertices.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the window image stays opaque. Half-transparent over alpha 1
  // gives 0.5 + 1 * 0.5 = 1; with the colour factors it would be 0.25 + 0.5 = 0.75.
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
    // A batch whose texture is not known is drawn with the white one.
    glBindTexture(GL_TEXTURE_2D, found != overlayTextures.end() ? found->second : whiteTexture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  overlayVertices.clear();
  overlayBatches.clear();
}

}  // namespace engine
