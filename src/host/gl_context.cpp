#include "host/gl_context.h"

#include "host/gl_context_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host_gl {
Kind g_openKind = Kind::None;
}  // namespace host_gl

namespace {
unsigned long long s_swaps = 0;
std::string s_title;  // "" until HostGL_SetTitle
}  // namespace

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

void host_gl::CheckTestEnvironment() {
  // The test trees run every program that may open a context with the rasteriser's thread count and the
  // leak checker's options set for it (the GL test environment); without them the leak checker's exit scan
  // can fault on a machine with many cores. Under the test script (MX_REQUIRE_GL_TEST_ENVIRONMENT), a
  // program that opens a context without that environment ends at once, so the omission shows by name.
  const char* required = getenv("MX_REQUIRE_GL_TEST_ENVIRONMENT");
  if (required == nullptr || required[0] == '\0') return;
  const char* given = getenv("MX_GL_TEST_ENVIRONMENT");
  if (given != nullptr && given[0] == '1') return;
  fprintf(stderr,
          "This program opens an OpenGL context but its test entry lacks the GL test environment: give the "
          "entry that environment with mx_gl_tests or mx_gl_test_environment (cmake/TestEnvironment.cmake)\n");
  fflush(stderr);
  _Exit(1);
}

bool HostGL_IsOpen() { return host_gl::g_openKind != Kind::None; }

void HostGL_Swap() {
  ++s_swaps;
  if (host_gl::g_openKind == Kind::Window) host_gl::SwapWindow();
  if (host_gl::g_openKind == Kind::Headless) host_gl::SwapHeadless();
}

void CreateOpenGLContext() {}

unsigned long long HostGL_SwapCount() { return s_swaps; }

bool HostGL_MakeCurrent() {
  if (host_gl::g_openKind == Kind::Window) return host_gl::MakeCurrentWindow();
  if (host_gl::g_openKind == Kind::Headless) return host_gl::MakeCurrentHeadless();
  return false;
}

void HostGL_SurfaceSizes(int* pointWidth, int* pointHeight, int* pixelWidth, int* pixelHeight) {
  int w = 0, h = 0, pw = 0, ph = 0;
  if (host_gl::g_openKind == Kind::Window) host_gl::WindowSizes(&w, &h, &pw, &ph);
  if (host_gl::g_openKind == Kind::Headless) {
    host_gl::HeadlessSize(&w, &h);
    pw = w;
    ph = h;
  }
  if (pointWidth != nullptr) *pointWidth = w;
  if (pointHeight != nullptr) *pointHeight = h;
  if (pixelWidth != nullptr) *pixelWidth = pw;
  if (pixelHeight != nullptr) *pixelHeight = ph;
}

void HostGL_SetTitle(const char* title) {
  s_title = title != nullptr ? title : "";
  if (host_gl::g_openKind == Kind::Window) host_gl::SetWindowTitle(s_title.c_str());
}

const char* HostGL_Title() {
  return host_gl::g_openKind == Kind::Window ? host_gl::WindowTitle() : s_title.c_str();
}
