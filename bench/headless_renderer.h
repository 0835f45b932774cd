#pragma once
// The renderer of a GL benchmark: a headless Mesa llvmpipe context of side x side pixels with the renderer
// started on it and the view area its pixels (room coordinates are pixels, y down), and its end. The context
// stays open to the end of the process: the driver does not free everything its draws made when a context is
// destroyed, which the leak checker of the test build would report.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/display_state.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_display.h"
#include "gfx/render_region.h"
#include "host/gl_context.h"

// False, with the reason on standard error, when no context or renderer could be opened.
inline bool OpenHeadlessRenderer(int side) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  HostGLOptions options;
  options.width = side;
  options.height = side;
  std::string error;
  if (!HostGL_OpenHeadless(options, error)) {
    fprintf(stderr, "no headless GL context: %s\n", error.c_str());
    return false;
  }
  if (!GR_D3D_Init(nullptr, side, side, 0) || !g_GraphicsInitialised) {
    fprintf(stderr, "the renderer did not open\n");
    return false;
  }
  GR_D3D_Set_View_Area(0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side), 0.0f);
  return true;
}

inline void CloseHeadlessRenderer() {
  FINALIZE_Graphics_Display();
  FINALIZE_Graphics_Texture();
  GR_D3D_End();
}
