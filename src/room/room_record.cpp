// Building a room from its ROOM record. Every offset, count and text of the record is checked against the
// file image before it is followed; a damaged record is the loader's load error, naming the room's slot and
// the field.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_set>

#include "code/code.h"
#include "code/function_table.h"
#include "core/float_to_int.h"
#include "core/memory_manager.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "physics/physics_world.h"
#include "resource/background.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_record.h"
#include "room/room_table.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "runner/load/load_error.h"

namespace {

constexpr int kSlots = 8;  // background and view slots a list may fill

// The reading of one record: the image, the record's offset and the slot for error messages.
struct RecordReader {
  uint8_t* image;
  int64_t size;
  int64_t at;
  int slot;

  int32_t S32(int64_t field) const { return ImageRead<int32_t>(image, at + field); }
  uint32_t U32(int64_t field) const { return ImageRead<uint32_t>(image, at + field); }
  float F32(int64_t field) const { return ImageRead<float>(image, at + field); }

  // The load error naming the slot and the field, at `offset`.
  bool Fail(const char* field, int64_t offset) const {
    char what[96];
    std::snprintf(what, sizeof what, "ROOM %d %s", slot, field);
    return LoadError(what, offset);
  }
  // The text a field points at (null for offset 0); false when it does not end inside the image.
  bool Text(int64_t field, const char* name, const char** text) const {
    const uint32_t offset = U32(field);
    *text = ImageTextAt(image, size, offset);
    return offset == 0 || *text != nullptr || Fail(name, at + field);
  }
  // A code index of the file: -1 or below the code count.
  bool CodeIndex(int64_t offset, const char* name) const {
    const int32_t index = ImageRead<int32_t>(image, offset);
    return (index >= -1 && index < g_nQJCode) || Fail(name, offset);
  }
  // The pointer list a field names: its count, the list lying inside the image, each entry a record of
  // `recordSize` bytes inside it. An absent list (offset 0) counts 0.
  bool List(int64_t field, const char* name, int64_t recordSize, int32_t* count, int64_t* list) const {
    *count = 0;
    *list = U32(field);
    if (*list == 0) return true;
    if (*list + 4 > size) return Fail(name, at + field);
    const uint32_t n = ImageRead<uint32_t>(image, *list);
    if (n > static_cast<uint64_t>((size - *list - 4) / 4)) return Fail(name, *list);
    for (uint32_t i = 0; i < n; ++i) {
      const int64_t entry = *list + 4 + 4 * int64_t{i};
      const uint32_t record = ImageRead<uint32_t>(image, entry);
      if (record == 0 || record + recordSize > size) return Fail(name, entry);
    }
    *count = static_cast<int32_t>(n);
    return true;
  }
  int64_t Entry(int64_t list, int i) const { return ImageRead<uint32_t>(image, list + 4 + 4 * int64_t{i}); }
};

// The image offsets of the stored instance records whose code fields the current rooms chunk has rewritten.
std::unordered_set<int64_t> s_convertedRecords;

// A list block of pointers to the records of an image list.
uint8_t* PointerList(const RecordReader& r, int64_t list, int32_t count) {
  auto* block = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(4 + 8 * int64_t{count}), MX_TAG, true));
  std::memcpy(block, &count, 4);
  for (int i = 0; i < count; ++i) {
    uint8_t* record = r.image + r.Entry(list, i);
    std::memcpy(block + 4 + 8 * int64_t{i}, &record, sizeof record);
  }
  return block;
}

