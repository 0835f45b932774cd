/*
 * Checks bytecode blocks and builds the tables the interpreter runs them from, and appends words
 * to a growable write buffer. VM_ValidateCode walks the instruction lengths to mark every
 * instruction start, then checks branch and with-block targets, built-in call operands and string
 * operands against those starts and tables, and finally hands the block to VM_VerifyStack.
 * convertBuffer runs that check once per block and only then fills handlers, indexOfWord, decoded
 * and stackDepth, which EntersAt and the call path read afterwards. VMWriteBuffer keeps size as
 * its capacity and doubles it when an append would not fit.
 */
#include "code/vm_buffer.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "code/function_table.h"
#include "code/vm_decode.h"
#include "code/vm_format.h"
#include "code/vm_instructions.h"
#include "code/vm_strings.h"
#include "code/vm_verify.h"
#include "core/memory_manager.h"

VMBuffer::~VMBuffer() {
  MemoryManager::Free(handlers);
  MemoryManager::Free(indexOfWord);
  MemoryManager::Free(decoded);
  MemoryManager::Free(stackDepth);
}

// Valid only after convertBuffer has built stackDepth. The code end (offset == size) is accepted
// as an entry; any other offset must be a word start where the stack check recorded a depth of 0.
bool VMBuffer::EntersAt(int32_t offset) const {
  if (stackDepth == nullptr || offset < 0 || offset > size || offset % 4 != 0) return false;
  return offset == size || stackDepth[offset / 4] == 0;
}

namespace {
// The instruction word at an offset (the covered word where a breakpoint is written).
uint32_t WordAt(uint8_t const* code, int32_t offset) { return VM_CodeWord(code + offset); }
// The 32-bit operand that directly follows the instruction word, copied byte-wise because the code
// may be unaligned.
int32_t OperandAt(uint8_t const* code, int32_t offset) {
  int32_t value;
  memcpy(&value, code + offset + 4, sizeof value);
  return value;
}
// Words at or above the break word never carry a target. Push-env and the pop-env forms other than
// the leave form (0xF0 in bits 16-23) carry a branch-style offset.
bool HasTarget(uint32_t word) {
  uint32_t opcode = VM_Opcode(word);
  if (word >= VM_BREAK_WORD) return false;
  if (opcode == eVMO_Branch || opcode == eVMO_BranchTrue || opcode == eVMO_BranchFalse || opcode == eVMO_PushEnv)
    return true;
  return opcode == eVMO_PopEnv && ((word >> 16) & 0xFF) != 0xF0;  // the leave form has no target
}
}  // namespace

bool VM_ValidateCode(uint8_t const* code, int32_t size, bool checkStrings, int32_t* badOffset, int32_t entryOffset,
                     VMStackShape* shape) {
  auto fail = [&](int32_t at) {
    if (badOffset != nullptr) *badOffset = at;
    return false;
  };
  if (size < 0 || (size > 0 && code == nullptr)) return fail(0);
  // One flag per code word, plus one for the end offset.
  std::vector<bool> starts(static_cast<size_t>(size) / 4 + 1, false);
  int32_t at = 0;
  while (at < size) {
    // A misaligned position, or fewer than 4 bytes left, fails at that offset.
    if (at % 4 != 0 || size - at < 4) return fail(at);
    uint32_t word = WordAt(code, at);
    int32_t length = VM_InstructionLength(word);
    if (length > size - at) return fail(at);
    starts[at / 4] = true;
    at += length;
  }
  if (at != size) return fail(at);
  // The end of the code is a legal branch target.
  starts[size / 4] = true;
  for (at = 0; at < size; at += VM_InstructionLength(WordAt(code, at))) {
    uint32_t word = WordAt(code, at);
    if (HasTarget(word)) {
      // The target is computed in 64 bits so that a large negative offset cannot wrap. At offset
      // 8, an offset of -3 gives -4 and fails.
      int64_t target = at + 4 * static_cast<int64_t>(VM_BranchOffset(word));
      if (target < 0 || target > size || target % 4 != 0 || !starts[target / 4]) return fail(at);
    }
    if (word >= VM_BREAK_WORD || !VM_HasOperand(word)) continue;
    uint32_t opcode = VM_Opcode(word);
    int32_t type = VM_FirstType(word);
    if (opcode == eVMO_Call && type == eVMT_Int32) {
      int32_t index = OperandAt(code, at);
      // Indices at or above FUNCTION_INDEX_SCRIPT are not range-checked here.
      if (index < FUNCTION_INDEX_SCRIPT && (index < 0 || index >= the_numb)) return fail(at);
    }
    // Only the string types carry an index (a push of another type may have the flag and no operand bytes).
    if (checkStrings && opcode == eVMO_Push && (type == eVMT_String || type == eVMT_PatchString)) {
      int32_t index = OperandAt(code, at);
      if (type == eVMT_String && VM_StringText(index) == nullptr) return fail(at);
      if (type == eVMT_PatchString && (index < 0 || index >= g_nDebugPatchStrings)) return fail(at);
    }
  }
  // A bad entry offset is reported at offset 0, not at an instruction.
  if (entryOffset < 0 || entryOffset > size || entryOffset % 4 != 0 || !starts[entryOffset / 4]) return fail(0);
  return VM_VerifyStack(code, size, entryOffset, badOffset, shape);
}

