/*
 * Implements the host's OpenGL view. The constructor opens the context through the options'
 * opener, retrying without depth and stencil, then loads the splash picture and draws it once.
 * beginRender and endRender bracket each frame around the primary render target, and setRenderSize
 * rebuilds that target. The first view made becomes g_pHostView, which the free setWaitForVBlank
 * bridge acts on. The device and client size globals are refreshed from the surface query on every
 * beginRender and every change of render size. PresentFrame splits the vertical-blank wait between
 * the soft counter and a swap that waits itself.
 */
#include "host/gl_view.h"

#include "core/console.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/render_target.h"
#include "gfx/shader_program.h"
#include "gfx/texture_binding.h"
#include "host/app_launch.h"
#include "host/bundle.h"
#include "host/panels.h"
#include "host/vertical_blank.h"
#include "platform/steam_lifecycle.h"
#include "platform/window_handles.h"
#include "runner/run/main_loop.h"

QJGLView* g_pHostView = nullptr;

namespace {
// Remembers the colour write mask and enables all four channels until the scope ends.
class FullColourMask {
 public:
  // Saving the mask first lets the destructor put back whatever mask the renderer had, so the
  // clears inside the scope reach all channels without changing the engine's state.
  FullColourMask() {
    glGetBooleanv(GL_COLOR_WRITEMASK, mask_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  ~FullColourMask() { glColorMask(mask_[0], mask_[1], mask_[2], mask_[3]); }
  FullColourMask(const FullColourMask&) = delete;
  FullColourMask& operator=(const FullColourMask&) = delete;

 private:
  GLboolean mask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};
}  // namespace

QJGLView::QJGLView(const GLViewOptions& options) : options_(options) {
  if (g_pHostView == nullptr) g_pHostView = this;  // the first view is the window's
  // initWithFrame:
  setRenderSize(options.width, options.height);  // no context yet: only logged
  // The size globals are set before any context exists, so the engine sees the frame size even
  // when prepareGL fails.
  g_WindowWidth = g_ClientWidth = options.width;
  g_WindowHeight = g_ClientHeight = options.height;
  bRequiresClear_ = true;
  bContextCreated_ = false;
  // initOpenGL
  bSupportRetina_ = false;
  prepareGL();
  // This second call builds the primary target now that prepareGL may have opened a context;
  // renderWidth_ is still 0, so any nonzero size differs and a target of width x height is made.
  setRenderSize(options.width, options.height);
  // This flag is set even when no context opened; the other methods test oglContext_ instead.
  bContextCreated_ = true;
  g_WindowWidth = g_ClientWidth = options.width;
  g_WindowHeight = g_ClientHeight = options.height;
  if (oglContext_ != nullptr) {
    // glFinish makes the splash draw complete before the constructor returns.
    QJOpenGLUtility::renderFullScreen(splash_, options.width, options.height);
    glFinish();
  }
}

QJGLView::~QJGLView() {
  if (g_pHostView == this) g_pHostView = nullptr;
  // Without a context nothing was made, and `close` is not called either.
  if (oglContext_ == nullptr) return;
  // The context is made current first so the target and texture deletions act on the context that
  // owns them.
  HostGL_MakeCurrent();
  primaryRenderTarget_.reset();
  QJOpenGLUtility::deleteTexture(&splash_);
  QJOpenGLUtility::forgetPrograms();
  // The renderer's record of the current program and textures must not outlive the context.
  BindShader(0);
  SetLastTextureDirty();
  if (options_.close != nullptr) options_.close();
}

void QJGLView::prepareGL() {
  HandOverCommandLine(true);
  const PropertyList& info = BundleInfo();
  // The platform init runs only when the bundle has a "QJMacSteamId" entry, with that entry's
  // text.
  if (const PropertyList::Value* steam = info.Find("QJMacSteamId")) MacAppSteamInit(steam->text.c_str());
  bSupportRetina_ = info.Has("QJMacUseRetina");

  // The pixel format, then the same without depth and stencil; without either the view has no context.
  HostGLOptions attributes;
  attributes.width = options_.width;
  attributes.height = options_.height;
  attributes.hidden = options_.hidden;
  attributes.allowHighDPI = bSupportRetina_;
  std::string error;
  bool opened = options_.open(attributes, error);
  if (!opened) {
    dbg_csol->Output("OpenGL context with depth and stencil failed (%s); trying without\n", error.c_str());
    // Only depth and stencil are dropped on the retry; every other attribute stays as asked.
    attributes.depthBits = 0;
    attributes.stencilBits = 0;
    opened = options_.open(attributes, error);
    if (!opened) dbg_csol->Output("OpenGL context failed (%s): nothing will be drawn\n", error.c_str());
  }
  // After a failed retry this holds the second attempt's reason.
  openError_ = opened ? std::string() : error;
  oglContext_ = opened ? GetOglContext() : nullptr;
  if (oglContext_ == nullptr) return;
  HostGL_MakeCurrent();
  // The splash is loaded with the context current; "splash.png" is tried as a file, then as a
  // bundle resource.
  setSplashFile("splash.png");
  bRequiresClear_ = true;
}

// The options' size query, when set, replaces HostGL_SurfaceSizes; either one receives the
// caller's pointers as they are, nulls included.
void QJGLView::surfaceSizes(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight) const {
  (options_.sizes != nullptr ? options_.sizes : HostGL_SurfaceSizes)(pointWidth, pointHeight, pixelWidth,
                                                                     pixelHeight);
}

QJGLView::Rect QJGLView::getTrackingFillRect() const {
  int w = 0, h = 0;
  surfaceSizes(&w, &h, nullptr, nullptr);
  const Rect bounds{0, 0, static_cast<double>(w), static_cast<double>(h)};
  // The whole view is returned while tracking the window, without a target, or for an empty
  // surface, which would divide by zero below.
  if (bTrackWindowSize_ || primaryRenderTarget_ == nullptr || w <= 0 || h <= 0) return bounds;
  const double aspect = primaryRenderTarget_->aspectWbyH();
  if (aspect <= 0) return bounds;
  // A target narrower than the view fills its height: for an 800 x 600 view and aspect 1.0 the
  // rect is 600 wide at x 100. A wider one fills its width: aspect 2.0 gives 400 high at y 100.
  if (aspect < bounds.width / bounds.height) {
    const double width = aspect * bounds.height;
    return {(bounds.width - width) / 2, 0, width, bounds.height};
  }
  const double height = bounds.width / aspect;
  return {0, (bounds.height - height) / 2, bounds.width, height};
}

void QJGLView::UpdateDeviceSize() {
  int w = 0, h = 0, pw = 0, ph = 0;
  surfaceSizes(&w, &h, &pw, &ph);
  // For a surface of 640 x 480 points and 1280 x 960 pixels, the device size is 1280 x 960 with
  // full resolution, else 640 x 480.
  g_DeviceWidth = g_ClientWidth = bSupportRetina_ ? pw : w;
  g_DeviceHeight = g_ClientHeight = bSupportRetina_ ? ph : h;
}

void QJGLView::beginRender(bool splash) {
  if (oglContext_ == nullptr) return;
  HostGL_MakeCurrent();
  UpdateDeviceSize();
  pushRenderBufferStack();
  // Without a primary target the frame goes to whatever framebuffer is bound.
  if (primaryRenderTarget_ != nullptr) primaryRenderTarget_->bindRenderTarget();

  glViewport(0, 0, g_DeviceWidth, g_DeviceHeight);
  glScissor(0, 0, g_DeviceWidth, g_DeviceHeight);
  glDepthMask(GL_TRUE);
  // The scissor test is off so the clears reach the whole target; it is turned on again after the
  // block.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  {
    FullColourMask mask;
    // The pending clear, set by a new render size or a reshape, runs once and resets the flag.
    if (bRequiresClear_) {
      bRequiresClear_ = false;
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // A splash frame is cleared each time and the splash drawn at the device size, with its aspect
    // ratio kept.
    if (splash) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      QJOpenGLUtility::renderFullScreenProportional(splash_, g_DeviceWidth, g_DeviceHeight);
    }
  }
  // Scissor, blend and depth test are left on for the engine's drawing.
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void QJGLView::endRender(bool flip, int, int) {
  if (oglContext_ == nullptr) return;
  // This pops the stack beginRender pushed and binds framebuffer 0, the window's.
  popRenderBufferStack();
  bindFBO(0, -1, -1);
  if (g_defaultDrawBuffer != GL_NONE)
    glDrawBuffer(static_cast<GLenum>(g_defaultDrawBuffer));  // the back buffer
  // With `flip`, viewport and scissor cover the surface's pixel size for what follows, and the
  // colour mask is back as it was when the block ends.
  if (flip) {
    FullColourMask mask;
    int pw = 0, ph = 0;
    surfaceSizes(nullptr, nullptr, &pw, &ph);
    glViewport(0, 0, pw, ph);
    glScissor(0, 0, pw, ph);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
  }
  // Panels are drawn at the surface's pixel size, after the frame and before the swap.
  if (Panels_AnyVisible()) {
    int pw = 0, ph = 0;
    surfaceSizes(nullptr, nullptr, &pw, &ph);
    Panels_Draw(pw, ph);
  }
  // glFinish completes all drawing first; the swap counts as a blank wait only while the swap
  // interval is set.
  glFinish();
  PresentFrame(HostGL_Swap, HostGL_SwapInterval() > 0);
}

void QJGLView::setRenderSize(double width, double height) {
  if (oglContext_ == nullptr) {
    dbg_csol->Output("Nil context detected \n");
    return;
  }
  // An unchanged size keeps the target and skips the clear; the comparison is in points, before
  // any scaling.
  if (width == renderWidth_ && height == renderHeight_) return;
  bRequiresClear_ = true;
  HostGL_MakeCurrent();
  // The old target is released before the new one is made, with the context current.
  primaryRenderTarget_.reset();
  renderWidth_ = width;
  renderHeight_ = height;
  // With full resolution the target is scaled: 640 x 480 points at g_backingScaleFactor 2 make a
  // 1280 x 960 target, while renderWidth_ keeps 640.
  if (bSupportRetina_) {
    width *= g_backingScaleFactor;
    height *= g_backingScaleFactor;
  }
  UpdateDeviceSize();
  int displayWidth = 0, displayHeight = 0;
  // The display size is stored only when the query succeeds; otherwise the previous values remain.
  if (HostGL_DisplaySize(&displayWidth, &displayHeight)) {
    g_DisplayWidth = displayWidth;
    g_DisplayHeight = displayHeight;
  }
  dbg_csol->Output("!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)\n", width, height,
                   static_cast<int>(g_DisplayWidth), static_cast<int>(g_DisplayHeight));
  primaryRenderTarget_ = std::make_unique<GLRenderTarget>(width, height);
}

void QJGLView::setWaitForVBlank(bool wait) {
  if (oglContext_ == nullptr) return;
  HostGL_SetSwapInterval(wait ? 1 : 0);
}

void QJGLView::setSplashFile(const char* path) {
  if (oglContext_ == nullptr) return;
  // Unit 0 is unbound before the delete, and SetLastTextureDirty makes the renderer drop its
  // record of the bound texture, so that record cannot match the deleted name.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  QJOpenGLUtility::deleteTexture(&splash_);
  SetLastTextureDirty();
  // A missing or unreadable file leaves splash_ empty (0 x 0), and the splash then draws nothing
  // visible.
  QJOpenGLUtility::loadTextureFile(path, &splash_);
}

void QJGLView::setSplashData(const void* data, size_t length) {
  if (oglContext_ == nullptr) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  QJOpenGLUtility::deleteTexture(&splash_);
  SetLastTextureDirty();
  // Bytes that are no picture leave splash_ empty (0 x 0).
  QJOpenGLUtility::loadTextureData(data, length, &splash_);
}

void setWaitForVBlank(bool wait) {
  // Before any view exists, or after it is gone, the call does nothing.
  if (g_pHostView != nullptr) g_pHostView->setWaitForVBlank(wait);
}

void PresentFrame(void (*swap)(), bool swapWaits) {
  // With sleep timing the swap is not counted as a wait, and no blank wait happens here.
  swapWaits = swapWaits && !g_UseSleepTiming;
  // With g_SyncInterval 2 and a waiting swap, one soft blank is waited here and the swap supplies
  // the second; without one, both are waited here.
  if (!g_UseSleepTiming) WaitForVBlank(swapWaits ? g_SyncInterval - 1 : g_SyncInterval);
  swap();
  if (swapWaits) VBlank_Reanchor();
}
