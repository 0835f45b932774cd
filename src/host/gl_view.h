#pragma once
// The game window's OpenGL view. It owns the context the renderer draws with, hands the command line to the
// engine when it is made, decides from the bundle's "QJMacUseRetina" whether the surface has the display's
// full pixel resolution, keeps the render size (an offscreen target of that size) and the device, client,
// window and display sizes the engine reads, draws the splash picture, and brackets every frame:
// beginRender makes the context current and prepares the window's framebuffer, endRender presents.
//
// The view is made before the launch sequence runs (the launch reads the window's scale from it).
#include <memory>
#include <string>

#include "host/gl_context.h"
#include "host/gl_render_target.h"
#include "host/gl_utility.h"

// Opens the view's context on the host's seam (HostGL_OpenWindow or HostGL_OpenHeadless).
using GLContextOpener = bool (*)(const HostGLOptions& options, std::string& error);
// The surface's size in points and in pixels (HostGL_SurfaceSizes unless replaced).
using GLSurfaceSizeQuery = void (*)(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight);

struct GLViewOptions {
  int width = 640;  // the frame, in points
  int height = 480;
  GLContextOpener open = HostGL_OpenWindow;
  GLSurfaceSizeQuery sizes = nullptr;
  // Closes what `open` opened when the view goes.
  void (*close)() = HostGL_Close;
  bool hidden = false;  // the window path opens its window hidden
};

class QJGLView {
 public:
  // initWithFrame: then initOpenGL: the render size of the frame, the window and client sizes, the context
  // (prepareGL), the splash drawn over the whole view.
  explicit QJGLView(const GLViewOptions& options);
  // Releases the view's GL objects and closes the context (and the window).
  ~QJGLView();
  QJGLView(const QJGLView&) = delete;
  QJGLView& operator=(const QJGLView&) = delete;

  // The set-up of the context: command-line hand-over, the store id, the surface resolution, the context
  // from the pixel-format list or its fallback without depth and stencil, the splash picture.
  void prepareGL();

  // The frame bracket. Without a context both return at once. endRender presents the frame whatever `flip`
  // says; its width and height are not used.
  void beginRender(bool splash);
  void endRender(bool flip, int width = 0, int height = 0);

  // The size the engine draws at, in points; a new size makes a new primary target (scaled by
  // g_backingScaleFactor when the surface has full resolution) and logs
  // "!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)". Without a context: "Nil context detected
  // ".
  void setRenderSize(double width, double height);
  double renderWidth() const { return renderWidth_; }
  double renderHeight() const { return renderHeight_; }

  // Sets the context's swap interval to 1 or 0.
  void setWaitForVBlank(bool wait);
  // Replaces the splash picture (a file path, then the bundle resource of that name; or encoded bytes).
  void setSplashFile(const char* path);
  void setSplashData(const void* data, size_t length);
  // The next beginRender clears colour and depth (after a reshape of the surface).
  void reshape() { bRequiresClear_ = true; }

  // The part of the view (in points, origin at a corner) that a picture of the primary target's aspect
  // ratio fills, centred: the whole view while the window size is tracked or without a target.
  struct Rect {
    double x, y, width, height;
  };
  Rect getTrackingFillRect() const;
  bool bTrackWindowSize() const { return bTrackWindowSize_; }
  void setBTrackWindowSize(bool track) { bTrackWindowSize_ = track; }

  void* getContext() const { return oglContext_; }
  // Why the context could not be opened ("" when it was): the last open's reason.
  const std::string& openError() const { return openError_; }
  bool contextCreated() const { return bContextCreated_; }
  bool supportsRetina() const { return bSupportRetina_; }
  const _tTexture& splash() const { return splash_; }
  GLRenderTarget* primaryRenderTarget() const { return primaryRenderTarget_.get(); }
  // The surface's size in points and pixels, as the view reads it.
  void surfaceSizes(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight) const;

 private:
  // The device size rule: the backing (pixel) size with full resolution, else the points size; stored in
  // the device and client sizes.
  void UpdateDeviceSize();

  GLViewOptions options_;
  void* oglContext_ = nullptr;
  std::string openError_;
  _tTexture splash_;
  double renderWidth_ = 0, renderHeight_ = 0;
  std::unique_ptr<GLRenderTarget> primaryRenderTarget_;
  bool bSupportRetina_ = false;
  bool bRequiresClear_ = false;
  bool bContextCreated_ = false;
  bool bTrackWindowSize_ = false;
};

// The host's view: the first view made, until it goes (null before). The bridges below act on it.
extern QJGLView* g_pHostView;

// Bridge of the view's vertical-sync switch (used after a graphics reset).
void setWaitForVBlank(bool wait);

// Presents the frame through `swap`: unless frames sleep (g_UseSleepTiming), first the wait for
// g_SyncInterval vertical blanks. A swap that itself waits for the blank (`swapWaits`: swap interval 1)
// stands for the last of them, and the soft blank counter is re-anchored to it when it returns, so no frame
// waits twice.
void PresentFrame(void (*swap)(), bool swapWaits);
