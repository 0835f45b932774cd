/*
 * Holds the sound module's start-up and shut-down hooks, and posts the audio system's status as an
 * asynchronous event.
 */
#include "audio/audio_lifecycle.h"

#include "audio/audio_load.h"
#include "data/ds_native.h"
#include "runner/async/async_request.h"

void INITIALIZE_Sound_DirectX() {}
void FINALIZE_Sound() { Sound_Init(); }  // deletes every legacy sound

void Sound_ReportSystemStatus() {
  const int map = CreateDsMap(2, "event_type", 0.0, "audio_system_status", "status", 0.0, "available");
  CreateAsynEventWithDSMap(map, 75);
}
