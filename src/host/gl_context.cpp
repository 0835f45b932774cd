#include "host/gl_context.h"

#include "host/gl_context_state.h"

namespace host_gl {
Kind g_openKind = Kind::None;
}  // namespace host_gl

using host_gl::Kind;

void HostGL_Close() {
  switch (host_gl::g_openKind) {
    case Kind::Window:
      host_gl::CloseWindow();
      break;
    case Kind::Headless:
      host_gl::CloseHeadless();
      break;
    case Kind::None:
      break;
  }
  host_gl::g_openKind = Kind::None;
}

bool HostGL_IsOpen() { return host_gl::g_openKind != Kind::None; }

void HostGL_Swap() {
  if (host_gl::g_openKind == Kind::Window) host_gl::SwapWindow();
  if (host_gl::g_openKind == Kind::Headless) host_gl::SwapHeadless();
}

void CreateOpenGLContext() {}
