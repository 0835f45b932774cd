#pragma once
// What every fuzz target shares: the libFuzzer entry point each target defines, a reader that splits an input
// into a few control values and the bytes handed to the reader under test, and the process-wide quiet set-up.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Takes control values from the front of an input; once the input runs out every value is 0.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return v;
  }
  // The next `n` bytes (fewer when the input is shorter).
  std::vector<uint8_t> Bytes(size_t n) {
    n = n < size_ ? n : size_;
    std::vector<uint8_t> out(data_, data_ + n);
    data_ += n;
    size_ -= n;
    return out;
  }
  // The next whole 32-bit words of at most `maxBytes` bytes (a code block), the bytes of a partial word used up.
  std::vector<uint8_t> Words(size_t maxBytes) {
    std::vector<uint8_t> words = Bytes(maxBytes);
    words.resize(words.size() / 4 * 4);
    return words;
  }
  // Everything left, as bytes or as a NUL-terminated text (a NUL inside ends the text early, as for any C
  // string reader).
  std::vector<uint8_t> Rest() { return Bytes(size_); }
  std::string RestText() {
    std::vector<uint8_t> rest = Rest();
    return std::string(rest.begin(), rest.end());
  }
  size_t Remaining() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Routes the debug, release and start-up consoles to a console that formats every message (so a bad format
// argument is still caught by the sanitizers) and throws it away. Called by every target before its reader.
void FuzzQuietConsoles();
// Once per process: quiet consoles, the memory manager, the collector and the slot names of script objects.
void FuzzStartScriptObjects();

// A block of exactly `size` bytes on the heap, so that AddressSanitizer sees a read one byte past the input.
class ExactBytes {
 public:
  ExactBytes(const uint8_t* data, size_t size) : bytes_(new uint8_t[size > 0 ? size : 1]), size_(size) {
    if (size > 0) std::memcpy(bytes_, data, size);
  }
  explicit ExactBytes(const std::vector<uint8_t>& v) : ExactBytes(v.data(), v.size()) {}
  ~ExactBytes() { delete[] bytes_; }
  ExactBytes(const ExactBytes&) = delete;
  ExactBytes& operator=(const ExactBytes&) = delete;
  uint8_t* data() { return bytes_; }
  size_t size() const { return size_; }

 private:
  uint8_t* bytes_;
  size_t size_;
};
