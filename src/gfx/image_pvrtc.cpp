// PVRTC 4- and 2-bpp decompression: block colours, modulation weights, bilinear colour interpolation.
#include "gfx/image_pvrtc.h"

#include <algorithm>
#include <cstdint>

#include "core/memory_manager.h"
#include "gfx/little_endian.h"

namespace {

struct Colour {
  int r, g, b, a;  // 5 bits of colour, 4 of alpha
};

constexpr int Widen3To5(int v) { return v << 2 | v >> 1; }
constexpr int Widen4To5(int v) { return v << 1 | v >> 3; }
constexpr int Widen3To4(int v) { return v << 1 | v >> 2; }

// Colour A from bits 1-15 of the colour word (bit 15 the opaque flag).
Colour ColourA(uint32_t word) {
  if ((word & 0x8000u) != 0)
    return {static_cast<int>(word >> 10 & 0x1F), static_cast<int>(word >> 5 & 0x1F),
            Widen4To5(static_cast<int>(word >> 1 & 0xF)), 0xF};
  return {Widen4To5(static_cast<int>(word >> 8 & 0xF)), Widen4To5(static_cast<int>(word >> 4 & 0xF)),
          Widen3To5(static_cast<int>(word >> 1 & 0x7)), Widen3To4(static_cast<int>(word >> 12 & 0x7))};
}

// Colour B from bits 16-31 of the colour word (bit 31 the opaque flag).
Colour ColourB(uint32_t word) {
  if ((word & 0x80000000u) != 0)
    return {static_cast<int>(word >> 26 & 0x1F), static_cast<int>(word >> 21 & 0x1F),
            static_cast<int>(word >> 16 & 0x1F), 0xF};
  return {Widen4To5(static_cast<int>(word >> 24 & 0xF)), Widen4To5(static_cast<int>(word >> 20 & 0xF)),
          Widen4To5(static_cast<int>(word >> 16 & 0xF)), Widen3To4(static_cast<int>(word >> 28 & 0x7))};
}

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int Log2(int n) {
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  return bits;
}

// Position of block (x, y) in the twiddled order of a numX x numY grid (both powers of two).
uint32_t TwiddledIndex(uint32_t x, uint32_t y, int numX, int numY) {
  const int shared = Log2(numX < numY ? numX : numY);
  uint32_t index = 0;
  for (int i = 0; i < shared; ++i) {
    index |= (y >> i & 1u) << (2 * i);
    index |= (x >> i & 1u) << (2 * i + 1);
  }
  index |= (numX > numY ? x >> shared : y >> shared) << (2 * shared);
  return index;
}

// A zeroed memory-manager array that lives as long as the decoding; null when the manager refuses it.
template <typename T>
class Scratch {
 public:
  explicit Scratch(size_t count) : items_(static_cast<T*>(MemoryManager::Alloc(count * sizeof(T), MX_TAG, true))) {}
  ~Scratch() { MemoryManager::Free(items_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  T* data() { return items_; }

 private:
  T* items_;
};

constexpr int kWeights[4] = {0, 3, 5, 8};
constexpr int kPunchWeights[4] = {0, 4, 4, 8};

class Decoder {
 public:
  Decoder(const uint8_t* data, bool twoBit, int numX, int numY)
      : data_(data), blockW_(twoBit ? 8 : 4), numX_(numX), numY_(numY), width_(numX * blockW_),
        height_(numY * kBlockH), twoBit_(twoBit), a_(Blocks()), b_(Blocks()), weight_(Pixels()), punch_(Pixels()),
        stored_(Pixels()), average_(Pixels()) {
    if (Ready()) std::fill_n(stored_.data(), Pixels(), 1);
  }

  // Every scratch array was granted.
  bool Ready() {
    return a_.data() != nullptr && b_.data() != nullptr && weight_.data() != nullptr &&
           punch_.data() != nullptr && stored_.data() != nullptr && average_.data() != nullptr;
  }

  void Run(uint8_t* out, int outWidth, int outHeight) {
    for (int by = 0; by < numY_; ++by)
      for (int bx = 0; bx < numX_; ++bx) UnpackBlock(bx, by);
    if (twoBit_) FillAveragedWeights();
    for (int y = 0; y < outHeight; ++y)
      for (int x = 0; x < outWidth; ++x) Shade(x, y, out + (static_cast<size_t>(y) * outWidth + x) * 4);
  }

 private:
  static constexpr int kBlockH = 4;

  size_t Blocks() const { return static_cast<size_t>(numX_) * numY_; }
  size_t Pixels() const { return static_cast<size_t>(width_) * height_; }

  size_t Pixel(int x, int y) const {
    x = (x % width_ + width_) % width_;
    y = (y % height_ + height_) % height_;
    return static_cast<size_t>(y) * width_ + x;
  }

  void UnpackBlock(int bx, int by) {
    const uint8_t* block = data_ + static_cast<size_t>(TwiddledIndex(bx, by, numX_, numY_)) * 8;
    uint32_t modulation = GetLE32(block);
    const uint32_t colours = GetLE32(block + 4);
    const size_t slot = static_cast<size_t>(by) * numX_ + bx;
    a_[slot] = ColourA(colours);
    b_[slot] = ColourB(colours);
    const bool mode = (colours & 1u) != 0;
    const int x0 = bx * blockW_;
    const int y0 = by * kBlockH;
    if (!twoBit_) {
      for (int y = 0; y < kBlockH; ++y)
        for (int x = 0; x < 4; ++x, modulation >>= 2) {
          const int value = static_cast<int>(modulation & 3u);
          const size_t p = Pixel(x0 + x, y0 + y);
          weight_[p] = static_cast<uint8_t>(mode ? kPunchWeights[value] : kWeights[value]);
          punch_[p] = mode && value == 2;
        }
      return;
    }
    if (!mode) {
      for (int y = 0; y < kBlockH; ++y)
        for (int x = 0; x < 8; ++x, modulation >>= 1) weight_[Pixel(x0 + x, y0 + y)] = (modulation & 1u) ? 8 : 0;
      return;
    }
    // Bit 0 selects an averaging direction (bit 20 then tells vertical from horizontal); both bits are
    // flags, so the two-bit values that hold them take a copy of their neighbouring bit instead.
    uint8_t average = 1;  // all four neighbours
    if ((modulation & 1u) != 0) average = (modulation & (1u << 20)) != 0 ? 3 : 2;
    modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
    modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
    for (int y = 0; y < kBlockH; ++y)
      for (int x = 0; x < 8; ++x) {
        const size_t p = Pixel(x0 + x, y0 + y);
        if (((x ^ y) & 1) == 0) {
          weight_[p] = static_cast<uint8_t>(kWeights[modulation & 3u]);
          modulation >>= 2;
        } else {
          stored_[p] = 0;
          average_[p] = average;
        }
      }
  }

  void FillAveragedWeights() {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const size_t p = Pixel(x, y);
        if (stored_[p]) continue;
        const int left = weight_[Pixel(x - 1, y)];
        const int right = weight_[Pixel(x + 1, y)];
        const int up = weight_[Pixel(x, y - 1)];
        const int down = weight_[Pixel(x, y + 1)];
        switch (average_[p]) {
          case 2:
            weight_[p] = static_cast<uint8_t>((left + right + 1) / 2);
            break;
          case 3:
            weight_[p] = static_cast<uint8_t>((up + down + 1) / 2);
            break;
          default:
            weight_[p] = static_cast<uint8_t>((left + right + up + down + 2) / 4);
            break;
        }
      }
  }

  // Colour A or B of the pixel, bilinear between the four surrounding block centres, widened to 8 bits.
  void Interpolate(const Scratch<Colour>& colours, int x, int y, int result[4]) const {
    const int rx = x - blockW_ / 2;
    const int ry = y - kBlockH / 2;
    const int bx = rx >= 0 ? rx / blockW_ : -((-rx + blockW_ - 1) / blockW_);
    const int by = ry >= 0 ? ry / kBlockH : -((-ry + kBlockH - 1) / kBlockH);
    const int fx = rx - bx * blockW_;
    const int fy = ry - by * kBlockH;
    const int bx0 = (bx % numX_ + numX_) % numX_;
    const int by0 = (by % numY_ + numY_) % numY_;
    const int bx1 = (bx0 + 1) % numX_;
    const int by1 = (by0 + 1) % numY_;
    const Colour& p = colours[static_cast<size_t>(by0) * numX_ + bx0];
    const Colour& q = colours[static_cast<size_t>(by0) * numX_ + bx1];
    const Colour& r = colours[static_cast<size_t>(by1) * numX_ + bx0];
    const Colour& s = colours[static_cast<size_t>(by1) * numX_ + bx1];
    const int wp = (blockW_ - fx) * (kBlockH - fy);
    const int wq = fx * (kBlockH - fy);
    const int wr = (blockW_ - fx) * fy;
    const int ws = fx * fy;
    const int v[4] = {p.r * wp + q.r * wq + r.r * wr + s.r * ws, p.g * wp + q.g * wq + r.g * wr + s.g * ws,
                      p.b * wp + q.b * wq + r.b * wr + s.b * ws, p.a * wp + q.a * wq + r.a * wr + s.a * ws};
    // The weights sum to 16 (4 bpp) or 32 (2 bpp): scale to 8 bits, then replicate the top bits down.
    const int colourShift = twoBit_ ? 2 : 1;
    const int alphaShift = twoBit_ ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
      const int c = v[k] >> colourShift;
      result[k] = c + (c >> 5);
    }
    const int a = v[3] >> alphaShift;
    result[3] = a + (a >> 4);
  }

