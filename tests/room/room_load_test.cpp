// The rooms chunk read from files made by the data-file writer: slots, record fields, physics by file
// version, backgrounds, views with cameras, stored instances and tiles, and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>

#include "code/code.h"
#include "datafile/layers.h"
#include "datafile/rooms.h"
#include "draw/camera.h"
#include "draw/camera_manager.h"
#include "physics/physics_world.h"
#include "resource/background.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "room/room_record.h"
#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/load/chunk_iterator.h"
#include "runner/load_fixture.h"

using namespace datafile;

namespace {

RoomDesc Named(const std::string& name) {
  RoomDesc r;
  r.name = name;
  return r;
}

struct FileOptions {
  int version = 15;
  int generation = 1;  // legacy unless a test asks for the layer model
  float gameSpeed = 60.0f;
  int codeEntries = 0;  // bytecode entries the code indices may name
  bool checkCode = true;  // the writer refuses code indices outside them
};

std::vector<uint8_t> RoomFile(const std::vector<std::optional<RoomDesc>>& rooms, FileOptions o = {}) {
  Writer w;
  HeaderDesc h = Header(o.version);
  h.generation = o.generation;
  h.gameSpeed = o.gameSpeed;
  WriteHeader(w, h);
  if (o.codeEntries > 0) {
    w.SetCodeCount(o.codeEntries);
    std::vector<CodeDesc> code;
    for (int i = 0; i < o.codeEntries; ++i) code.push_back({"code" + std::to_string(i), {0x41020000, 0}});
    WriteCode(w, code, o.version >= 15);
  }
  WriteRooms(w, rooms, o.version);
  FinishOptions finish;
  finish.checkCodeIndices = o.checkCode;
  return w.Finish(finish);
}

class RoomLoadTest : public LoaderTest {
 protected:
  void TearDown() override {
    g_CM.Clean();
    Background_Init();
    LoaderTest::TearDown();
  }
  // The stored record of room `index` in the loaded image.
  const uint8_t* Record(int index) const { return Room_Data(index)->m_pStoredRecord; }
  // Where the loaded image's rooms chunk starts, or -1.
  static int64_t RoomsChunk(const uint8_t* image, int64_t size, uint32_t* bodySize) {
    ChunkIterator walk(image, size);
    ChunkInfo c;
    while (walk.Next(&c))
      if (c.tag == ChunkTag("ROOM")) {
        *bodySize = c.size;
        return c.body;
      }
    return -1;
  }
  // Reads the loaded image's rooms chunk again.
  bool ReloadRooms() {
    uint32_t size = 0;
    const int64_t body = RoomsChunk(g_pGameFileBuffer, g_GameFileLength, &size);
    return body >= 0 && Room_Load(g_pGameFileBuffer + body, size, g_pGameFileBuffer);
  }
  // A 320 x 240 background at index 1; index 0 has none.
  static void FillBackgrounds() {
    g_Backgrounds.items = static_cast<CBackground**>(MemoryManager::Alloc(2 * sizeof(CBackground*), MX_TAG, true));
    g_Backgrounds.count = 2;
    g_Backgrounds.items[1] = new CBackground();
    g_Backgrounds.items[1]->m_width = 320;
    g_Backgrounds.items[1]->m_height = 240;
  }
};

TEST_F(RoomLoadTest, SlotsNamesAndLookups) {
  ASSERT_TRUE(Load(RoomFile({Named("A"), std::nullopt, Named("B")})));
  EXPECT_EQ(Room_Number(), 3);
  EXPECT_EQ(CountRooms(), 2);
  EXPECT_FALSE(Room_Exists(1));
  EXPECT_EQ(Room_Data(1), nullptr);
  EXPECT_STREQ(Room_Name(1), "<undefined>");
  EXPECT_STREQ(Room_Name(3), "<undefined>");
  EXPECT_STREQ(Room_Name(2), "B");
  EXPECT_EQ(Room_Find("B"), 2);
  EXPECT_EQ(Room_Find("b"), -1);  // names compare case-sensitively
  EXPECT_EQ(Room_Find("A"), 0);
}

TEST_F(RoomLoadTest, RecordFieldsRoundTrip) {
  RoomDesc r = Named("play");
  r.caption = "Meteorax";
  r.width = 800;
  r.height = 600;
  r.speed = 45;
  r.persistent = 1;
  r.colour = 0x123456;
  r.showColour = 0;
  r.flags = 0x3;
  RoomDesc keep = Named("keep");
  keep.flags = 0x4;
  ASSERT_TRUE(Load(RoomFile({r, keep})));
  const CRoom* room = Room_Data(0);
  EXPECT_STREQ(room->m_pName, "play");
  EXPECT_STREQ(room->m_pCaption, "Meteorax");
  EXPECT_EQ(room->m_width, 800);
  EXPECT_EQ(room->m_height, 600);
  EXPECT_EQ(room->m_speed, 45);
  EXPECT_TRUE(room->m_persistent);
  EXPECT_EQ(room->m_color, 0x123456u);
  EXPECT_FALSE(room->m_showColor);
  EXPECT_TRUE(room->m_enableViews);
  EXPECT_TRUE(room->m_clearViewBackground);
  EXPECT_TRUE(room->m_clearDisplayBuffer);
  EXPECT_TRUE(MemoryInWad(room->m_pStoredRecord));
  // Flag bit 2 keeps the display buffer.
  EXPECT_FALSE(Room_Data(1)->m_clearDisplayBuffer);
  EXPECT_FALSE(Room_Data(1)->m_enableViews);
  EXPECT_EQ(Room_Data(1)->m_pCaption, nullptr);
}

TEST_F(RoomLoadTest, PhysicsFieldsFromVersionSix) {
  RoomDesc r = Named("physics");
  r.physics = 1;
  r.gravityX = -2.5f;
  r.gravityY = 9.8f;
  r.pixelsToMetres = 0.05f;
  r.speed = 40;
  struct Case {
    int version;
    int generation;
    bool read;
    int rate;
  };
  for (const Case c : {Case{5, 1, false, 0}, Case{6, 1, true, 40}, Case{15, 2, true, 50}}) {
    SCOPED_TRACE(c.version);
    ResetLoaderWorld();
    ASSERT_TRUE(Load(RoomFile({r}, {.version = c.version, .generation = c.generation, .gameSpeed = 50.5f})));
    const CRoom* room = Room_Data(0);
    EXPECT_EQ(room->m_physicsWorld, c.read);
    if (!c.read) {
      EXPECT_EQ(room->m_pPhysicsWorld, nullptr);
      EXPECT_EQ(room->m_physicsGravityY, 0);
      continue;
    }
    // Gravity truncates toward zero, in the room and in its world; the world steps at the room speed, or at
    // the header's game speed in the layer model.
    EXPECT_EQ(room->m_physicsGravityX, -2);
    EXPECT_EQ(room->m_physicsGravityY, 9);
    EXPECT_FLOAT_EQ(room->m_physicsPixToMeters, 0.05f);
    ASSERT_NE(room->m_pPhysicsWorld, nullptr);
    EXPECT_EQ(room->m_pPhysicsWorld->m_pWorld->GetGravity().x, -2.0f);
    EXPECT_EQ(room->m_pPhysicsWorld->m_pWorld->GetGravity().y, 9.0f);
    EXPECT_FLOAT_EQ(room->m_pPhysicsWorld->m_pixelToMetreScale, 0.05f);
    EXPECT_EQ(room->m_pPhysicsWorld->m_updateRate, c.rate);
  }
}

// The world divides by its scale: a physics room whose scale is not a finite number above 0 is damaged; a
// room without physics does not use the field.
TEST_F(RoomLoadTest, PhysicsScaleMustBeAFiniteNumberAboveZero) {
  for (const float scale : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(scale);
    RoomDesc r = Named("physics");
    r.physics = 1;
    r.pixelsToMetres = scale;
    ResetLoaderWorld();
    EXPECT_FALSE(Load(RoomFile({r}, {.version = 6})));
    EXPECT_TRUE(g_bLoadFailed);
    r.physics = 0;
    ResetLoaderWorld();
    ASSERT_TRUE(Load(RoomFile({r}, {.version = 6})));
    EXPECT_EQ(Room_Data(0)->m_pPhysicsWorld, nullptr);
  }
}

TEST_F(RoomLoadTest, BackgroundsAndStretch) {
  RoomDesc r = Named("bg");
  RoomBackgroundDesc stretched;
  stretched.index = 1;
  stretched.stretch = 1;
  stretched.x = 5;
  stretched.hspeed = -3;
  stretched.htiled = 0;
  RoomBackgroundDesc missing = stretched;
  missing.index = 0;
  r.backgrounds = {stretched, missing};
  // The loader empties the background table before its walk: the rooms chunk is read again once the
  // background exists.
  ASSERT_TRUE(Load(RoomFile({r})));
  EXPECT_EQ(Room_Data(0)->m_pBackgrounds[0]->xscale, 1.0f);
  FillBackgrounds();
  ASSERT_TRUE(ReloadRooms());
  const CRoom* room = Room_Data(0);
  const CBackTW* b = room->m_pBackgrounds[0];
  EXPECT_TRUE(b->visible);
  EXPECT_EQ(b->index, 1);
  EXPECT_EQ(b->x, 5.0f);
  EXPECT_EQ(b->hspeed, -3.0f);
  EXPECT_FALSE(b->htiled);
  EXPECT_TRUE(b->vtiled);
  EXPECT_EQ(b->xscale, 2.0f);
  EXPECT_EQ(b->yscale, 2.0f);
  EXPECT_EQ(b->blend, 0xFFFFFF);
  EXPECT_EQ(b->alpha, 1.0f);
  EXPECT_EQ(room->m_pBackgrounds[1]->xscale, 1.0f);
  EXPECT_EQ(room->m_pBackgrounds[1]->yscale, 1.0f);
  EXPECT_FALSE(room->m_pBackgrounds[2]->visible);  // slots past the list keep their defaults
}

TEST_F(RoomLoadTest, ViewsGetCamerasInTheLayerModel) {
  RoomDesc r = Named("views");
  RoomViewDesc v;
  v.xview = 10;
  v.wview = 320;
  v.hview = 240;
  v.xport = 4;
  v.hborder = 7;
  v.object = 3;
  r.views = {v, v};
  for (int generation : {1, 2}) {
    SCOPED_TRACE(generation);
    ResetLoaderWorld();
    g_CM.Clean();
    ASSERT_TRUE(Load(RoomFile({r, r}, {.generation = generation})));
    const CViewTW* view = Room_Data(1)->m_pViews[1];
    EXPECT_EQ(view->xview, 10.0f);
    EXPECT_EQ(view->wview, 320.0f);
    EXPECT_EQ(view->xport, 4);
    EXPECT_EQ(view->hborder, 7);
    EXPECT_EQ(view->index, 3);
    EXPECT_EQ(view->angle, 0.0f);
    if (generation == 1) {
      EXPECT_EQ(view->camera_id, -1);
      continue;
    }
    // After the default camera (id 0), four cameras, ids 1-4; the next search for a free slot starts at the
    // last one.
    EXPECT_EQ(Room_Data(0)->m_pViews[0]->camera_id, 1);
    EXPECT_EQ(view->camera_id, 4);
    ASSERT_NE(g_CM.GetCamera(4), nullptr);
    EXPECT_EQ(g_CM.GetCamera(4)->GetViewWidth(), 320.0f);
    EXPECT_EQ(g_CM.GetFreeSlotStart(), 4);
  }
}

TEST_F(RoomLoadTest, StoredInstancesAndTiles) {
  RoomDesc r = Named("stored");
  RoomInstanceDesc a;
  a.x = 10;
  a.id = 100001;
  a.code = 1;
  a.preCode = -1;
  r.instances = {a};
  RoomTileDesc t;
  t.depth = 7;
  r.tiles = {t, t};
  RoomDesc empty = Named("empty");
  ASSERT_TRUE(Load(RoomFile({r, empty}, {.codeEntries = 2})));
  const CRoom* room = Room_Data(0);
  ASSERT_EQ(StoredCount(room->m_pStoredInstances), 1);
  const uint8_t* record = StoredRecord(room->m_pStoredInstances, 0);
  EXPECT_TRUE(MemoryInWad(record));
  EXPECT_EQ(ImageRead<int32_t>(record, ROOM_INST_ID), 100001);
  // Both code fields now hold code entries: index 1's code block, and an entry without code.
  const CCode* code = Code_GetEntry(ImageRead<int32_t>(record, ROOM_INST_CODE));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->m_index, 1);
  EXPECT_EQ(Code_GetEntry(ImageRead<int32_t>(record, ROOM_INST_PRE_CODE)), nullptr);
  EXPECT_NE(ImageRead<int32_t>(record, ROOM_INST_PRE_CODE), -1);
  EXPECT_EQ(StoredCount(room->m_pStoredTiles), 2);
  EXPECT_EQ(ImageRead<int32_t>(StoredRecord(room->m_pStoredTiles, 1), ROOM_TILE_DEPTH), 7);
  // An empty instance list: no stored instances, and its field reads 0 in the image.
  EXPECT_EQ(Room_Data(1)->m_pStoredInstances, nullptr);
  EXPECT_EQ(ImageRead<uint32_t>(Record(1), ROOM_INSTANCES), 0u);
  EXPECT_EQ(StoredCount(Room_Data(1)->m_pStoredTiles), 0);
}

