// Music files: the input (after a mode byte) is the file the game's music player opens from the bundle, a
// WAVE image, or an Ogg Vorbis or MP3 stream decoded whole; it is played once or looping (bit 0), stopped,
// and the player forgotten with the mixer context that holds its objects.
#include "audio/sound_samples.h"
#include "fuzz_target.h"
#include "mixer_context.h"
#include "scratch_area.h"

// The decoder library keeps a few bytes of some streams it refuses to open, out of reach of its interface:
// that is its own leak, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  const ScratchArea& area = ScratchArea::Fresh();
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  area.WriteBundle("music.ogg", input.RestText());
  {
    FuzzMixerContext mixer;
    Mac_PlayMP3("music.ogg", (mode & 1) != 0);
    Mac_PlayingMP3();
    Mac_StopMP3();
    Mac_InitAudio();
  }
  return 0;
}
