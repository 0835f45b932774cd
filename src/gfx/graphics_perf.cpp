#include "gfx/graphics_perf.h"

#include <cstring>

uint8_t GraphicsPerf::ms_DisplayFlags = 0;
int32_t GraphicsPerf::ms_frameCount = 0;

// The overlay font is a fixed-size cell font: every character is CHARACTER_WIDTH pixels wide. Until the
// renderer draws the overlay, printing and rectangles draw nothing.
float GraphicsPerf::ms_heightFont = 16.0f;

int GraphicsPerf::strwidth(char const* text, int maxCharacters) {
  if (text == nullptr || maxCharacters <= 0) return 0;
  const size_t length = strnlen(text, static_cast<size_t>(maxCharacters));
  return static_cast<int>(length) * CHARACTER_WIDTH;
}

void GraphicsPerf::oprintf(float, float, uint32_t, uint32_t, char const*, ...) {}

void GraphicsPerf::RenderRectangle(float, float, float, float, uint32_t) {}

void GraphicsPerf::Push(uint32_t, char const*) {}
void GraphicsPerf::Pop() {}
