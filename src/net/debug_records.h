#pragma once
// The debugger's packet reads and reply writes, code references, and the watch and break-condition code it
// sends. Requests are read with bounded typed reads: a read past the end gives 0; a count or length larger
// than the bytes left marks the request bad, and the command ends there without a reply. Replies are built
// with little-endian typed writes in the client's packet buffer from its start.
#include <cstdint>

class IBuffer;
struct RValue;

class DebugRequest {
 public:
  DebugRequest(const uint8_t* data, int length) : m_data(data), m_length(length < 0 ? 0 : length) {}
  uint32_t U32();
  int32_t S32() { return static_cast<int32_t>(U32()); }
  uint64_t U64();
  // `count` bytes in place, or null (the request marked bad) when fewer are left.
  const uint8_t* Bytes(uint32_t count);
  // A text: u32 length with the terminator, then the bytes. Null (marked bad) when it does not fit or is not
  // terminated inside its length.
  const char* Text();
  // A count of entries of at least `entrySize` bytes each: marked bad when they cannot all be left.
  bool Count(uint32_t count, int entrySize);
  void Skip(int bytes);
  int Left() const { return m_length - m_pos; }
  int Position() const { return m_pos; }
  bool Bad() const { return m_bad; }

 private:
  const uint8_t* m_data;
  int m_length;
  int m_pos = 0;
  bool m_bad = false;
};

class DebugReply {
 public:
  // Starts at the buffer's beginning.
  explicit DebugReply(IBuffer* buffer);
  void U8(uint8_t v) { Raw(&v, 1); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void S32(int32_t v) { Raw(&v, 4); }
  void U64(uint64_t v) { Raw(&v, 8); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  // u32 length with the terminator, the bytes and the terminator; null is written as "<null>".
  void Text(const char* text);
  void Raw(const void* data, int length);
  // A placeholder word to be patched when its value is known.
  int Placeholder();
  void Patch(int at, uint32_t value);
  int Size() const;
  const uint8_t* Data() const;
  IBuffer* Buffer() const { return m_buffer; }

 private:
  IBuffer* m_buffer;
};

// A count written as a placeholder when a list starts and patched with `count` when the list ends.
struct DebugCount {
  explicit DebugCount(DebugReply& r) : reply(&r), at(r.Placeholder()) {}
  ~DebugCount() { reply->Patch(at, count); }
  DebugCount(const DebugCount&) = delete;
  DebugCount& operator=(const DebugCount&) = delete;
  DebugReply* reply;
  int at;
  uint32_t count = 0;
};

// A value record: the kind word, then f64 for reals and bools, the text for strings, the stable id for arrays
// and objects (net/debug_references.h), the raw 64 bits for pointers and int64, s32 for int32, nothing for any
// other kind.
void Debug_WriteRValue(DebugReply& reply, const RValue* value);

// Code references: the code block's index times 2^32 plus the byte offset in its bytecode. The address of the
// instruction word, or null when the index is not a listed code block with bytecode below g_TotalCodeBlocks
// or the offset is not an instruction boundary inside it.
uint32_t* Debug_CodeAddress(uint64_t reference);

// Watch and break-condition code as the debugger sends it: a text (the expression), u32 code length, the
// code bytes, then four fix-up tables, each a u32 count and its entries:
//   variables:          text name, s32 kind (0 global, 1 instance, 2 local, 3 any), s32 places, s32 first
//   functions:          text name, s32 places, s32 first
//   patch texts:        text
//   patch text places:  s32 place, s32 index into the patch texts
// A place is the offset of an instruction in the code; its operand word follows it. Variables and functions
// are chained through their places as in the game data file (the operand holds the distance to the next
// place until patched). Compiled code owns a patched copy of the bytes and of the texts.
struct DebugCompiledCode {
  uint8_t* code = nullptr;
  int32_t length = 0;
  char** texts = nullptr;
  int32_t textCount = 0;
};
// Reads and resolves one piece of code from the request, always to the end of its tables. False, with nothing
// kept, when the request is cut short (marked bad), or when a name does not resolve or a place lies outside
// the code (`unresolved` set then, the request still in step).
bool Debug_ReadCompiledCode(DebugRequest& request, DebugCompiledCode* out, bool* unresolved);
void Debug_FreeCompiledCode(DebugCompiledCode* code);
// Runs compiled code on the current context (or the global object) with errors suppressed: false when it
// was refused by the code check or raised an error; `result` receives the value it left.
bool Debug_EvaluateCompiledCode(const DebugCompiledCode& code, RValue* result);
