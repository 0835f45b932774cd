#pragma once
// The frame record a call writes on the operand stack, directly below its arguments. Stack positions are
// kept as distances from the top of the stack block, so the block can move when it grows. The stack is
// packed, so a record may lie on a 4-byte boundary only: it is read and written with memcpy.
#include <cstddef>
#include <cstdint>
#include <cstring>

class QJObjectBase;
class VMBuffer;

// A try handler of a frame: catch and finally positions (-1 none), newest first.
struct VMTryRecord {
  VMTryRecord* next;
  int32_t catchPos;
  int32_t finallyPos;
};

struct VMFrame {
  int32_t savedPC;
  int32_t savedArgCount;
  int32_t savedFrameOffset;  // -1: the caller had no frame
  QJObjectBase* savedSelf;
  QJObjectBase* savedOther;
  VMBuffer* savedBuffer;  // null in the base record VM::Exec writes
  VMBuffer* savedDebugInfo;
  const char* savedSourceText;
  const char* savedCodeName;
  VMTryRecord* tryRecord;
  int32_t savedLocalsBorrowed;
  QJObjectBase* savedLocals;
  int32_t savedArgsOffset;
  // Keeps the record at 104 bytes (a call consumes 104 + 16 x arguments); the first 4 hold how far the
  // call moved its arguments down onto the alignment of value records.
  uint8_t reserved[8];
};

constexpr int VM_FRAME_SIZE = 104;
static_assert(sizeof(VMFrame) == VM_FRAME_SIZE);
static_assert(offsetof(VMFrame, savedPC) == 0 && offsetof(VMFrame, savedArgCount) == 4 &&
              offsetof(VMFrame, savedFrameOffset) == 8 && offsetof(VMFrame, savedSelf) == 16 &&
              offsetof(VMFrame, savedOther) == 24 && offsetof(VMFrame, savedBuffer) == 32 &&
              offsetof(VMFrame, savedDebugInfo) == 40 && offsetof(VMFrame, savedSourceText) == 48 &&
              offsetof(VMFrame, savedCodeName) == 56 && offsetof(VMFrame, tryRecord) == 64 &&
              offsetof(VMFrame, savedLocalsBorrowed) == 72 && offsetof(VMFrame, savedLocals) == 80 &&
              offsetof(VMFrame, savedArgsOffset) == 88);

inline VMFrame VM_LoadFrame(uint8_t const* at) {
  VMFrame frame;
  memcpy(&frame, at, sizeof frame);
  return frame;
}
inline void VM_StoreFrame(uint8_t* at, VMFrame const& frame) { memcpy(at, &frame, sizeof frame); }
