#pragma once
// The frame statistics and the debug overlay's switches.
#include <cstdint>

class GraphicsPerf {
 public:
  // The overlay's flag byte, read every frame: DISPLAY_OVERLAY shows the overlay, DISPLAY_AUDIO_DEBUG the
  // audio debug display ("-audiodebug").
  static uint8_t ms_DisplayFlags;
  static constexpr uint8_t DISPLAY_OVERLAY = 0x02;
  static constexpr uint8_t DISPLAY_AUDIO_DEBUG = 0x10;

  // Frames begun so far; stamps the cameras room drawing caches.
  static int32_t ms_frameCount;
  // The frame's start (counts the frame and clears the batch counter) and end (draws the overlay once it
  // exists).
  static void BeginFrame();
  static void EndFrame();

  // The overlay font's line height in pixels.
  static float ms_heightFont;
  // The pixel width of up to maxCharacters characters of text in the overlay font.
  static int strwidth(char const* text, int maxCharacters);
  // Prints formatted text at (x, y) in textColour with a one-pixel outline in outlineColour.
  static void oprintf(float x, float y, uint32_t outlineColour, uint32_t textColour, char const* format, ...)
      __attribute__((format(printf, 5, 6)));
  // A filled rectangle of one colour.
  static void RenderRectangle(float x, float y, float width, float height, uint32_t colour);

  // A named, coloured bar of the overlay's timeline opened and closed around a part of the step (drawing
  // nothing until the overlay is drawn).
  static void Push(uint32_t colour, char const* label);
  static void Pop();

  // Brackets drawing in window pixels over the frame (the virtual keys): Begin saves the render states and
  // turns the depth test, culling, lighting and fog off; End restores the saved states. The projection over
  // the window's pixels is the renderer's to set.
  static void BeginDebugDraw();
  static void EndDebugDraw();

  // Width of one character of the overlay font in pixels.
  static constexpr int CHARACTER_WIDTH = 8;
};

