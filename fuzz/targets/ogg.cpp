// Ogg Vorbis streams: the input is a compressed sound's in-memory data; its stream information is read and
// the whole sound is decoded into a mixer buffer on a plain device's context, which is then destroyed.
#include "audio/audio_system.h"
#include "audio/ogg_audio.h"
#include "fuzz_target.h"
#include "mixer_context.h"

// The decoder library keeps a few bytes of some streams it refuses to open, out of reach of its interface:
// that is its own leak, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  FuzzMixerContext mixer;

  ExactBytes bytes(data, size);
  cAudio_Sound sound;
  sound.m_compressed = true;
  sound.m_pCompressedData = bytes.data();
  sound.m_compressedLength = static_cast<int32_t>(size);
  g_OggAudio.GetStreamInfo(&sound);
  const int id = g_OggAudio.DecompressOgg(&sound);
  if (id > 0) {
    const ALuint buffer = static_cast<ALuint>(id);
    alBufferMarkNeedsFreed(buffer);
    alDeleteBuffers(1, &buffer);
  }
  sound.m_pCompressedData = nullptr;
  return 0;
}
