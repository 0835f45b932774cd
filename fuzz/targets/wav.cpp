// WAV file images: a mixer context on a plain device record reads the image into a buffer, every frame the
// buffer claims is read back, and the context (with any buffer the read left behind) is destroyed. A refused
// image must leave no buffer record in the context.
#include <cstdlib>

#include "audio/mixer/wav_image.h"
#include "fuzz_target.h"
#include "mixer_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  FuzzMixerContext mixer;
  ALCcontext* context = mixer.context();

  const auto records = [context] {
    int n = 0;
    for (const ALbuffer* b = context->bufferHead; b != nullptr; b = b->next) ++n;
    return n;
  };
  const int before = records();
  ExactBytes image(data, size);
  const ALuint id = alutCreateBufferFromFileImage(image.data(), static_cast<ALsizei>(size));
  if (id != 0) {
    const ALbuffer* buffer = context->FindBuffer(id);
    if (buffer != nullptr && buffer->data != nullptr) {
      // The samples lie inside the image: a frame count past its end is read out of bounds here.
      const auto* samples = static_cast<const uint8_t*>(buffer->data);
      const int64_t bytes = static_cast<int64_t>(buffer->frameCount) * buffer->bytesPerFrame;
      volatile uint8_t sum = 0;
      for (int64_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + samples[i]);
    }
    alDeleteBuffers(1, &id);
  } else if (records() != before) {
    std::abort();
  }
  return 0;
}