// Two room slots naming one room record (a damaged or crafted file): the stored instances' code fields are
// rewritten from code indices to entries once, so both rooms run the code the record names.
TEST_F(RoomLoadTest, ARecordThatTwoRoomsNameIsConvertedOnce) {
  RoomDesc r = Named("shared");
  RoomInstanceDesc a;
  a.id = 100001;
  a.code = 1;
  a.preCode = -1;
  r.instances = {a};
  std::vector<uint8_t> file = RoomFile({r, Named("other")}, {.codeEntries = 2});
  uint32_t size = 0;
  const int64_t body = RoomsChunk(file.data(), static_cast<int64_t>(file.size()), &size);
  ASSERT_GE(body, 0);
  std::memcpy(file.data() + body + 8, file.data() + body + 4, 4);  // slot 1 names slot 0's record
  ASSERT_TRUE(Load(file));
  for (int slot : {0, 1}) {
    SCOPED_TRACE(slot);
    const CRoom* room = Room_Data(slot);
    ASSERT_EQ(StoredCount(room->m_pStoredInstances), 1);
    const uint8_t* record = StoredRecord(room->m_pStoredInstances, 0);
    const CCode* code = Code_GetEntry(ImageRead<int32_t>(record, ROOM_INST_CODE));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->m_index, 1);
    EXPECT_EQ(Code_GetEntry(ImageRead<int32_t>(record, ROOM_INST_PRE_CODE)), nullptr);
  }
}

