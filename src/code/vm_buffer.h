#pragma once
// VMBuffer: the bytecode of one code block (or a statement table of the debug information), with the handler
// table built on first use; VMWriteBuffer: a growable buffer that words are appended to.
#include <cstddef>
#include <cstdint>

#include "core/memory_manager.h"

struct VMDecoded;

class VMBuffer {
 public:
  VMBuffer() = default;
  // Frees the handler and word-index tables; the code itself belongs to whoever made it (the file image).
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  // Builds handlers, indexOfWord and the decoded table unless handlers exists. Code that fails validation gets no tables:
  // false, with the offset of the first fault in *badOffset (when given).
  bool convertBuffer(int32_t* badOffset = nullptr);

  int32_t size = 0;           // code length in bytes
  uint32_t localsCount = 0;   // local variable slots of the code
  uint32_t argumentWord = 0;  // argument count in bits 0-12, code flags in bits 13-15
  uint8_t* start = nullptr;   // first instruction word
  void** handlers = nullptr;  // built on first run: one per instruction and a spare entry
  int32_t* indexOfWord = nullptr;
  VMDecoded* decoded = nullptr;  // built with handlers: the release loop's form of the code
  // Built with handlers from the stack check: the stack bytes before each instruction (by word index;
  // VM_DEPTH_UNKNOWN under a with-record, VM_DEPTH_UNREACHED off instruction starts) and the deepest the
  // stack gets, which an entry makes room for once.
  int32_t* stackDepth = nullptr;
  int32_t maxStack = 0;
  // Built with handlers from the stack check: whatever runs off the end of the code, and whatever exits it
  // (an exit or a return of no item), leaves a whole value on top or nothing, so the end of a context may
  // take the top item as its result (else a typed item could be taken as one).
  bool valueAtEnd = false;
  bool valueAtExit = false;
  // Whether an entry at `offset` starts with an empty stack (a block is entered nowhere else).
  bool EntersAt(int32_t offset) const;
};

class VMWriteBuffer : public VMBuffer {
 public:
  // size holds the capacity of the storage.
  explicit VMWriteBuffer(int capacity);
  ~VMWriteBuffer() override;

  // Room for `bytes` more: the capacity doubles as often as needed, keeping what was written.
  void Reserve(int bytes);
  // Appends `count` 32-bit words from the argument list.
  void Add(int count, ...);
  void AddVal(double value);   // two words, low half first
  void AddVal(int64_t value);  // two words, low half first
  void AddVal(int32_t value);
  void AddVal(bool value);     // 0 or 1
  void AddVal(float value);    // its bit pattern
  void AddWord(uint32_t word);
  // Bytes written so far.
  int32_t Written() const { return static_cast<int32_t>(m_cursor - start); }

  uint8_t* m_cursor = nullptr;
};

struct VMStackShape;

// Checks a code block: the walk ends exactly at size; branch and with-block targets are instruction starts
// in [0, size]; built-in call operands lie in [0, function count); string and patch-string operands lie in
// their tables (checked when checkStrings is set); the operand stack checks out (VM_VerifyStack, walked
// from 0 and from entryOffset; its findings go to *shape when given). False with the offset of the first
// faulty instruction.
bool VM_ValidateCode(uint8_t const* code, int32_t size, bool checkStrings, int32_t* badOffset,
                     int32_t entryOffset = 0, VMStackShape* shape = nullptr);
