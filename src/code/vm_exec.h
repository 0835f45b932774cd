#pragma once
// The running context of one bytecode invocation (fields in their order).
#include <cstdint>

class QJObjectBase;
class VMBuffer;
struct VMDecoded;
struct RValue;

struct VMExec {
  VMExec* child = nullptr;   // the context running inside this one
  VMExec* parent = nullptr;  // the context current when this one started
  uint8_t* stackBase = nullptr;
  int32_t localsBorrowed = 0;
  QJObjectBase* locals = nullptr;
  QJObjectBase* self = nullptr;
  QJObjectBase* other = nullptr;
  RValue* args = nullptr;
  int32_t argCount = 0;
  uint8_t* code = nullptr;   // the current code's first word
  uint8_t* frame = nullptr;  // the current frame record
  VMBuffer* buffer = nullptr;
  const char* codeName = nullptr;
  VMBuffer* debugInfo = nullptr;  // statement table, may be null
  const char* sourceText = nullptr;
  int32_t stackSize = 0;
  int32_t pc = 0;  // byte offset of the next instruction
  int32_t nextIndex = 0;
  int32_t callDepth = 0;  // frame records pushed by calls inside this context
  int32_t codeSize = 0;
  int32_t instrOffset = 0;
  void** handlers = nullptr;
  int32_t* indexOfWord = nullptr;
  VMDecoded const* decoded = nullptr;  // the current code's decoded table
  // Ended by a suppressed error or by an exception leaving it: what its stack holds is no result.
  bool stopped = false;
  // How the context's own code ended, which tells what its top item is: VM_END_* below.
  int8_t endedBy = 0;
};

constexpr int8_t VM_END_RAN_OFF = 0;     // ran off the end of the code (or branched there)
constexpr int8_t VM_END_RET_VALUE = 1;   // a return of a value
constexpr int8_t VM_END_RET_TYPED = 2;   // a return of a typed item (a number, a string holder)
constexpr int8_t VM_END_EXIT = 3;        // an exit, or a return of no item