  void Shade(int x, int y, uint8_t* out) const {
    int a[4];
    int b[4];
    Interpolate(a_, x, y, a);
    Interpolate(b_, x, y, b);
    const size_t p = Pixel(x, y);
    const int w = weight_[p];
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(((b[k] - a[k]) * w + 8 * a[k]) >> 3);
    if (punch_[p]) out[3] = 0;
  }

  const uint8_t* data_;
  int blockW_;
  int numX_;
  int numY_;
  int width_;   // decoded area, whole blocks
  int height_;
  bool twoBit_;
  Scratch<Colour> a_;
  Scratch<Colour> b_;
  Scratch<uint8_t> weight_;   // modulation weight 0..8 of every pixel
  Scratch<uint8_t> punch_;    // punch-through pixel: alpha 0
  Scratch<uint8_t> stored_;   // the pixel has modulation bits of its own
  Scratch<uint8_t> average_;  // 2 bpp, not stored: 1 all four, 2 horizontal, 3 vertical neighbours
};

}  // namespace

int PVRTDecompressPVRTC(const void* data, int twoBitMode, int width, int height, unsigned char* out) {
  if (data == nullptr || out == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height)) return 0;
  const bool twoBit = twoBitMode != 0;
  const int blockW = twoBit ? 8 : 4;
  const int numX = width / blockW > 2 ? width / blockW : 2;
  const int numY = height / 4 > 2 ? height / 4 : 2;
  Decoder decoder(static_cast<const uint8_t*>(data), twoBit, numX, numY);
  if (!decoder.Ready()) return 0;  // refused (reported): the output is left as it was
  decoder.Run(out, width, height);
  return numX * numY * 8;
}
