/*
 * Reads the "OBJT" chunk into object types entered in g_ObjectHash under their table index, then
 * checks the parent links for cycles and hands over to PatchParents. Object_Load walks the offset
 * table and builds one CObjectTW per nonzero offset, filled by ReadRecord: the fixed fields, a
 * physics block whose layout depends on g_wadVersion, then the event block of per-type handler
 * lists. A failure deletes only the object being read and returns false; objects already inserted
 * stay in the table.
 */
#include "runner/object/object_load.h"

#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "runner/event/event.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/load_error.h"
#include "runner/object/object_type.h"

namespace {

constexpr const char* kChunk = "OBJT";

// Reads the record at image offset `at` into the object; false after a load error.
bool ReadRecord(CObjectTW* object, const uint8_t* image, int64_t imageSize, int64_t at) {
  auto s32 = [&](int64_t field) { return ImageRead<int32_t>(image, at + field); };
  auto f32 = [&](int64_t field) { return ImageRead<float>(image, at + field); };
  const bool physics = g_wadVersion >= OBJT_VERSION_PHYSICS;
  const bool friction = g_wadVersion >= OBJT_VERSION_FRICTION;
  // Size of the part before the shape points, or before the event block when there is no physics
  // block: 32 before version 6, 68 for versions 6 to 8, 80 from 9.
  const int64_t fixed = !physics ? OBJT_RECORD_PHYSICS : friction ? OBJT_RECORD_POINTS : OBJT_RECORD_POINTS_OLD;
  // The extra four bytes are the first field after the fixed part, which is the event type count
  // when there are no points.
  if (at + fixed + 4 > imageSize) return LoadError(kChunk, at);

  const uint32_t nameOffset = ImageRead<uint32_t>(image, at);
  const char* name = ImageTextAt(image, imageSize, nameOffset);
  // A zero offset means no name; a nonzero one that does not resolve is an error.
  if (nameOffset != 0 && name == nullptr) return LoadError(kChunk, at);
  object->SetName(name);
  object->m_spriteindex = s32(4);
  // Visible is cleared explicitly because a fresh object starts with it set; solid and persistent
  // start clear, so they are only set.
  if (s32(8) != 0) object->m_Flags |= OBJECT_FLAG_VISIBLE; else object->m_Flags &= ~OBJECT_FLAG_VISIBLE;
  if (s32(12) != 0) object->m_Flags |= OBJECT_FLAG_SOLID;
  object->m_depth = s32(16);
  if (s32(20) != 0) object->m_Flags |= OBJECT_FLAG_PERSISTENT;
  object->m_parent = s32(24);
  object->m_maskindex = s32(28);

  int64_t events = fixed;
  if (physics) {
    object->m_physicsObject = s32(32) != 0;
    object->m_physicsSensor = s32(36) != 0;
    object->m_physicsShape = s32(40);
    object->m_physicsDensity = f32(44);
    object->m_physicsRestitution = f32(48);
    object->m_physicsGroup = s32(52);
    object->m_physicsLinearDamping = f32(56);
    object->m_physicsAngularDamping = f32(60);
    const int32_t points = s32(64);
    // Each point is two floats (8 bytes), and four bytes must stay free for the event type count:
    // with 100 bytes left after that, at most 12 points.
    if (points < 0 || points > (imageSize - at - fixed - 4) / 8) return LoadError(kChunk, at + 64);
    // Records before version 9 lack these three fields, so the values 0.2, awake and not kinematic
    // are used.
    object->m_physicsFriction = friction ? f32(68) : 0.2f;
    object->m_physicsAwake = friction ? s32(72) != 0 : true;
    object->m_physicsKinematic = friction ? s32(76) != 0 : false;
    object->m_physicsShapePointCount = points;
    if (points > 0) {
      const size_t bytes = static_cast<size_t>(points) * 8;
      object->m_pPhysicsShapePoints = static_cast<float*>(MemoryManager::Alloc(bytes, MX_TAG, false));
      std::memcpy(object->m_pPhysicsShapePoints, image + at + fixed, bytes);
    }
    // The event block follows the points: version 9 with 3 points puts it at 80 + 24 = 104.
    events = fixed + int64_t{points} * 8;
  }

  // Event block: T lists (list i holds the handlers of event type i), each M event records.
  const int64_t block = at + events;
  const int32_t types = ImageRead<int32_t>(image, block);
  // Each event type has a four-byte list offset after the count, and all of them must fit in the
  // image.
  if (types < 0 || types > (imageSize - block - 4) / 4) return LoadError(kChunk, block);
  for (int32_t type = 0; type < types; ++type) {
    const int64_t list = ImageRead<uint32_t>(image, block + 4 + 4 * int64_t{type});
    // List and record offsets are absolute image offsets; zero is rejected, not skipped.
    if (list == 0 || list + 4 > imageSize) return LoadError(kChunk, block + 4 + 4 * int64_t{type});
    const int32_t count = ImageRead<int32_t>(image, list);
    if (count < 0 || count > (imageSize - list - 4) / 4) return LoadError(kChunk, list);
    for (int32_t k = 0; k < count; ++k) {
      const int64_t record = ImageRead<uint32_t>(image, list + 4 + 4 * int64_t{k});
      // A record holds the event number in its first four bytes and the event body from four bytes
      // on.
      if (record == 0 || record + 8 > imageSize) return LoadError(kChunk, list + 4 + 4 * int64_t{k});
      auto* event = new CEvent();
      // The owner is set here because the object frees only events whose owner is its own index.
      event->m_OwnerObjectID = object->m_ID;
      if (!event->LoadFromChunk(image, imageSize, record + 4)) {
        delete event;
        return false;
      }
      // A later record with the same key replaces the earlier one, which nothing else holds yet.
      const int32_t number = ImageRead<int32_t>(image, record);
      delete object->GetEventDirect(type, number);
      object->SetEvent(type, number, event);
    }
  }
  return true;
}

}  // namespace

void Object_Init() { FINALIZE_Object_Main(); }

bool Object_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const int64_t imageSize = g_nWADSize;
  // Offset of the chunk body in the image, used for the table read and for error positions.
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount(kChunk, body, size, at, 4, &count)) return false;
  // The count must fit the int g_ObjectNumber.
  if (count > INT32_MAX) return LoadError(kChunk, at);
  // Indices whose offset is zero are counted too, but they name no object.
  g_ObjectNumber = static_cast<int>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t record = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    if (record == 0) continue;
    auto* object = new CObjectTW(static_cast<int>(i));
    if (!ReadRecord(object, image, imageSize, record)) {
      delete object;
      return false;
    }
    g_ObjectHash.Insert(object->m_ID, object);
  }
  // Parent chains are walked by the inheritance passes: a cycle would never end.
  const int cycle = Object_FindParentCycle();
  // The error points at the parent field (offset 24) of the record of an object on the cycle.
  if (cycle >= 0) return LoadError(kChunk, ImageRead<uint32_t>(body, 4 + 4 * int64_t{cycle}) + 24);
  // PatchParents walks parent chains, so it runs only after the cycle check.
  PatchParents();
  return true;
}

bool Object_Prepare() {
  init_csol->Output("Preparing %d objects:\n", g_ObjectNumber);
  return true;
}
