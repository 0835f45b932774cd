#pragma once
// Writes a legacy sound in its stream form (as a saved game holds it): version, kind, extension, file name,
// the data (version 800 a sub-stream, 600 a zlib-compressed sub-stream), effects, volume, pan, preload.
#include <cstdint>
#include <vector>

#include "core/stream.h"

inline std::vector<uint8_t> SoundStreamBytes(int version, const std::vector<uint8_t>* data, size_t cut = 0) {
  CStream s(0);
  s.WriteInteger(version);
  s.WriteInteger(0);
  s.WriteString(".wav");
  s.WriteString("shot.wav");
  s.WriteBoolean(data != nullptr);
  if (data != nullptr) {
    if (version == 600) {
      CStream payload(0);
      payload.Write(data->data(), static_cast<int>(data->size()));
      s.WriteCompressedStream(&payload);
    } else {
      s.WriteInteger(static_cast<int>(data->size()));
      s.Write(data->data(), static_cast<int>(data->size()));
    }
  }
  s.WriteInteger(3);
  s.WriteReal(0.25);
  s.WriteReal(-0.5);
  s.WriteBoolean(false);
  const auto* bytes = static_cast<const uint8_t*>(s.GetMemory());
  const auto length = static_cast<size_t>(s.GetPosition());
  return std::vector<uint8_t>(bytes, bytes + (cut < length ? length - cut : 0));
}
