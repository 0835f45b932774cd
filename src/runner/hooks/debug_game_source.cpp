/*
 * Fills the debugger's game-source record with two writers: one streams each room's creation code
 * and its placed instances' creation code, the other each time line's moments and their code. Each
 * writer walks its resource table by index and writes the table's count first, then one entry per
 * slot, so a missing resource still leaves a readable slot. The record holds these writers only
 * once INITIALIZE_Debug_GameSource has run.
 */
#include "runner/hooks/debug_game_source.h"

#include "code/code.h"
#include "code/script.h"
#include "gameplay/timeline.h"
#include "net/debug_state.h"
#include "room/room.h"
#include "room/room_record.h"
#include "room/room_table.h"
#include "runner/event/event.h"
#include "runner/load/game_data.h"

namespace {

// Written in place of a code entry when a room has no creation code, so every room slot still
// carries a code field.
constexpr uint32_t kNone = 0xFFFFFFFFu;

void WriteCreationCode(DebugReply& reply) {
  const int rooms = Room_Number();
  reply.U32(static_cast<uint32_t>(rooms));
  for (int r = 0; r < rooms; ++r) {
    const CRoom* room = Room_Data(r);
    // A missing room or a slot past the name list still writes a text field (null), keeping each
    // room entry the same shape.
    reply.Text(room != nullptr && r < g_RoomNames.count ? g_RoomNames.items[r] : nullptr);
    const CCode* code = room != nullptr ? room->m_pCreationCode : nullptr;
    if (code != nullptr && code->m_index >= 0)
      Debug_WriteCodeEntry(reply, code);
    else
      reply.U32(kNone);
    DebugCount placed(reply);
    const uint8_t* list = room != nullptr ? room->m_pStoredInstances : nullptr;
    for (int i = 0; i < StoredCount(list); ++i) {
      const uint8_t* record = StoredRecord(list, i);
      if (record == nullptr) continue;
      const CCode* creation = Code_GetEntry(ImageRead<int32_t>(record, ROOM_INST_CODE));
      // Records whose code is missing or has a negative index are skipped, so the placed count
      // covers only instances that send code.
      if (creation == nullptr || creation->m_index < 0) continue;
      const auto id = ImageRead<int32_t>(record, ROOM_INST_ID);
      Debug_WriteCodeEntry(reply, creation);
      reply.Text(Debug_InstanceName(id));
      reply.U32(static_cast<uint32_t>(id));
      ++placed.count;
    }
  }
}

// The code a moment runs: its event's, or its script's.
const CCode* MomentCode(const CTimeLine& line, int moment) {
  // An event handler takes precedence over a script; a negative script index or a missing script
  // gives null code.
  const CTimeLineHandler handler = line.GetEvent(moment);
  if (handler.event != nullptr) return handler.event->m_pCode;
  const CScript* script = handler.script >= 0 ? Script_Data(handler.script) : nullptr;
  return script != nullptr ? script->m_pCode : nullptr;
}

void WriteTimelines(DebugReply& reply) {
  const int lines = TimeLine_Number();
  reply.U32(static_cast<uint32_t>(lines));
  for (int t = 0; t < lines; ++t) {
    const CTimeLine* line = TimeLine_Data(t);
    reply.Text(line != nullptr ? line->m_pName : nullptr);
    // A missing time line writes zero moments, so the inner loop never dereferences it.
    const int moments = line != nullptr ? line->GetCount() : 0;
    reply.U32(static_cast<uint32_t>(moments));
    for (int m = 0; m < moments; ++m) {
      reply.U32(static_cast<uint32_t>(line->GetStep(m)));
      Debug_WriteCodeEntry(reply, MomentCode(*line, m));
    }
  }
}

}  // namespace

void INITIALIZE_Debug_GameSource() {
  g_DebugGameSource.writeCreationCode = WriteCreationCode;
  g_DebugGameSource.writeTimelines = WriteTimelines;
}
