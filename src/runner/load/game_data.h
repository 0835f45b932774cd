#pragma once
// What the game data file's chunk readers leave for code blocks and scripts. Offsets of code records and
// names count from the start of the file image; debug offsets count from the start of the debug data.
#include <cstddef>
#include <cstdint>
#include <cstring>

// The loaded file image and its length in bytes.
extern uint8_t* g_pWADBaseAddress;
extern int64_t g_nWADSize;

// The data file has a code chunk (bytecode build).
extern bool g_fCompiledToVM;
// Code records: file-image offset of record n, and the record count.
extern uint32_t* g_ppQJCode;
extern int32_t g_nQJCode;
// Whether code records use the sub-function layout is g_subFunctionsOption (core/code_variable.h).

// A nested function declared inside another script's code: name, code index and a second number.
struct SSubFunction {
  const char* name;
  int32_t codeIndex;
  int32_t second;
};
static_assert(sizeof(SSubFunction) == 16 && offsetof(SSubFunction, codeIndex) == 8 &&
              offsetof(SSubFunction, second) == 12);
extern SSubFunction* g_pSubFunctions;
extern int32_t g_numSubFunctions;

// Code indices of the global initialisation code.
extern int32_t* g_pGlobalScripts;
extern int32_t g_numGlobalScripts;

// Debug chunks (null when the data file has none), one entry per code index: the offset of a further offset
// to the source text, and the offset of a statement table (a 32-bit word count, then 8-byte entries). The
// tables lie in the file image at any alignment (read them with ImageRead); each holds the entries its chunk
// has room for. g_bDebugChecked: the tables were checked against the game's code (the first code block
// loaded checks them; a file that does not fit is dropped whole).
extern uint32_t* g_ppDebugScript;
extern uint32_t* g_ppDebugInfo;
extern int32_t g_nDebugScript;
extern int32_t g_nDebugInfo;
extern uint8_t* g_pDEBUGBaseAddress;
extern int64_t g_nDEBUGSize;
extern bool g_bDebugChecked;

// Whether the pointer lies inside the loaded file image.
bool MemoryInWad(const void* p);

// A value read from a block at a byte offset (any alignment); the caller checks the offset.
template <typename T>
T ImageRead(const uint8_t* base, int64_t offset) {
  T value;
  std::memcpy(&value, base + offset, sizeof value);
  return value;
}

// The NUL-terminated text at `offset` inside a block of `size` bytes, or null when the offset is 0 (none) or
// the text does not end inside the block.
inline const char* ImageTextAt(const uint8_t* base, int64_t size, int64_t offset) {
  if (base == nullptr || offset <= 0 || offset >= size) return nullptr;
  if (std::memchr(base + offset, '\0', static_cast<size_t>(size - offset)) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(base + offset);
}
