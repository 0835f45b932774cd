// The room block of a saved game and the records inside it. The order of the writes is the format: no
// tags, no lengths. Reading checks every count against the bytes left before it allocates, and reads into
// the room it is given without touching the id map, the collision structure or any other room.
#include <initializer_list>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_values.h"
#include "room/room.h"
#include "room/layer_manager.h"
#include "runner/collision.h"
#include "runner/instance.h"
#include "runner/object_type.h"

// The least bytes one instance record can take: its fixed fields without the path record.
constexpr int kInstanceRecordMinBytes = 4 * (INSTANCE_RECORD_FIELDS - INSTANCE_RECORD_PATH_FIELDS);
constexpr int ROOM_BLOCK_ITEMS = 19;
static_assert(ROOM_BLOCK_ITEMS == 19);

void CBackTW::Serialise(IBuffer* b) const {
  BufferWriteBool(b, visible);
  BufferWriteBool(b, foreground);
  BufferWriteS32(b, index);
  BufferWriteF32(b, x);
  BufferWriteF32(b, y);
  BufferWriteBool(b, htiled);
  BufferWriteBool(b, vtiled);
  BufferWriteF32(b, hspeed);
  BufferWriteF32(b, vspeed);
  BufferWriteF32(b, xscale);
  BufferWriteF32(b, yscale);
  BufferWriteS32(b, blend);
  BufferWriteF32(b, alpha);
}

void CBackTW::DeSerialise(IBuffer* b) {
  visible = BufferReadBool(b);
  foreground = BufferReadBool(b);
  index = BufferReadS32(b);
  x = BufferReadF32(b);
  y = BufferReadF32(b);
  htiled = BufferReadBool(b);
  vtiled = BufferReadBool(b);
  hspeed = BufferReadF32(b);
  vspeed = BufferReadF32(b);
  xscale = BufferReadF32(b);
  yscale = BufferReadF32(b);
  blend = BufferReadS32(b);
  alpha = BufferReadF32(b);
}

void CViewTW::Serialise(IBuffer* b) const {
  BufferWriteBool(b, visible);
  // The view rectangle is kept as floats but saved truncated to whole numbers.
  for (float v : {xview, yview, wview, hview}) BufferWriteS32(b, static_cast<int32_t>(v));
  for (int32_t v : {xport, yport, wport, hport}) BufferWriteS32(b, v);
  BufferWriteF32(b, angle);
  for (int32_t v : {hborder, vborder, hspeed, vspeed, index, surface_id, camera_id}) BufferWriteS32(b, v);
}

void CViewTW::DeSerialise(IBuffer* b) {
  visible = BufferReadBool(b);
  for (float* v : {&xview, &yview, &wview, &hview}) *v = static_cast<float>(BufferReadS32(b));
  for (int32_t* v : {&xport, &yport, &wport, &hport}) *v = BufferReadS32(b);
  angle = BufferReadF32(b);
  for (int32_t* v : {&hborder, &vborder, &hspeed, &vspeed, &index, &surface_id, &camera_id}) *v = BufferReadS32(b);
}

namespace {

void WriteInstances(IBuffer* b, const CInstanceList& list) {
  BufferWriteS32(b, list.m_Count);
  for (CInstance* inst = list.m_pFirst; inst != nullptr; inst = inst->m_pNext) inst->Serialise(b);
}

// Reads `count`-prefixed instance records; each new instance goes to the list by `place`. False (the
// instances read so far stay in the list, for the room's deletion) when a record cannot be read.
template <typename Place>
bool ReadInstances(IBuffer* b, bool addToObject, Place place) {
  const int32_t count = BufferReadS32(b);
  if (!BufferCountFits(b, count, kInstanceRecordMinBytes)) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto* inst = new CInstance(0.0f, 0.0f, 0, 0, false);
    const bool ok = inst->DeSerialise(b, addToObject);
    // Binding the object marks a solid instance for the collision structure; a read instance is in no
    // running room yet, so it leaves those lists (RegisterLoadedInstances enters the current room's).
    CollisionRemove(inst);
    place(inst);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool CRoom::Serialise(IBuffer* b) {
  if (m_pPhysicsWorld != nullptr) {
    QJError("ERROR: game_save unavailable for rooms using physics");
    return false;
  }
  BufferWriteText(b, m_pCaption);
  BufferWriteS32(b, m_width);
  BufferWriteS32(b, m_height);
  BufferWriteS32(b, m_speed);
  BufferWriteBool(b, m_persistent);
  BufferWriteU32(b, m_color);
  BufferWriteBool(b, m_showColor);
  BufferWriteText(b, m_pCodeText);
  for (CBackTW* back : m_pBackgrounds) back->Serialise(b);
  BufferWriteBool(b, m_enableViews);
  for (CViewTW* view : m_pViews) view->Serialise(b);
  SerialiseTiles(b);
  SerialiseLayers(b);
  WriteInstances(b, m_Active);
  WriteInstances(b, m_Deactive);
  return true;
}

bool CRoom::DeSerialise(IBuffer* b, bool isCurrentRoom) {
  BufferValueCheck check;
  MemoryManager::Free(m_pCaption);
  m_pCaption = BufferReadText(b);
  m_width = BufferReadS32(b);
  m_height = BufferReadS32(b);
  m_speed = BufferReadS32(b);
  m_persistent = BufferReadBool(b);
  m_color = BufferReadU32(b);
  m_showColor = BufferReadBool(b);
  MemoryManager::Free(m_pCodeText);
  m_pCodeText = BufferReadText(b);
  for (CBackTW* back : m_pBackgrounds) back->DeSerialise(b);
  m_enableViews = BufferReadBool(b);
  for (CViewTW* view : m_pViews) view->DeSerialise(b);
  if (!check.Ok() || !DeSerialiseTiles(b) || !DeSerialiseLayers(b)) return false;
  if (!ReadInstances(b, isCurrentRoom, [this](CInstance* inst) { InsertByDepth(inst); })) return false;
  if (!ReadInstances(b, false, [this](CInstance* inst) { m_Deactive.Append(inst); })) return false;
  if (isCurrentRoom) RegisterLoadedInstances();
  return check.Ok();
}

void CRoom::InsertByDepth(CInstance* inst) {
  inst->m_fSortedDepth = inst->i_depth;
  CInstance* after = m_Active.m_pLast;
  while (after != nullptr && after->m_fSortedDepth > inst->i_depth) after = after->m_pPrev;
  m_Active.InsertAfter(after, inst);
}

void CRoom::RegisterLoadedInstances() {
  for (CInstanceList* list : {&m_Active, &m_Deactive}) {
    for (CInstance* inst = list->m_pFirst; inst != nullptr; inst = inst->m_pNext) {
      if (CInstance::ms_ID2Instance.Find(inst->i_id) == nullptr) CInstance::ms_ID2Instance.Insert(inst->i_id, inst);
      if (list == &m_Active && inst->m_pObject != nullptr) inst->m_pObject->AddInstance(inst);
      if (list == &m_Active) CollisionInsert(inst);
      CLayerManager::AddInstance(this, inst);
    }
  }
}

// The room keeps no tile array and no layer records of its own yet: empty groups are written, and a group
// read must be empty.
void CRoom::SerialiseTiles(IBuffer* b) { BufferWriteS32(b, 0); }
bool CRoom::DeSerialiseTiles(IBuffer* b) { return BufferReadS32(b) == 0; }
void CRoom::SerialiseLayers(IBuffer* b) { BufferWriteS32(b, 0); }
bool CRoom::DeSerialiseLayers(IBuffer* b) { return BufferReadS32(b) == 0; }