TEST_F(RoomLoadTest, CreationCodeIsBoundWithCode) {
  RoomDesc r = Named("code");
  r.code = 0;
  ASSERT_TRUE(Load(RoomFile({r, Named("none")}, {.codeEntries = 1})));
  ASSERT_NE(Room_Data(0)->m_pCreationCode, nullptr);
  EXPECT_EQ(Room_Data(0)->m_pCreationCode->m_index, 0);
  EXPECT_STREQ(Room_Data(0)->m_pCode, "");
  EXPECT_EQ(Room_Data(1)->m_pCreationCode, nullptr);
}

// Damage: each offset of the chunk pushed past the image, counts too large for their lists, more than
// eight backgrounds or views, code indices out of range and texts without an end are load errors.
TEST_F(RoomLoadTest, DamagedRecordsAreLoadErrors) {
  RoomDesc full = Named("full");
  full.caption = "caption";
  full.backgrounds = {RoomBackgroundDesc{}};
  full.views = {RoomViewDesc{}};
  full.instances = {RoomInstanceDesc{}};
  full.tiles = {RoomTileDesc{}};
  {
    Writer w;
    WriteHeader(w, Header(15));
    WriteRooms(w, {full}, 15);
    const std::vector<uint8_t> file = w.Finish();
    ASSERT_TRUE(Load(file));
    for (uint32_t at : w.OffsetPositions()) {
      SCOPED_TRACE(at);
      ResetLoaderWorld();
      std::vector<uint8_t> damaged = file;
      const uint32_t past = static_cast<uint32_t>(damaged.size());
      std::memcpy(&damaged[at], &past, 4);
      EXPECT_FALSE(Load(damaged));
      EXPECT_TRUE(g_bLoadFailed);
    }
  }
  auto refused = [this](const RoomDesc& room, int codeEntries) {
    ResetLoaderWorld();
    return !Load(RoomFile({room}, {.codeEntries = codeEntries, .checkCode = false})) && g_bLoadFailed;
  };
  RoomDesc nine = Named("nine");
  nine.backgrounds.resize(9);
  EXPECT_TRUE(refused(nine, 0));
  nine.backgrounds.clear();
  nine.views.resize(9);
  EXPECT_TRUE(refused(nine, 0));
  RoomDesc badCode = Named("code");
  badCode.instances = {RoomInstanceDesc{}};
  badCode.instances[0].code = 1;  // one code entry: only -1 and 0 are valid
  EXPECT_TRUE(refused(badCode, 1));
  badCode.instances[0].code = -1;
  badCode.instances[0].preCode = -2;
  EXPECT_TRUE(refused(badCode, 1));
  RoomDesc badRoomCode = Named("roomcode");
  badRoomCode.code = 5;
  EXPECT_TRUE(refused(badRoomCode, 1));
}

