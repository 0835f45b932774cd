// CRC-32 with the byte table.
#include "core/crc.h"

namespace {
constexpr uint32_t kPolynomial = 0xEDB88320u;

// Runs the byte through eight reflected shifts. Each shift that drops a 1 bit folds in the
// polynomial.
constexpr uint32_t TableEntry(uint32_t byte) {
  uint32_t r = byte;
  for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ kPolynomial : r >> 1;
  return r;
}

constexpr std::array<uint32_t, 256> BuildTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) t[i] = TableEntry(i);
  return t;
}

// The low byte of the register, combined with the input byte, selects the entry that is mixed into
// the shifted register.
inline uint32_t Step(uint32_t reg, unsigned char b) { return (reg >> 8) ^ g_crcTable[(reg ^ b) & 0xFF]; }

uint32_t OverBytes(const unsigned char* p, int n, uint32_t reg) {
  for (int i = 0; i < n; ++i) reg = Step(reg, p[i]);
  return reg;
}
}  // namespace

// Filled at compile time, so hashing made before InitFastCRC (static initialisers, tests) is already right.
constinit std::array<uint32_t, 256> g_crcTable = BuildTable();
bool g_crcTableInitialised = false;

void InitFastCRC() {
  // Rewrites the same values the compile-time build already put there.
  for (uint32_t i = 0; i < 256; ++i) g_crcTable[i] = TableEntry(i);
  g_crcTableInitialised = true;
}

bool CheckFastCRC() {
  for (uint32_t i = 0; i < 256; ++i)
    if (g_crcTable[i] != TableEntry(i)) return false;
  return true;
}

unsigned int CalcCRC(char const* text, unsigned int start) {
  if (text == nullptr) return start;
  uint32_t reg = start;
  // Reading through unsigned char lets bytes of 128 and above index entries 128-255. The loop
  // stops at the NUL, which is not hashed.
  for (auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) reg = Step(reg, *p);
  return reg;
}

unsigned int CalcCRC(char const* text) { return CalcCRC(text, 0xFFFFFFFFu); }

// Passing an earlier result as start continues the checksum, so hashing "ab" equals hashing "b"
// started from the value of "a".
unsigned int CalcCRC(char const* data, int n, unsigned int start) {
  if (data == nullptr || n <= 0) return start;
  return OverBytes(reinterpret_cast<const unsigned char*>(data), n, start);
}

unsigned int CalcCRC(char const* data, int n) { return CalcCRC(data, n, 0xFFFFFFFFu); }

unsigned int CalcCRC(int value) {
  auto v = static_cast<uint32_t>(value);
  // The bytes are split explicitly, so the result does not depend on the host's byte order.
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return OverBytes(bytes, 4, 0xFFFFFFFFu);
}

unsigned int CalcCRC(unsigned long long value) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return OverBytes(bytes, 8, 0xFFFFFFFFu);
}

unsigned int CalcCRC_string(char const* text) { return CalcCRC(text, 0xFFFFFFFFu); }
