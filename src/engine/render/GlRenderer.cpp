/*
 * Runs an OpenGL renderer on an SDL window or on a surfaceless EGL context, and links it to game
 * input and the 2D overlay. Both factories make a context current, run Impl::Init on it, size the
 * targets and hand the finished Impl to the constructor, which registers the renderer as overlay
 * backend. Overlay geometry gathers in Impl through Submit, RenderFrame calls DrawFrame and shows
 * the final target if there is a window, and the read-back methods take their pixels from that
 * same target. PumpEvents turns SDL events into InputFeed calls and does nothing offscreen. GL
 * calls here act on the current context, so the renderer's own must be current.
 */
#include "engine/render/GlRenderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/render/GlRendererImpl.h"
#include "engine/render/Primitives.h"

namespace engine {

namespace {

// Maps physical key positions, not typed characters, so a key keeps its KeyCode under another
// keyboard layout. The three ranges rely on both enums numbering their keys consecutively:
// SDL_SCANCODE_C lies 2 past SDL_SCANCODE_A and becomes KeyCode::A + 2. Keys without a mapping
// give KeyCode::None, which PumpEvents drops.
KeyCode FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    // SDL numbers 0 after 9, not before 1, so it falls outside the digit range above and needs its
    // own case.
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

// SDL counts left 1, middle 2, right 3, while the input layer gets left 0, right 1, middle 2, so
// subtracting one would swap right and middle. Extra buttons give -1, which PumpEvents skips.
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

// Needs a current context. On failure it fills error and returns false without cleaning up; both
// factories then call Shutdown themselves while the context is still current.
bool GlRenderer::Impl::Init(std::string& error) {
  const bool desktop = epoxy_is_desktop_gl();
  // epoxy packs the version as ten times major plus minor: 3.3 reads as 33 and passes, 3.1 reads
  // as 31 and is refused. ES has its own lower floor of 30, because ES 3.0 is the counterpart the
  // second shader dialect targets.
  if (desktop && epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
    return false;
  }
  if (!desktop && epoxy_gl_version() < 30) {
    error = "OpenGL ES 3.0 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
    return false;
  }
  dialect = desktop ? ShaderDialect::Glsl330 : ShaderDialect::GlslEs300;
  if (!InitFrame(error)) return false;

  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                             PrimitiveType::Cube, PrimitiveType::Plane, PrimitiveType::Quad}) {
    MeshData data = BuildPrimitive(type);
    GpuMesh& m = meshes[type];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    // The vertex array must be bound before the buffers and attributes below, since it records the
    // attribute layout and the index buffer binding. Drawing a mesh then needs just its vao and
    // indexCount.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Attribute slots 0, 1 and 2 carry position, normal and uv for meshes. The shaders' input
    // locations have to agree with these numbers and with the component counts.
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

  // Sprites get a layout but no data here; the buffer is left empty until vertices are uploaded.
  // Slot 1 holds uv and slot 2 a four-float colour, unlike the mesh layout, so the two kinds of
  // vertex array can't be swapped under one shader.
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
  // Overlay positions have two components where sprites have three; the other two slots match the
  // sprite layout.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                        reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
  // Unbinding keeps later buffer or attribute calls from altering the overlay vertex array by
  // accident.
  glBindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and this texture has a single level, so without
  // a plain filter it would be incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Deletes the GL objects while leaving the context itself to the caller, so it has to run before
// that context is destroyed. Overlay textures still registered are released here too, which means
// callers need not destroy each one before the renderer goes.
void GlRenderer::Impl::Shutdown() {
  for (auto& [type, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  meshes.clear();
  for (auto& [id, tex] : overlayTextures) glDeleteTextures(1, &tex);
  overlayTextures.clear();
  glDeleteTextures(1, &whiteTexture);
  glDeleteVertexArrays(1, &spriteVao);
  glDeleteBuffers(1, &spriteVbo);
  glDeleteVertexArrays(1, &overlayVao);
  glDeleteBuffers(1, &overlayVbo);
  ShutdownFrame();
  FreeTarget(final);
  FreeTarget(scaled);
  FreeTarget(hdr);
}

// ---- GlRenderer -------------------------------------------------------------------------------

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // The overlay gets a raw pointer and no ownership, so the destructor has to withdraw it.
  Overlay2D::SetBackend(this);
}

// Teardown runs in reverse order of creation: GL objects, then context, then window and video
// subsystem. A non-null window selects the SDL path; otherwise a valid EGL context selects the
// offscreen one.
GlRenderer::~GlRenderer() {
  Overlay2D::SetBackend(nullptr);
  if (!impl_) return;
  if (impl_->window) {
    // Another context may be current by now, and GL deletes by number in whichever context is
    // current, so this one is selected first.
    SDL_GL_MakeCurrent(impl_->window, impl_->sdlContext);
    impl_->Shutdown();
    SDL_GL_DeleteContext(impl_->sdlContext);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Only a full SDL_Quit lets go of SDL's session-bus connection.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  } else if (impl_->eglContext != EGL_NO_CONTEXT) {
    // Same reason as in the SDL path: the deletes must reach this renderer's context. It is
    // released again afterwards, because EGL defers destroying a context that is still current.
    eglMakeCurrent(impl_->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->eglContext);
    impl_->Shutdown();
    eglMakeCurrent(impl_->eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(impl_->eglDisplay, impl_->eglContext);
    // The display stays initialised: Mesa shares it across contexts, and terminating it while
    // another renderer of the process is alive would pull its context away.
  }
}

// Builds a renderer without any window system. Returns null on failure and writes the reason to
// error, which may be null. Each failure after the context exists undoes the earlier steps before
// returning.
std::unique_ptr<GlRenderer> GlRenderer::CreateOffscreen(int width, int height, std::string* error,
                                                        GlApi api) {
  std::string why;
  auto fail = [&](std::string reason) -> std::unique_ptr<GlRenderer> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  // Platform support is a client extension, so it is queried with EGL_NO_DISPLAY, before any
  // display exists.
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    return fail("EGL has no surfaceless platform");
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    return fail("EGL did not initialise");
  const bool es = api == GlApi::OpenGlEs3;
  // The bound API decides what kind of context eglCreateContext makes, so this must come before
  // it.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
    return fail(es ? "EGL has no OpenGL ES" : "EGL has no desktop OpenGL");
  // A surface type of 0 lifts EGL's default demand for window support, which a surfaceless display
  // may have no config for.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE,
                                  es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  // Stays 0 if no config matches; the context is then requested with EGL_NO_CONFIG_KHR, which
  // suffices because no EGL surface is ever attached here.
  EGLint configs = 0;
  eglChooseConfig(display, configAttribs, &config, 1, &configs);
  const EGLint desktopAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                   3,
                                   EGL_CONTEXT_MINOR_VERSION,
                                   3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                   EGL_NONE};
  const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, configs ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                        es ? esAttribs : desktopAttribs);
  if (context == EGL_NO_CONTEXT)
    return fail(es ? "EGL could not make an OpenGL ES 3.0 context"
                   : "EGL could not make an OpenGL 3.3 core context");
  // With no surface there is no usable default framebuffer, so drawing has to go to framebuffer
  // objects such as the final target.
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

// Opens an SDL window with a 3.3 core context. Returns null on failure, with the reason in error
// if given, after destroying what was made so far. A hidden window still counts as windowed.
std::unique_ptr<GlRenderer> GlRenderer::CreateWindowed(int width, int height, std::string* error, bool hidden,
                                                       bool vsync) {
  auto fail = [&](std::string reason) -> std::unique_ptr<GlRenderer> {
    if (error) *error = std::move(reason);
    return nullptr;
  };
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Tests for a display before touching SDL; an empty variable counts as unset, and either X11 or
  // Wayland is enough.
  if ((!display || !*display) && (!wayland || !*wayland)) return fail("no display: DISPLAY is not set");
  // Touch screens report fingers; the input layer makes its own mouse from them when asked.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The opposite direction is switched off as well, so a mouse click doesn't also arrive as a
  // finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
  // Context attributes have to be set before the window is created, since SDL picks the window's
  // pixel format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window's own framebuffer needs no depth, as RenderFrame merely copies finished colour into
  // it.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : 0);
  SDL_Window* window =
      SDL_CreateWindow("Varkhold", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    // The message is copied before cleanup, because later SDL calls may overwrite the stored
    // error.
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
  // Works on the current context; SDL_GL_CreateContext has just made the new one current.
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
  // On a high-DPI screen the drawable has more pixels than the window has units: a 1280-wide
  // window may have 2560 pixels. The targets are sized in pixels.
  SDL_GL_GetDrawableSize(window, &w, &h);
  impl->Resize(w, h);
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

bool GlRenderer::Windowed() const {
  return impl_->window != nullptr;
}
// The reference points into impl_, so it must not outlive the renderer; copy the stats to keep
// them.
const GlRenderer::FrameStats& GlRenderer::LastFrame() const {
  return impl_->stats;
}

// Offscreen, the picture simply stays in the final target for ReadPixels. With a window it is also
// copied to framebuffer 0 and swapped; both have their origin at the bottom, so no flip is needed.
void GlRenderer::RenderFrame() {
  Impl& d = *impl_;
  d.DrawFrame();
  if (d.window) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.final.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(d.window);
    // Leaves the final target bound for reading and drawing, so GL calls after the swap don't land
    // in the window's back buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, d.final.fbo);
  }
}

void GlRenderer::SetDisabledFeatures(unsigned features) {
  impl_->disabledFeatures = features;
}

ShaderDialect GlRenderer::Dialect() const {
  return impl_->dialect;
}

// Returns tightly packed RGBA rows with the top row first. Without a framebuffer the buffer is all
// zeros at the recorded size. Though const, it changes the GL read binding and the pack alignment.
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
  // GL delivers the bottom row first, so rows are copied in reverse: with height 3, output row 0
  // comes from row 2, row 1 from 1 and row 2 from 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                rows.data() + static_cast<std::size_t>(y) * stride);
  return rows;
}

// Takes coordinates from the top left, matching ReadPixels, and gives transparent black outside
// the image or without a target. Each call makes the CPU wait for the GPU, so use ReadPixels for
// many pixels.
Color GlRenderer::PixelAt(int x, int y) const {
  const Impl& d = *impl_;
  if (!d.final.fbo || x < 0 || y < 0 || x >= d.final.width || y >= d.final.height) return {0, 0, 0, 0};
  std::uint8_t px[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.final.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, d.final.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

// Returns false for an empty image as well as for a failed write; error may be null.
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

// Applies pending cursor and sleep requests, then empties the SDL queue. With deviceInput false
// the queue is still drained, but just quit and size changes take effect; the rest is discarded,
// not kept for later.
void GlRenderer::PumpEvents(bool deviceInput) {
  Impl& d = *impl_;
  if (!d.window) return;
  // Pointer lock, visibility and screen sleep follow what the game asked for.
  CursorLockMode lock = Cursor::LockState();
  // Comparing with the last applied value limits SDL calls to real changes, as this runs on every
  // pump.
  if (lock != d.appliedLock) {
    SDL_SetRelativeMouseMode(lock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    if (lock == CursorLockMode::Locked) {
      // Reading the relative state resets SDL's accumulated motion. The counter then drops motion
      // events in this pump and the next, so the jump from entering relative mode doesn't turn the
      // view; the third pump passes motion on.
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

  // SDL measures y downwards from the top, the input layer upwards from the bottom: at height 720,
  // y 20 becomes 700.
  auto toScreen = [&](float x, float y) { return Vector2{x, static_cast<float>(d.height) - y}; };
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(d.window, &windowW, &windowH);
  // Mouse events come in window units and the targets are in pixels. With 2560 pixels over 1280
  // units the scale is 2, so x 100 becomes 200. The max avoids dividing by zero.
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
        // Auto-repeat is dropped, so holding a key gives a single KeyDown.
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
        // The position goes in before the button, so the press is handled where it happened. A
        // locked pointer has no meaningful position, so it is left out.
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
          // Y is negated for the upward axis: a yrel of 5 at scale 2 gives -10.
          InputFeed::MouseDelta({e.motion.xrel * pixelScale, -e.motion.yrel * pixelScale});
        } else {
          InputFeed::MouseMove(toScreen(e.motion.x * pixelScale, e.motion.y * pixelScale));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL finger ids can be arbitrary, so each is tied to a small number until the finger
        // lifts. With 0, 1 and 2 held, lifting 1 frees it, and the next finger down becomes 1
        // while 2 keeps its number.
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
        // Finger positions are fractions of the window from 0 to 1, so they scale by the pixel
        // size directly and skip pixelScale.
        Vector2 at = toScreen(e.tfinger.x * d.width, e.tfinger.y * d.height);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        InputFeed::TouchEvent(id, phase, at);
        // Erased after the event is sent, so the Ended phase still carries the id its Began had.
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
  // Counts pumps, not events, so it runs down even when no motion arrives.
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

// Replaces the whole image, so the size may differ from before. An unknown id or a non-positive
// size leaves everything unchanged. Rows must be tightly packed RGBA; a null pointer allocates
// storage with undefined contents.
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

// Copies the vertices, so the caller's array may go once this returns. Consecutive calls with one
// texture share a batch: 6 vertices and then 6 more give first 0, count 12, and a different
// texture next starts a batch at 12. Equal textures with another between them stay apart, which
// keeps the submission order.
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
