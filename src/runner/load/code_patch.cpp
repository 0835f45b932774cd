// The code chunk's pass: legacy bytecode gets the current opcode numbers; every entry and instruction is
// checked to lie inside the image first.
#include "code/vm_format.h"
#include "core/code_variable.h"
#include "runner/load/code_binding.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"


namespace {

constexpr uint8_t kComparisonOpcode = 21;

// Rewrites the legacy instructions of [start, end) of the image in place; false at an instruction or
// operand that runs past the end.
bool RewriteOldCode(uint8_t* image, int64_t start, int64_t end) {
  for (int64_t pos = start; pos < end;) {
    if (pos + 4 > end) return false;
    uint32_t w = ImageRead<uint32_t>(image, pos);
    const uint8_t opcodeByte = static_cast<uint8_t>(w >> 24);
    const uint8_t n = g_o2nIns[opcodeByte & 0x1F];
    w = (w & 0xE0FFFFFFu) | (static_cast<uint32_t>(n) << 24);
    if (n == kComparisonOpcode)
      w = (w & 0xFFFF00FFu) | (static_cast<uint32_t>(static_cast<uint8_t>(opcodeByte - 16)) << 8);
    memcpy(image + pos, &w, sizeof w);
    pos += 4;
    if ((opcodeByte & 0x40) != 0) pos += ParamSize(static_cast<uint8_t>(w >> 16));
    if (pos > end) return false;
  }
  return true;
}

}  // namespace

bool Code_Patch(const uint8_t* body, int64_t size, uint8_t* image) {
  const int64_t length = g_nWADSize;
  const int64_t bodyAt = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("CODE", body, size, bodyAt, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slot = bodyAt + 4 + 4 * int64_t{i};
    const int64_t entry = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    const int64_t entrySize = g_subFunctionsOption ? CODE_ENTRY_SIZE : CODE_ENTRY_OLD_BYTECODE;
    if (entry == 0 || entry + entrySize > length) return LoadError("CODE", slot);
    if (ImageTextAt(image, length, ImageRead<uint32_t>(image, entry + CODE_ENTRY_NAME)) == nullptr)
      return LoadError("CODE", entry);
    const int64_t codeLength = ImageRead<uint32_t>(image, entry + CODE_ENTRY_LENGTH);
    int64_t start = entry + CODE_ENTRY_OLD_BYTECODE;
    if (g_subFunctionsOption) {
      if (ImageRead<uint32_t>(image, entry + CODE_ENTRY_SHARED) != 0) continue;
      start = entry + CODE_ENTRY_BYTECODE_OFFSET + ImageRead<int32_t>(image, entry + CODE_ENTRY_BYTECODE_OFFSET);
    }
    if (start < 0 || start > length || codeLength > length - start) return LoadError("CODE", entry);
    // The newer form is already in the current numbering.
    if (!g_subFunctionsOption && !RewriteOldCode(image, start, start + codeLength)) return LoadError("CODE", entry);
  }
  return true;
}
