#pragma once
// Little-endian fields of image files and payloads, read and written byte by byte (no alignment needed).
#include <cstdint>

inline uint32_t GetLE16(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

inline uint32_t GetLE32(const unsigned char* p) { return GetLE16(p) | GetLE16(p + 2) << 16; }

// The 32-bit field as a signed value.
inline int32_t GetLE32Signed(const unsigned char* p) { return static_cast<int32_t>(GetLE32(p)); }

inline void PutLE16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

inline void PutLE32(unsigned char* p, uint32_t v) {
  PutLE16(p, v);
  PutLE16(p + 2, v >> 16);
}
