/*
 * Writes OBJT. For each object, its action records, event records and one pointer list per event
 * type are written before the object record that points at them. The physics block depends on the
 * file version: it is absent before 6, and lacks friction, awake and kinematic before 9. Every
 * action's code index is registered with the writer through UseCodeIndex.
 */
#include "datafile/objects.h"

namespace datafile {

namespace {

constexpr int kVersionPhysics = 6;
constexpr int kVersionFriction = 9;
constexpr uint32_t kActionRecordSize = 36;
constexpr uint32_t kActionCodeIndex = 32;
// The code index must be the last word of the action record; this is checked at compile time.
static_assert(kActionCodeIndex + 4 == kActionRecordSize);

Handle WriteEvent(Writer& w, Handle chunk, const EventDesc& event) {
  const std::vector<Handle> actions = WriteActionRecords(w, chunk, event.actions);
  const Handle record = w.Piece(chunk);
  w.At(record).S32(event.number).Pointers(actions);
  return record;
}

Handle WriteRecord(Writer& w, Handle chunk, const ObjectDesc& o, int version) {
  // Event lists first: the record refers to them.
  std::vector<Handle> lists;
  // Each event type gets a pointer list, even with no events, so list t matches type t.
  for (const std::vector<EventDesc>& type : o.events) {
    std::vector<Handle> records;
    for (const EventDesc& event : type) records.push_back(WriteEvent(w, chunk, event));
    lists.push_back(w.PointerList(chunk, records));
  }
  const Handle name = w.Text(chunk, o.name);
  const Handle record = w.Piece(chunk);
  auto r = w.At(record);
  r.Offset(name).S32(o.sprite).S32(o.visible).S32(o.solid).S32(o.depth).S32(o.persistent).S32(o.parent).S32(o.mask);
  if (version >= kVersionPhysics) {
    r.S32(o.physics).S32(o.sensor).S32(o.shape).F32(o.density).F32(o.restitution).S32(o.group);
    // The point count comes before the version-9 fields, but the points themselves come after
    // them.
    r.F32(o.linearDamping).F32(o.angularDamping).U32(static_cast<uint32_t>(o.points.size()));
    if (version >= kVersionFriction) r.F32(o.friction).S32(o.awake).S32(o.kinematic);
    for (const auto& [x, y] : o.points) r.F32(x).F32(y);
  }
  r.Pointers(lists);
  return record;
}

}  // namespace

std::vector<Handle> WriteActionRecords(Writer& w, Handle chunk, const std::vector<int32_t>& codes) {
  std::vector<Handle> actions;
  for (int32_t code : codes) {
    const Handle action = w.Piece(chunk);
    // 32 zero bytes then the code index make the 36-byte record.
    w.At(action).Zeros(kActionCodeIndex).S32(code);
    w.UseCodeIndex(code);
    actions.push_back(action);
  }
  return actions;
}

Handle WriteObjects(Writer& w, const std::vector<std::optional<ObjectDesc>>& objects, int version) {
  return WriteTableChunk(w, "OBJT", objects, [&](Handle chunk, const ObjectDesc& object) {
    return WriteRecord(w, chunk, object, version);
  });
}

}  // namespace datafile
