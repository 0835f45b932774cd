// Streamed Ogg Vorbis: the input (after a mode byte) is a sound's compressed stream, opened on a streaming
// channel as the streaming thread opens it, in memory or (bit 0) from a file of the scratch save area, and
// decoded half after half into the channel's two mixer buffers, looping at its end when bit 1 is set, for at
// most 64 halves. A half never holds more than its size.
#include <cstdlib>

#include "audio/audio_system.h"
#include "audio/ogg_audio.h"
#include "fuzz_target.h"
#include "mixer_context.h"
#include "scratch_area.h"

// The decoder library keeps a few bytes of some streams it refuses to open, out of reach of its interface:
// that is its own leak, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

namespace {

struct QuietWorker : COggWorker {
  bool Pass(bool*) override { return false; }
  void Shutdown() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  FuzzMixerContext mixer;
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  ExactBytes bytes(input.Rest());

  cAudio_Sound sound;
  std::string path;
  if ((mode & 1) != 0) {
    path = ScratchArea::Fresh().WriteSave("stream.ogg",
                                          std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    sound.m_streamed = true;
    sound.m_pResolvedPath = path.data();
  } else {
    sound.m_compressed = true;
    sound.m_pCompressedData = bytes.data();
    sound.m_compressedLength = static_cast<int32_t>(bytes.size());
  }
  QuietWorker worker;
  {
    SOggChannel channel;
    channel.sound = &sound;
    if (channel.Init(0) && ogg_open_channel(&channel, &worker)) {
      for (int half = 0; half < 64; ++half) {
        const int got = ogg_decode_buffer(&channel, &worker, channel.buffers[half & 1], (mode & 2) != 0);
        if (got < 0 || got > OGG_HALF_BYTES) std::abort();
        if (got == 0) break;
      }
    }
    channel.sound = nullptr;
  }
  sound.m_pCompressedData = nullptr;
  sound.m_pResolvedPath = nullptr;
  return 0;
}
