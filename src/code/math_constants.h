#pragma once
// Constants of the math built-ins. The single-precision ones are exact float values; the double-precision
// angle factors are built on the single-precision pi (3.1415927410125732), not the double one.
#include <bit>
#include <cstdint>

inline constexpr float kDegToRadF = 0.017453292f;           // nearest float to pi/180
inline constexpr float kRadToDegF = 57.2957763671875f;      // 180 / single-precision pi, rounded to float
inline constexpr float kTrigSnap = 1e-5f;                   // trigonometric results below it become 0
inline constexpr float kLengthDirSnap = 1e-4f;              // fractional parts below it are dropped
inline constexpr double kDegToRad = 0.017453293005625408;   // single-precision pi / 180
inline constexpr double kRadToDeg = 57.29577791868205;      // 180 / single-precision pi
inline constexpr double kLog2E = 1.4426950408889634;
inline constexpr double kFastTrigSnap = 9.999999747378752e-06;  // kTrigSnap widened

static_assert(std::bit_cast<uint32_t>(kDegToRadF) == 0x3C8EFA35u);
static_assert(std::bit_cast<uint32_t>(kRadToDegF) == 0x42652EE0u);
static_assert(std::bit_cast<uint32_t>(kTrigSnap) == 0x3727C5ACu);
static_assert(std::bit_cast<uint32_t>(kLengthDirSnap) == 0x38D1B717u);
static_assert(kFastTrigSnap == static_cast<double>(kTrigSnap));
