// The headless path of the context seam: an EGL pbuffer on Mesa's surfaceless platform. It needs no X or
// Wayland server, so tests run the same on a desktop, in a container and in CI.
#include <epoxy/egl.h>

#include <cstdio>

#include "gfx/display_state.h"
#include "gfx/gl_info.h"
#include "gfx/graphics_display.h"
#include "gfx/render_region.h"
#include "host/gl_context.h"
#include "host/gl_context_state.h"
#include "os/loaded_libraries.h"
#include "platform/window_handles.h"

namespace {
EGLDisplay s_display = EGL_NO_DISPLAY;
EGLSurface s_surface = EGL_NO_SURFACE;
EGLContext s_context = EGL_NO_CONTEXT;
int s_width = 0, s_height = 0;
// The objects loaded before the open: whatever EGL loads past them (its vendor library, the driver) is kept.
std::vector<std::string> s_loadedBefore;

void Release() {
  if (s_display == EGL_NO_DISPLAY) return;
  eglMakeCurrent(s_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (s_context != EGL_NO_CONTEXT) eglDestroyContext(s_display, s_context);
  if (s_surface != EGL_NO_SURFACE) eglDestroySurface(s_display, s_surface);
  eglTerminate(s_display);
  eglReleaseThread();
  s_display = EGL_NO_DISPLAY;
  s_surface = EGL_NO_SURFACE;
  s_context = EGL_NO_CONTEXT;
}

bool Fail(std::string& error, const char* what) {
  char code[16];
  snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  error = std::string("EGL ") + what + " failed (" + code + ")";
  // A failed open may have loaded and set up the driver already; eglTerminate would unload it.
  PinLibrariesLoadedSince(s_loadedBefore);
  Release();
  return false;
}
}  // namespace

bool HostGL_OpenHeadless(const HostGLOptions& options, std::string& error) {
  host_gl::CheckTestEnvironment();
  if (HostGL_IsOpen()) {
    error = "a GL context is already open";
    return false;
  }
  // EGL loads the driver on the first calls below and unloads it again at eglTerminate (HostGL_Close).
  s_loadedBefore = LoadedLibraries();
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (clientExtensions == nullptr || !epoxy_extension_in_string(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return false;
  }
  s_display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (s_display == EGL_NO_DISPLAY) return Fail(error, "surfaceless display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(s_display, &major, &minor)) return Fail(error, "initialise");
  if (!eglBindAPI(EGL_OPENGL_API)) return Fail(error, "desktop GL API");

  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                     EGL_ALPHA_SIZE, options.alphaBits, EGL_DEPTH_SIZE, options.depthBits,
                                     EGL_STENCIL_SIZE, options.stencilBits, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(s_display, configAttributes, &config, 1, &count) || count < 1)
    return Fail(error, "config with the asked colour, depth and stencil sizes");

  const EGLint surfaceAttributes[] = {EGL_WIDTH, options.width, EGL_HEIGHT, options.height, EGL_NONE};
  s_surface = eglCreatePbufferSurface(s_display, config, surfaceAttributes);
  if (s_surface == EGL_NO_SURFACE) return Fail(error, "pbuffer");

  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2,
                                      EGL_CONTEXT_MINOR_VERSION, 1,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                      EGL_CONTEXT_OPENGL_DEBUG, options.debugContext ? EGL_TRUE : EGL_FALSE,
                                      EGL_NONE};
  s_context = eglCreateContext(s_display, config, EGL_NO_CONTEXT, contextAttributes);
  if (s_context == EGL_NO_CONTEXT) return Fail(error, "GL 2.1 context");
  if (!eglMakeCurrent(s_display, s_surface, s_surface, s_context)) return Fail(error, "make current");

  g_pHostGLContext = s_context;
  g_DeviceWidth = s_width = options.width;
  g_DeviceHeight = s_height = options.height;
  // The pbuffer is also the client area the window conversions scale the mouse by.
  g_ClientWidth = options.width;
  g_ClientHeight = options.height;
  host_gl::g_openKind = host_gl::Kind::Headless;
  GL_SetContextCurrent(true);
  // The pbuffer is the window region; the renderer runs the context hook when it opens.
  wind_regionwidth = options.width;
  wind_regionheight = options.height;
  g_GraphicsHostHooks.createOpenGLContext = CreateOpenGLContext;
  PinLibrariesLoadedSince(s_loadedBefore);
  return true;
}

namespace host_gl {
void SwapHeadless() { eglSwapBuffers(s_display, s_surface); }

bool MakeCurrentHeadless() { return eglMakeCurrent(s_display, s_surface, s_surface, s_context) == EGL_TRUE; }

void HeadlessSize(int* width, int* height) {
  *width = s_width;
  *height = s_height;
}

void CloseHeadless() {
  GL_SetContextCurrent(false);
  Release();
  g_pHostGLContext = nullptr;
}
}  // namespace host_gl
