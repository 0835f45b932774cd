#include "gfx/render_region.h"

namespace {
int32_t s_regionWidth = 0;
int32_t s_regionHeight = 0;
}  // namespace

void GR_D3D_Set_Region(int w, int h) {
  s_regionWidth = w;
  s_regionHeight = h;
}
int GR_Window_Get_Region_Width() { return s_regionWidth; }
int GR_Window_Get_Region_Height() { return s_regionHeight; }