void ReadBackground(CBackTW* b, const uint8_t* f, const CRoom& room) {
  auto s32 = [f](int i) { return ImageRead<int32_t>(f, 4 * i); };
  b->visible = s32(0) != 0;
  b->foreground = s32(1) != 0;
  b->index = s32(2);
  b->x = static_cast<float>(s32(3));
  b->y = static_cast<float>(s32(4));
  b->htiled = s32(5) != 0;
  b->vtiled = s32(6) != 0;
  b->hspeed = static_cast<float>(s32(7));
  b->vspeed = static_cast<float>(s32(8));
  b->blend = 0xFFFFFF;
  b->alpha = 1.0f;
  const CBackground* image = Background_Data(b->index);
  if (s32(9) != 0 && image != nullptr) {
    if (image->GetWidth() > 0) b->xscale = static_cast<float>(room.m_width) / static_cast<float>(image->GetWidth());
    if (image->GetHeight() > 0)
      b->yscale = static_cast<float>(room.m_height) / static_cast<float>(image->GetHeight());
  }
}

void ReadView(CViewTW* v, const uint8_t* f) {
  auto s32 = [f](int i) { return ImageRead<int32_t>(f, 4 * i); };
  v->visible = s32(0) != 0;
  v->xview = static_cast<float>(s32(1));
  v->yview = static_cast<float>(s32(2));
  v->wview = static_cast<float>(s32(3));
  v->hview = static_cast<float>(s32(4));
  v->xport = s32(5);
  v->yport = s32(6);
  v->wport = s32(7);
  v->hport = s32(8);
  v->hborder = s32(9);
  v->vborder = s32(10);
  v->hspeed = s32(11);
  v->vspeed = s32(12);
  v->index = s32(13);
  v->angle = 0.0f;
}

}  // namespace

void Room_ForgetConvertedRecords() { s_convertedRecords = {}; }

