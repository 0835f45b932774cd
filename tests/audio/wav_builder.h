#pragma once
// Builds RIFF WAVE images in memory, chunk by chunk, for the loader's tests.
#include <cstdint>
#include <string>
#include <vector>

class WavBuilder {
 public:
  // "RIFF", a size (not checked by the loader) and "WAVE".
  WavBuilder() {
    Tag("RIFF");
    U32(0);
    Tag("WAVE");
  }
  // A "fmt " chunk of 16 + extra bytes.
  WavBuilder& Format(uint16_t audioFormat, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t extra = 0) {
    Tag("fmt ");
    U32(16 + extra);
    U16(audioFormat);
    U16(channels);
    U32(rate);
    U32(rate * channels * bits / 8);
    U16(static_cast<uint16_t>(channels * bits / 8));
    U16(bits);
    bytes.insert(bytes.end(), extra, 0);
    if (extra & 1) bytes.push_back(0);
    return *this;
  }
  // A chunk with this tag and body (padded to even length), or with a stated length of its own.
  WavBuilder& Chunk(const char* tag, const std::vector<uint8_t>& body, int64_t statedLength = -1) {
    Tag(tag);
    U32(statedLength >= 0 ? static_cast<uint32_t>(statedLength) : static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (statedLength < 0 && (body.size() & 1)) bytes.push_back(0);
    return *this;
  }
  WavBuilder& Data(size_t length, int64_t statedLength = -1) {
    std::vector<uint8_t> body(length);
    for (size_t i = 0; i < length; ++i) body[i] = static_cast<uint8_t>(i * 7);
    return Chunk("data", body, statedLength);
  }
  WavBuilder& Raw(const std::vector<uint8_t>& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  std::vector<uint8_t> bytes;

 private:
  // Byte by byte: the optimiser's overflow check misreads a four-byte range insert into an empty vector.
  void Tag(const char* t) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(t[i]));
  }
  void U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};