bool VMBuffer::convertBuffer(int32_t* badOffset) {
  // Once the tables exist, the call returns true without checking the code again.
  if (handlers != nullptr) return true;
  VMStackShape shape;
  if (!VM_ValidateCode(start, size, true, badOffset, 0, &shape)) return false;
  int count = 0;
  for (int32_t at = 0; at < size; at += VM_InstructionLength(WordAt(start, at))) ++count;
  // One handler for each instruction and one spare entry for the code end.
  handlers = static_cast<void**>(MemoryManager::Alloc(sizeof(void*) * (count + 1), MX_TAG, true));
  indexOfWord = static_cast<int32_t*>(MemoryManager::Alloc(sizeof(int32_t) * (size / 4 + 1), MX_TAG, true));
  int i = 0;
  for (int32_t at = 0; at < size; ++i) {
    uint32_t word = WordAt(start, at);
    // Only words that start an instruction get an index.
    indexOfWord[at / 4] = i;
    handlers[i] = reinterpret_cast<void*>(VM_ChooseHandler(word, start + at + 4));
    at += VM_InstructionLength(word);
  }
  indexOfWord[size / 4] = count;  // the end of the code maps to the spare entry
  decoded = VM_Decode(start, size, count, handlers, indexOfWord);
  // The stack depths are copied out of the verifier's vector, so they outlive the shape.
  stackDepth = static_cast<int32_t*>(MemoryManager::Alloc(sizeof(int32_t) * shape.depthAt.size(), MX_TAG, true));
  memcpy(stackDepth, shape.depthAt.data(), sizeof(int32_t) * shape.depthAt.size());
  maxStack = shape.maxBytes;
  valueAtEnd = shape.valueAtEnd;
  valueAtExit = shape.valueAtExit;
  return true;
}

VMWriteBuffer::VMWriteBuffer(int capacity) {
  // The capacity is at least 4, so the doubling in Reserve always grows.
  if (capacity < 4) capacity = 4;
  start = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, true));
  size = capacity;
  m_cursor = start;
}

VMWriteBuffer::~VMWriteBuffer() { MemoryManager::Free(start); }

void VMWriteBuffer::Reserve(int bytes) {
  int32_t used = Written();
  int64_t capacity = size;
  while (capacity - used < bytes) capacity *= 2;
  if (capacity == size) return;
  auto* grown = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, true));
  memcpy(grown, start, static_cast<size_t>(used));
  MemoryManager::Free(start);
  start = grown;
  size = static_cast<int32_t>(capacity);
  m_cursor = start + used;
}

void VMWriteBuffer::AddWord(uint32_t word) {
  Reserve(4);
  memcpy(m_cursor, &word, 4);
  m_cursor += 4;
}

void VMWriteBuffer::Add(int count, ...) {
  // Room for all the words is reserved once, so the AddWord calls do not reallocate.
  Reserve(4 * count);
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) AddWord(va_arg(ap, uint32_t));
  va_end(ap);
}

void VMWriteBuffer::AddVal(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  AddWord(static_cast<uint32_t>(bits));
  AddWord(static_cast<uint32_t>(bits >> 32));
}
void VMWriteBuffer::AddVal(int64_t value) {
  AddWord(static_cast<uint32_t>(value));
  AddWord(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}
void VMWriteBuffer::AddVal(int32_t value) { AddWord(static_cast<uint32_t>(value)); }
void VMWriteBuffer::AddVal(bool value) { AddWord(value ? 1u : 0u); }
void VMWriteBuffer::AddVal(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  AddWord(bits);
}