bool CRoom::LoadFromChunk(uint8_t* image, int64_t imageSize, int64_t at, int slot) {
  Clear();
  // Clear released the layer maps' buckets; a loaded room starts with fresh ones.
  m_LayerLookup.NewBuckets();
  m_ElementLookup.NewBuckets();
  m_InstanceElementLookup.NewBuckets();
  const RecordReader r{image, imageSize, at, slot};
  if (at < 0 || at + ROOM_PHYSICS > imageSize) return r.Fail("record", at);
  const uint32_t flags = r.U32(ROOM_FLAGS);
  const int format = static_cast<int>(flags >> 16);
  const bool physicsFields = g_wadVersion >= ROOM_WAD_VERSION_PHYSICS;
  const int64_t end = format >= ROOM_FORMAT_LAYERS ? ROOM_LAYERS + 4 : physicsFields ? ROOM_PIXELS_TO_METRES + 4
                                                                                      : ROOM_PHYSICS;
  if (at + end > imageSize) return r.Fail("record", at);

  m_pStoredRecord = image + at;
  const char* name = nullptr;
  const char* caption = nullptr;
  if (!r.Text(ROOM_NAME, "name", &name) || !r.Text(ROOM_CAPTION, "caption", &caption)) return false;
  MemoryManager::Free(m_pName);
  m_pName = name != nullptr ? QJStrDup(name) : nullptr;
  m_pCaption = caption != nullptr ? QJStrDup(caption) : nullptr;
  m_width = r.S32(ROOM_WIDTH);
  m_height = r.S32(ROOM_HEIGHT);
  m_speed = r.S32(ROOM_SPEED);
  m_persistent = r.S32(ROOM_PERSISTENT) != 0;
  m_color = r.U32(ROOM_COLOUR);
  m_showColor = r.S32(ROOM_SHOW_COLOUR) != 0;

  if (g_fQJC || g_fCompiledToVM) {
    if (!r.CodeIndex(at + ROOM_CREATION_CODE, "creation code")) return false;
    m_pCode = QJStrDup("");
    const int32_t index = r.S32(ROOM_CREATION_CODE);
    m_pCreationCode = index == -1 ? nullptr : Room_KeepCode(new CCode(index, false));
  }

  m_enableViews = (flags & ROOM_FLAG_VIEWS) != 0;
  m_clearViewBackground = (flags & ROOM_FLAG_CLEAR_VIEW_BACKGROUND) != 0;
  m_clearDisplayBuffer = (flags & ROOM_FLAG_KEEP_DISPLAY_BUFFER) == 0;
  m_physicsWorld = false;
  if (physicsFields) {
    m_physicsWorld = r.S32(ROOM_PHYSICS) != 0;
    m_physicsGravityX = DoubleToInt32(r.F32(ROOM_GRAVITY_X));
    m_physicsGravityY = DoubleToInt32(r.F32(ROOM_GRAVITY_Y));
    m_physicsPixToMeters = r.F32(ROOM_PIXELS_TO_METRES);
    if (m_physicsWorld) {
      // The world divides by its scale: anything but a finite number above 0 is a damaged field.
      if (!CPhysicsWorld::ValidScale(m_physicsPixToMeters)) return r.Fail("physics scale", at + ROOM_PIXELS_TO_METRES);
      const int rate = g_isVorn ? DoubleToInt32(g_WadGameSpeed) : m_speed;
      delete m_pPhysicsWorld;
      m_pPhysicsWorld = new CPhysicsWorld(m_physicsPixToMeters, rate);
      m_pPhysicsWorld->SetGravity(static_cast<float>(m_physicsGravityX), static_cast<float>(m_physicsGravityY));
    }
  }

  int32_t count = 0;
  int64_t list = 0;
  if (!r.List(ROOM_BACKGROUNDS, "backgrounds", ROOM_BACKGROUND_RECORD, &count, &list)) return false;
  if (count > kSlots) return r.Fail("backgrounds", list);
  for (int i = 0; i < count; ++i) ReadBackground(m_pBackgrounds[i], image + r.Entry(list, i), *this);

  if (!r.List(ROOM_VIEWS, "views", ROOM_VIEW_RECORD, &count, &list)) return false;
  if (count > kSlots) return r.Fail("views", list);
  for (int i = 0; i < count; ++i) {
    ReadView(m_pViews[i], image + r.Entry(list, i));
    if (g_isVorn) m_pViews[i]->camera_id = g_CM.CreateCameraFromView(m_pViews[i])->GetID();
  }

  if (!r.List(ROOM_INSTANCES, "instances", ROOM_STORED_RECORD_SIZE, &count, &list)) return false;
  for (int i = 0; i < count; ++i) {
    const int64_t record = r.Entry(list, i);
    if (s_convertedRecords.count(record) != 0) continue;  // another room's list holds it: its fields are entries
    if (!r.CodeIndex(record + ROOM_INST_CODE, "instance creation code") ||
        !r.CodeIndex(record + ROOM_INST_PRE_CODE, "instance pre-create code"))
      return false;
  }
  if (count > 0) {
    // The records are reached through the checked pointers: the image is being rewritten, and in a damaged
    // file a record may overlap its own list.
    m_pStoredInstances = PointerList(r, list, count);
    for (int i = 0; i < count; ++i) {
      uint8_t* record = StoredRecord(m_pStoredInstances, i);
      // The code fields are rewritten in place, from code indices to entries, once per record: a record that
      // two rooms (or one list twice) name is converted the first time only.
      if (!s_convertedRecords.insert(record - image).second) continue;
      for (int64_t field : {ROOM_INST_CODE, ROOM_INST_PRE_CODE}) {
        const int32_t entry = Code_CreateEntry(ImageRead<int32_t>(record, field), false);
        std::memcpy(record + field, &entry, 4);
      }
    }
  } else {
    std::memset(image + at + ROOM_INSTANCES, 0, 4);
  }

  if (!r.List(ROOM_TILES, "tiles", ROOM_STORED_RECORD_SIZE, &count, &list)) return false;
  m_pStoredTiles = PointerList(r, list, count);

  if (format >= ROOM_FORMAT_LAYERS && !CLayerManager::BuildRoomLayers(this, image, imageSize, r.U32(ROOM_LAYERS)))
    return false;
  return true;
}
