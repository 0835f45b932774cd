#pragma once
// The built-in images, drawn procedurally with integer maths so that every build makes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace romdisk {

constexpr int kShapeSize = 64;
constexpr int kShapeCount = 14;

// The alpha of particle shape `shape` (0 pixel, 1 disk, 2 square, 3 line, 4 star, 5 circle, 6 ring,
// 7 sphere, 8 flare, 9 spark, 10 explosion, 11 cloud, 12 smoke, 13 snow): 64 x 64 bytes, rows from the top.
std::vector<uint8_t> DrawShape(int shape);

// The mouse cursor: 64 x 64 RGBA pixels (an arrow, white with a black outline, pointing to the top left).
std::vector<uint8_t> DrawCursor();

// The debug font sheet: 256 x 128, characters 32..136 (drawn by the shared rasteriser, tools/fontsheet).
constexpr int kSheetWidth = 256;
constexpr int kSheetHeight = 128;
constexpr int kFirstChar = 32;
constexpr int kLastChar = 136;

// An 8-bit RGBA PNG of the pixels; empty on failure.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace romdisk
