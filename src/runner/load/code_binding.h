#pragma once
// Binding code to the data file: the compiled game's descriptor (before and after the chunk walk), the
// variable and function chunks with their reference chains, the code chunk's legacy opcodes, and the lists
// of global and game-end scripts.
#include "code/vm_format.h"  // g_o2nIns, the old-to-new opcode table of legacy bytecode
#include <cstdint>

// The variable chunk's body and its size in 32-bit words (kept by the pre-scan).
extern const uint8_t* g_pVariChunk;
extern int32_t g_nVariWords;
// The variable chunk started the variable tables during this load (the descriptor binding then keeps them).
extern bool g_bVariablesStarted;
// Code indices run when the game ends.
extern int32_t* g_pGameEndScripts;
extern int32_t g_numGameEndScripts;

// Sizes of the chunks' records.
constexpr int64_t VARI_HEAD_SIZE = 12;
constexpr int64_t VARI_ENTRY_SIZE = 20;
constexpr int64_t VARI_OLD_ENTRY_SIZE = 12;
constexpr int64_t FUNC_ENTRY_SIZE = 12;
constexpr int64_t CODE_ENTRY_NAME = 0;
constexpr int64_t CODE_ENTRY_LENGTH = 4;
constexpr int64_t CODE_ENTRY_OLD_BYTECODE = 8;
constexpr int64_t CODE_ENTRY_BYTECODE_OFFSET = 12;
constexpr int64_t CODE_ENTRY_SHARED = 16;
constexpr int64_t CODE_ENTRY_SIZE = 20;
static_assert(VARI_HEAD_SIZE == 12 && VARI_ENTRY_SIZE == 20 && VARI_OLD_ENTRY_SIZE == 12);
static_assert(CODE_ENTRY_OLD_BYTECODE == 8 && CODE_ENTRY_BYTECODE_OFFSET == 12 && CODE_ENTRY_SHARED == 16);


// Before the walk: variable counts and names from the descriptor, the global object.
void Code_Bind_Descriptor_First();
// After the walk: every reference of the descriptor bound by name (Code_Bind_LLVMVars).
void Code_Bind_Descriptor_Second();

// The chunk readers (body, body size, image). False after a load error or an unresolved name.
bool VARI_Load(const uint8_t* body, int64_t size, uint8_t* image);
bool OLD_VARI_Load(const uint8_t* body, int64_t size, uint8_t* image);
bool FUNC_Load(const uint8_t* body, int64_t size, uint8_t* image);
bool OLD_FUNC_Load(const uint8_t* body, int64_t size, uint8_t* image);
bool Code_Patch(const uint8_t* body, int64_t size, uint8_t* image);
bool GLOB_Load(const uint8_t* body, int64_t size, const uint8_t* image);
bool GMEN_Load(const uint8_t* body, int64_t size, const uint8_t* image);

// Whether a code index named by the file is usable: -1 (none) or below the code count.
bool Code_IndexValid(int32_t index);

// Offset conversions offered to readers. QJPATCH turns the offset stored in a slot into base + offset in
// place (0 stays 0) and returns the old offset; QJPATCH2 returns base + offset without writing (0 gives 0);
// PatchArray converts every non-zero entry of a table of a u32 count and that many u32 offsets. Slots are
// pointer-sized.
uintptr_t QJPATCH(uintptr_t* slot, const uint8_t* base);
uintptr_t QJPATCH2(const uintptr_t* slot, const uint8_t* base);
void PatchArray(uintptr_t* table, const uint8_t* base);