TEST_F(RoomLoadTest, ARecordRunningPastTheImageIsALoadError) {
  // The record starts inside the image, but its last field (the layer list at 88) lies outside.
  std::vector<uint8_t> file = RoomFile({Named("cut")});
  uint32_t size = 0;
  const int64_t body = RoomsChunk(file.data(), static_cast<int64_t>(file.size()), &size);
  ASSERT_GT(body, 0);
  const uint32_t late = static_cast<uint32_t>(file.size() - 60);
  std::memcpy(&file[static_cast<size_t>(body) + 4], &late, 4);
  EXPECT_FALSE(Load(file));
  EXPECT_TRUE(g_bLoadFailed);
}

// A room of format 2 with an instances layer and a tile map, in the layer model.
RoomDesc LayeredRoom(std::vector<LayerDesc> layers) {
  RoomDesc r = Named("layered");
  r.format = 2;
  r.layers = [layers](Writer& w, Handle chunk) { return WriteLayerList(w, chunk, layers); };
  return r;
}

TEST_F(RoomLoadTest, LayerListsAreBuiltAtLoadAndCopiedForPlay) {
  LayerDesc instances;
  instances.name = "Instances";
  instances.id = 7;
  instances.kind = kLayerInstances;
  instances.instances = {100001, 100002};
  LayerDesc map;
  map.name = "Ground";
  map.id = 3;
  map.kind = kLayerTilemap;
  map.depth = 100;
  map.width = 2;
  map.height = 1;
  map.cells = {5, 6};
  ASSERT_TRUE(Load(RoomFile({LayeredRoom({instances, map})}, {.generation = 2})));
  CRoom* table = Room_Data(0);
  ASSERT_EQ(CLayerManager::GetNumLayersInRoom(table), 2);
  EXPECT_EQ(CLayerManager::GetNthLayerInRoom(table, 1)->m_id, 3);  // depth order
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(table, 100002), 7);
  EXPECT_GE(CLayerManager::m_LayerIDWatermark, 7);
  auto* cells =
      static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(table, 3)->m_elements.m_pFirst);
  EXPECT_TRUE(MemoryInWad(cells->m_pTiles));
  EXPECT_EQ(cells->m_pTiles[1], 6u);

  CRoom* running = new CRoom();
  running->Assign(table, false, false);
  auto* copy =
      static_cast<CLayerTilemapElement*>(CLayerManager::GetLayerFromID(running, 3)->m_elements.m_pFirst);
  EXPECT_FALSE(MemoryInWad(copy->m_pTiles));
  EXPECT_EQ(copy->m_pTiles[0], 5u);
  std::vector<int> ids;
  for (CLayerElementBase* e = CLayerManager::GetLayerFromID(running, 7)->m_elements.m_pFirst; e != nullptr;
       e = e->m_pNext)
    ids.push_back(static_cast<CLayerInstanceElement*>(e)->m_instanceID);
  EXPECT_EQ(ids, (std::vector<int>{100001, 100002}));
  delete running;
}

TEST_F(RoomLoadTest, ADamagedLayerListFailsTheLoad) {
  LayerDesc instances;
  instances.kind = kLayerInstances;
  instances.instances = {100001};
  std::vector<uint8_t> file = RoomFile({LayeredRoom({instances})}, {.generation = 2});
  ASSERT_TRUE(Load(file));
  // The instance count of the one layer record: the last word before its single id.
  uint32_t size = 0;
  const int64_t body = RoomsChunk(file.data(), static_cast<int64_t>(file.size()), &size);
  ASSERT_GT(body, 0);
  uint32_t record = 0, list = 0;
  std::memcpy(&record, &file[static_cast<size_t>(body) + 4], 4);
  std::memcpy(&list, &file[record + 88], 4);
  uint32_t layer = 0;
  std::memcpy(&layer, &file[list + 4], 4);
  const uint32_t huge = 0x40000000u;
  std::memcpy(&file[layer + 36], &huge, 4);
  EXPECT_FALSE(Load(file));
  EXPECT_TRUE(g_bLoadFailed);
}

}  // namespace
