/*
 * Loads an object event's code block from the game image and runs it, and keeps the action-library
 * code table (libcode, libnumb entries). LoadFromChunk reads only the first action record's code
 * index into a CCode that the event owns and deletes on destruction. Execute hands that block to
 * Code_Execute. FINALIZE_Event_Action deletes each table entry, frees the table and zeroes both
 * globals.
 */
#include "runner/event/event.h"

#include "code/code.h"
#include "code/function_table.h"
#include "core/rvalue.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

CCode** libcode = nullptr;
int32_t libnumb = 0;

CEvent::~CEvent() { delete m_pCode; }

bool CEvent::LoadFromChunk(const uint8_t* image, int64_t imageSize, int64_t at, const char* chunk) {
  const char* eventWhat = chunk != nullptr ? chunk : "OBJT event";
  const char* actionWhat = chunk != nullptr ? chunk : "OBJT action";
  if (at < 0 || at + 4 > imageSize) return LoadError(eventWhat, at);
  const int32_t actions = ImageRead<int32_t>(image, at);
  // The count must fit in the image after itself, four bytes per action offset: with imageSize 100
  // and at 20, at most (100 - 20 - 4) / 4 = 19 actions pass.
  if (actions < 0 || actions > (imageSize - at - 4) / 4) return LoadError(eventWhat, at);
  // An empty record, or a game without compiled scripts or bytecode, loads successfully with
  // m_pCode left null, so Execute later does nothing.
  if (actions == 0 || !(g_fQJC || g_fCompiledToVM)) return true;
  const int64_t action = ImageRead<uint32_t>(image, at + 4);
  if (action == 0 || action + ACTION_RECORD_SIZE > imageSize) return LoadError(actionWhat, at + 4);
  const int32_t codeIndex = ImageRead<int32_t>(image, action + ACTION_RECORD_CODE_INDEX);
  if (codeIndex < -1 || codeIndex >= g_nQJCode) return LoadError(actionWhat, action + ACTION_RECORD_CODE_INDEX);
  // An index of -1 passes the range check above and still gets a CCode.
  m_pCode = new CCode(codeIndex, false);
  return true;
}

void CEvent::Execute(CInstance* self, CInstance* other) {
  if (m_pCode == nullptr) return;
  const bool relative = Argument_Relative;
  Argument_Relative = false;
  // The result starts undefined and is freed afterwards, so any value the code leaves in it is
  // released.
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  Code_Execute(self, other, m_pCode, &result, 1);
  FREE_RValue(&result);
  Argument_Relative = relative;
}

void FINALIZE_Event_Action() {
  for (int32_t i = 0; i < libnumb; ++i) delete libcode[i];
  MemoryManager::Free(libcode);
  libcode = nullptr;
  libnumb = 0;
}
