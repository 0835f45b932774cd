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
};
