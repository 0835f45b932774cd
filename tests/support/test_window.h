#pragma once
// The host's SDL window for window tests (run under xvfb-run): hidden, on Mesa's software rasteriser so that it
// renders as CI does.
#include <cstdlib>
#include <string>

#include "host/gl_context.h"

// Mesa's software rasteriser for every context the process opens from now on.
inline void SelectSoftwareRasteriser() {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
}

// Opens the window and its context with a width x height drawable; false with the reason in `error`.
inline bool OpenHiddenTestWindow(int width, int height, std::string& error) {
  SelectSoftwareRasteriser();
  HostGLOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  return HostGL_OpenWindow(options, error);
}
