/*
 * Turns a RIFF WAVE image in memory into a mixer buffer. alutCreateBufferFromFileImage walks the
 * chunks in order through a MemoryStream. ReadFormatChunk records the "fmt " fields. The first
 * "data" chunk after it goes to MakeDataBuffer, which trims its length and calls OpenALBufferData
 * to map channels and bits to a mixer format and create the buffer. Unknown chunks are skipped,
 * and any read past the image's end rejects it.
 */
#include "audio/mixer/wav_image.h"

#include "audio/mixer/al.h"
#include "audio/mixer/memory_stream.h"

namespace {
// The first character becomes the lowest byte, so the value equals the four tag bytes read as a
// little-endian word.
constexpr uint32_t Tag(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// The format of 8- or 16-bit mono or stereo PCM, else AL_NONE.
ALenum PcmFormat(int channels, int bits) {
  if (channels == 1 && bits == 8) return AL_FORMAT_MONO8;
  if (channels == 1 && bits == 16) return AL_FORMAT_MONO16;
  if (channels == 2 && bits == 8) return AL_FORMAT_STEREO8;
  if (channels == 2 && bits == 16) return AL_FORMAT_STEREO16;
  return AL_NONE;
}

struct WaveFormat {
  uint16_t audioFormat = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
};

bool ReadFormatChunk(MemoryStream* stream, uint32_t length, WaveFormat* format) {
  uint32_t byteRate;
  uint16_t blockAlign;
  // The PCM fields take 16 bytes, and the rest of a longer chunk is skipped: 2 bytes of an 18-byte
  // chunk, for example.
  if (length < 16) return false;
  if (!MemoryStreamReadU16(stream, &format->audioFormat) || !MemoryStreamReadU16(stream, &format->channels) ||
      !MemoryStreamReadU32(stream, &format->sampleRate) || !MemoryStreamReadU32(stream, &byteRate) ||
      !MemoryStreamReadU16(stream, &blockAlign) || !MemoryStreamReadU16(stream, &format->bitsPerSample) ||
      !MemoryStreamSkip(stream, length - 16))
    return false;
  // Only format code 1 passes; any other code rejects the whole image.
  return format->audioFormat == 1;
}

// A buffer over the "data" chunk at the stream's position. The chunk's stated length is cut to the bytes
// the image holds, in whole frames. The buffer is made only once the image is known to be accepted, so a
// refused image leaves no record behind.
ALuint MakeDataBuffer(const MemoryStream& stream, uint32_t length, const WaveFormat& format) {
  const ALenum alFormat = PcmFormat(format.channels, format.bitsPerSample);
  if (alFormat == AL_NONE) return 0;
  // PcmFormat has already limited bits to 8 or 16, so frameSize is 1 to 4 and never zero.
  const uint32_t frameSize = static_cast<uint32_t>(format.channels) * (format.bitsPerSample / 8u);
  if (length > stream.remaining) {
    // With 1003 bytes left and 4-byte frames the length becomes 1000. Less than one frame left
    // gives 0.
    length = stream.remaining - stream.remaining % frameSize;
    if (length == 0) return 0;
  }
  return OpenALBufferData(stream.position, static_cast<int>(length), format.channels, format.bitsPerSample,
                          static_cast<int>(format.sampleRate));
}
}  // namespace

ALuint alutCreateBufferFromFileImage(const ALvoid* data, ALsizei length) {
  if (data == nullptr || length < 4) return AL_NONE;
  MemoryStream stream;
  MemoryStreamInit(&stream, static_cast<uint32_t>(length), data);
  uint32_t tag;
  uint32_t riffSize;
  if (!MemoryStreamReadU32(&stream, &tag) || tag != Tag('R', 'I', 'F', 'F')) return AL_NONE;
  if (!MemoryStreamReadU32(&stream, &riffSize)) return AL_NONE;
  if (!MemoryStreamReadU32(&stream, &tag) || tag != Tag('W', 'A', 'V', 'E')) return AL_NONE;
  WaveFormat format;
  bool haveFormat = false;
  for (;;) {
    uint32_t chunkLength;
    if (!MemoryStreamReadU32(&stream, &tag) || !MemoryStreamReadU32(&stream, &chunkLength)) return AL_NONE;
    if (tag == Tag('f', 'm', 't', ' ')) {
      if (!ReadFormatChunk(&stream, chunkLength, &format)) return AL_NONE;
      haveFormat = true;
    } else if (tag == Tag('d', 'a', 't', 'a')) {
      // A "data" chunk that comes before any "fmt " chunk rejects the image.
      if (!haveFormat) return AL_NONE;
      return MakeDataBuffer(stream, chunkLength, format);
    } else if (!MemoryStreamSkip(&stream, chunkLength)) {
      return AL_NONE;
    }
    // Chunks are padded to an even length, so a 7-byte chunk consumes 8.
    if ((chunkLength & 1) != 0 && !MemoryStreamSkip(&stream, 1)) return AL_NONE;
  }
}

ALuint OpenALBufferData(const void* data, int length, int channels, int bits, int frequency) {
  const ALenum format = PcmFormat(channels, bits);
  if (format == AL_NONE) return 0;
  ALuint id = 0;
  alGenBuffers(1, &id);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(id, format, data, length, frequency);
  // The id from alGenBuffers is deleted when the data is refused, so a failure leaves no buffer.
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &id);
    return 0;
  }
  return id;
}
