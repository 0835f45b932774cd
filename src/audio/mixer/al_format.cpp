/*
 * Maps each sample format to its channel count and bytes per sample through one lookup table, and
 * converts or checks sample blocks by those sizes. channelsFromFormat and bytesFromFormat search
 * the table and give 0 for an unknown format. CheckBufferFill multiplies the two into a frame
 * size, while BufferFrameSize keeps its own switch of the mono and stereo formats.
 * ConvertSamplesToFloat works on the sample size alone, without any format.
 */
#include "audio/mixer/al_format.h"

#include <cstring>

#include "audio/mixer/al.h"

namespace {
struct FormatRow {
  ALenum format;
  int channels;
  int bytes;
};

// Each row gives channels, then bytes per sample: STEREO16 is 2 channels of 2 bytes, a 4-byte
// frame.
constexpr FormatRow kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1},          {AL_FORMAT_MONO16, 1, 2},          {AL_FORMAT_STEREO8, 2, 1},
    {AL_FORMAT_STEREO16, 2, 2},       {AL_FORMAT_QUAD8, 4, 1},           {AL_FORMAT_QUAD16, 4, 2},
    {AL_FORMAT_QUAD32, 4, 4},         {AL_FORMAT_51CHN8, 6, 1},          {AL_FORMAT_51CHN16, 6, 2},
    {AL_FORMAT_51CHN32, 6, 4},        {AL_FORMAT_61CHN8, 7, 1},          {AL_FORMAT_61CHN16, 7, 2},
    {AL_FORMAT_61CHN32, 7, 4},        {AL_FORMAT_71CHN8, 8, 1},          {AL_FORMAT_71CHN16, 8, 2},
    {AL_FORMAT_71CHN32, 8, 4},        {AL_FORMAT_QUAD8_LOKI, 4, 1},      {AL_FORMAT_QUAD16_LOKI, 4, 2},
    {AL_FORMAT_MONO_FLOAT32, 1, 4},   {AL_FORMAT_STEREO_FLOAT32, 2, 4},  {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8},
    {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8},
};

const FormatRow* FindFormat(ALenum format) {
  for (const FormatRow& row : kFormats)
    if (row.format == format) return &row;
  return nullptr;
}
}  // namespace

int channelsFromFormat(ALenum format) {
  const FormatRow* row = FindFormat(format);
  return row != nullptr ? row->channels : 0;
}

int bytesFromFormat(ALenum format) {
  const FormatRow* row = FindFormat(format);
  return row != nullptr ? row->bytes : 0;
}

// Covers only the mono and stereo formats, so multichannel formats that kFormats knows still give
// 0 here.
int BufferFrameSize(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO8:
      return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
      return 2;
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32:
      return 4;
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT:
      return 8;
    case AL_FORMAT_STEREO_DOUBLE_EXT:
      return 16;
    default:
      return 0;
  }
}

bool ConvertSamplesToFloat(float* destination, const void* source, int count, int bytesPerSample) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  for (int i = 0; i < count; ++i) {
    switch (bytesPerSample) {
      case 1: {
        int v = bytes[i];
        // Divides by 128 below the midpoint and by 127 above it so that both ends land on ±1: 0
        // gives -1.0, 128 gives 0 and 255 gives 1.0.
        destination[i] = v < 128 ? (v - 128) / 128.0f : (v - 128) / 127.0f;
        break;
      }
      case 2: {
        int16_t v;
        // memcpy reads the sample without needing the source to be 2-byte aligned.
        std::memcpy(&v, bytes + 2 * i, 2);
        destination[i] = v < 0 ? v / 32768.0f : v / 32767.0f;
        break;
      }
      case 4:
        std::memcpy(&destination[i], bytes + 4 * i, 4);
        break;
      case 8: {
        double v;
        std::memcpy(&v, bytes + 8 * i, 8);
        destination[i] = static_cast<float>(v);
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

ALenum CheckBufferFill(ALenum format, ALsizei size) {
  int frame = bytesFromFormat(format) * channelsFromFormat(format);
  // 51CHN16 has 6 × 2 = 12-byte frames, so 24 bytes pass and 25 fail; a size of 0 passes.
  if (frame == 0 || size % frame != 0) return AL_INVALID_VALUE;
  return AL_NO_ERROR;
}
