#pragma once
// CEvent: one event handler of an object type, its code block and the index of the object that defines it.
// Parents and children share the record; only the owner frees it.
#include <cstdint>

#include "core/memory_manager.h"

class CCode;
class CInstance;

// Layout of an action record: the code index is the word at +32.
constexpr int64_t ACTION_RECORD_CODE_INDEX = 32;
constexpr int64_t ACTION_RECORD_SIZE = 36;
static_assert(ACTION_RECORD_CODE_INDEX == 32 && ACTION_RECORD_SIZE == ACTION_RECORD_CODE_INDEX + 4);

class CEvent {
 public:
  CEvent() = default;
  ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  // Reads the event body at image offset `at` (the record after its event number): the count of action
  // records, then their offsets; the first one's code index becomes the code block when the game has compiled
  // scripts or bytecode. Damage (a count or offset outside the image, a code index outside -1 .. code count
  // - 1) is a load error and false, reported as "OBJT event" or "OBJT action", or as `chunk` when one is
  // given (a time line's moment). A record without actions has no code.
  bool LoadFromChunk(const uint8_t* image, int64_t imageSize, int64_t at, const char* chunk = nullptr);
  bool Compile() { return true; }
  void Clear() {}
  // Runs the code with self and other; Argument_Relative is cleared during it and restored. No code: nothing.
  void Execute(CInstance* self, CInstance* other);

  CCode* m_pCode = nullptr;
  int32_t m_OwnerObjectID = -1;
};

// The action-library code table, freed at shutdown.
extern CCode** libcode;
extern int32_t libnumb;
void FINALIZE_Event_Action();
