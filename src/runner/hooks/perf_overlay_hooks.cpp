/*
 * Gives the performance overlay its input and audio views: the first mouse's position, a release
 * check for the left tap, and the two audio debug drawers.
 */
#include "runner/hooks/perf_overlay_hooks.h"

#include "audio/mixer/audio_debug.h"
#include "audio/ogg_audio.h"
#include "gfx/graphics_perf.h"
#include "input/io_state.h"
#include "input/mouse_position.h"

void INITIALIZE_PerfOverlay_Hooks() {
  g_GraphicsPerfHooks.mousePosition = [](int* x, int* y) {
    *x = g_MousePosX[0];
    *y = g_MousePosY[0];
  };
  g_GraphicsPerfHooks.leftReleased = [] { return IO_Button_Released(1, 0); };
  g_GraphicsPerfHooks.drawAudio = QJAudioDrawDebug;
  g_GraphicsPerfHooks.drawAudioSync = OggAudioSyncDrawDebug;
}
