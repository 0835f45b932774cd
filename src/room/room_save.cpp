// The room block of a saved game and the records inside it. The order of the writes is the format: no
// tags, no lengths. Reading checks every count against the bytes left before it allocates, and reads into
// the room it is given without touching the id map, the collision structure or any other room.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "code/error.h"
#include "core/memory_manager.h"
#include "data/buffer_values.h"
#include "room/layer.h"
#include "room/layer_manager.h"
#include "room/layer_save_fields.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"

// The least bytes one instance record can take: its fixed fields without the path record.
constexpr int kInstanceRecordMinBytes = 4 * (INSTANCE_RECORD_FIELDS - INSTANCE_RECORD_PATH_FIELDS);
// A tile record: 14 values of four bytes.
constexpr int kTileRecordBytes = 14 * 4;
// A layer record without elements: 12 values of four bytes, a name of at least its terminator, four counts.
constexpr int kLayerRecordMinBytes = 12 * 4 + 1 + 4 * 4;
constexpr int ROOM_BLOCK_ITEMS = 19;
static_assert(ROOM_BLOCK_ITEMS == 19);

namespace {
// The saved fields of a room background slot, in their saved order (`R` is const for writing).
template <typename R, typename Visit>
void BackgroundSlotFields(R& r, Visit visit) {
  visit(r.visible);
  visit(r.foreground);
  visit(r.index);
  visit(r.x);
  visit(r.y);
  visit(r.htiled);
  visit(r.vtiled);
  visit(r.hspeed);
  visit(r.vspeed);
  visit(r.xscale);
  visit(r.yscale);
  visit(r.blend);
  visit(r.alpha);
}
}  // namespace

void CBackTW::Serialise(IBuffer* b) const { BackgroundSlotFields(*this, BufferFieldWriter{b}); }
void CBackTW::DeSerialise(IBuffer* b) { BackgroundSlotFields(*this, BufferFieldReader{b}); }

namespace {
// A view coordinate as the whole number it is saved as: truncated, held to the 32-bit range, NaN as 0.
int32_t SavedWhole(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(static_cast<double>(v), -2147483648.0, 2147483647.0));
}
}  // namespace

void CViewTW::Serialise(IBuffer* b) const {
  BufferWriteBool(b, visible);
  // The view rectangle is kept as floats but saved truncated to whole numbers.
  for (float v : {xview, yview, wview, hview}) BufferWriteS32(b, SavedWhole(v));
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
  BufferWriteText(b, m_pCode);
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
  MemoryManager::Free(m_pCode);
  m_pCode = BufferReadText(b);
  for (CBackTW* back : m_pBackgrounds) back->DeSerialise(b);
  m_enableViews = BufferReadBool(b);
  for (CViewTW* view : m_pViews) view->DeSerialise(b);
  if (!check.Ok() || !DeSerialiseTiles(b) || !DeSerialiseLayers(b)) return false;
  // Object lists are joined when the instances are registered, not while reading.
  if (!ReadInstances(b, false, [this](CInstance* inst) { InsertByDepth(inst); })) return false;
  if (!ReadInstances(b, false, [this](CInstance* inst) { m_Deactive.Append(inst); })) return false;
  if (isCurrentRoom) {
    CLayerManager::FinishLoadedRoom(this, true);
    RegisterLoadedInstances();
  }
  return check.Ok();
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

void RTile::Serialise(IBuffer* b) const {
  BufferWriteF32(b, x);
  BufferWriteF32(b, y);
  for (int32_t v : {index, xo, yo, w, h}) BufferWriteS32(b, v);
  BufferWriteF32(b, depth);
  BufferWriteS32(b, id);
  BufferWriteF32(b, xscale);
  BufferWriteF32(b, yscale);
  BufferWriteS32(b, blend);
  BufferWriteF32(b, alpha);
  BufferWriteBool(b, visible);
}

void RTile::DeSerialise(IBuffer* b) {
  x = BufferReadF32(b);
  y = BufferReadF32(b);
  for (int32_t* v : {&index, &xo, &yo, &w, &h}) *v = BufferReadS32(b);
  depth = BufferReadF32(b);
  id = BufferReadS32(b);
  xscale = BufferReadF32(b);
  yscale = BufferReadF32(b);
  blend = BufferReadS32(b);
  alpha = BufferReadF32(b);
  visible = BufferReadBool(b);
}

void CRoom::SerialiseTiles(IBuffer* b) {
  BufferWriteS32(b, m_Tiles.count);
  for (int32_t i = 0; i < m_Tiles.count; ++i) m_Tiles.items[i].Serialise(b);
}

bool CRoom::DeSerialiseTiles(IBuffer* b) {
  const int32_t count = BufferReadS32(b);
  if (!BufferCountFits(b, count, kTileRecordBytes)) return false;
  ClearTiles();
  if (count == 0) return true;
  // The tiles keep their saved ids: the tile id counter is not touched.
  m_Tiles.items = static_cast<RTile*>(MemoryManager::Alloc(sizeof(RTile) * static_cast<size_t>(count), MX_TAG, true));
  m_Tiles.capacity = count;
  for (int32_t i = 0; i < count; ++i) {
    m_Tiles.items[i] = RTile{};
    m_Tiles.items[i].DeSerialise(b);
    m_Tiles.count = i + 1;
  }
  m_LastTile = count - 1;
  return true;
}

void CRoom::SerialiseLayers(IBuffer* b) {
  BufferWriteS32(b, m_Layers.m_Count);
  for (CLayer* layer = m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) layer->Serialize(b);
}

bool CRoom::DeSerialiseLayers(IBuffer* b) {
  const int32_t count = BufferReadS32(b);
  if (!BufferCountFits(b, count, kLayerRecordMinBytes)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!CLayerManager::DeSerializeLayer(this, b)) return false;
  return true;
}
