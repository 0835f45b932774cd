// The room functions called by name as scripts call them: registration by generation, adding, duplicating
// and assigning table rooms, stored instances and tiles, views and their reports.
#include "room/room_functions.h"

#include <cmath>
#include <cstring>
#include <set>

#include "code/error.h"
#include "code/function_table.h"
#include "resource/background.h"
#include "resource/resource_functions.h"
#include "room/room_record.h"
#include "room_fixture.h"
#include "runner/load/game_data.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/memory_refusal.h"

namespace {

// Frees a call's result that the test does not look at.
void Discard(RValue v) { FREE_RValue(&v); }

class RoomFunctions : public RoomWorld {
 protected:
  // Every test starts with the legacy function table; tests that need the other generation call
  // Register(true).
  void SetUp() override {
    RoomWorld::SetUp();
    Register(false);
  }
  void TearDown() override {
    // Drops the registered functions and any background table that OneBackground built.
    FINALIZE_Code_Function();
    Background_Init();
    RoomWorld::TearDown();
  }
  // g_isVorn is set before InitResourceFunctions because which room functions get registered
  // depends on it, as the first test checks.
  static void Register(bool vorn) {
    FINALIZE_Code_Function();
    g_isVorn = vorn;
    InitResourceFunctions();
  }
  // The real result of a call by name on real arguments.
  static double Real(const char* name, std::initializer_list<double> values) {
    std::vector<RValue> cells;
    for (double v : values) cells.push_back(MakeReal(v));
    RValue result = MakeUndefined();
    if (BuiltinRoutine routine = RegisteredRoutine(name))
      routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    const double v = result.kind == VALUE_REAL ? result.val : NAN;
    FREE_RValue(&result);
    return v;
  }
  static void Call(const char* name, std::initializer_list<double> values) { (void)Real(name, values); }
  // Works like Real but for strings. An empty string comes back for an unregistered name, a
  // non-string result or a null string reference.
  static std::string Text(const char* name, std::initializer_list<double> values) {
    std::vector<RValue> cells;
    for (double v : values) cells.push_back(MakeReal(v));
    RValue result = MakeUndefined();
    if (BuiltinRoutine routine = RegisteredRoutine(name))
      routine(result, nullptr, nullptr, static_cast<int>(cells.size()), cells.data());
    std::string text = result.kind == VALUE_STRING && result.pRefString != nullptr ? result.pRefString->get() : "";
    FREE_RValue(&result);
    return text;
  }
  static void AddRooms(int n) {
    // Rooms are numbered from 0 in creation order, so after AddRooms(5) the next room_add returns
    // 5.
    for (int i = 0; i < n; ++i) Room_Add();
  }
  static uint32_t StoredTileColour(int room, int i) {
    // Reads the colour word of the i-th record in the room's stored tile list.
    return ImageRead<uint32_t>(StoredRecord(Room_Data(room)->m_pStoredTiles, i), ROOM_TILE_COLOUR);
  }
  static void OneBackground() {
    // This one-slot table holds only background 0, so any other index, such as 4, is missing.
    g_Backgrounds.items = static_cast<CBackground**>(MemoryManager::Alloc(sizeof(CBackground*), MX_TAG, true));
    g_Backgrounds.count = 1;
    g_Backgrounds.items[0] = new CBackground();
  }
};

TEST_F(RoomFunctions, RegistrationFollowsTheGeneration) {
  struct Case {
    bool vorn;
    int count;
    const char* present;
    const char* absent;
  };
  // The layer generation registers 24 room_ functions, with room_set_viewport but no
  // room_set_view. The legacy one registers 21, with room_set_view but no room_get_camera.
  for (const Case c : {Case{true, 24, "room_set_viewport", "room_set_view"}, Case{false, 21, "room_set_view", "room_get_camera"}}) {
    SCOPED_TRACE(c.vorn);
    Register(c.vorn);
    int rooms = 0;
    // Counts every registered name that begins with "room_".
    for (int i = 0; i < the_numb; ++i) rooms += std::strncmp(the_functions[i].name, "room_", 5) == 0;
    EXPECT_EQ(rooms, c.count);
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(c.present, &index));
    EXPECT_FALSE(Code_Function_Find(c.absent, &index));
  }
  // Alias names resolve to the same routine.
  EXPECT_EQ(RegisteredRoutine("room_name"), RegisteredRoutine("room_get_name"));
  EXPECT_EQ(RegisteredRoutine("room_set_background_color"), RegisteredRoutine("room_set_background_colour"));
  // The flag is clear only for the first three rows.
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("room_get_name", &index));
  EXPECT_EQ(the_functions[index].flag, 0);
  ASSERT_TRUE(Code_Function_Find("room_set_width", &index));
  EXPECT_EQ(the_functions[index].flag, 1);
}

TEST_F(RoomFunctions, AddAndDuplicateNameNewRooms) {
  AddRooms(5);
  // Rooms 0 to 4 already exist, so the added room is 5 and its name carries that number.
  EXPECT_EQ(Real("room_add", {}), 5.0);
  EXPECT_EQ(Text("room_get_name", {5}), "__newroom5");
  EXPECT_EQ(Real("room_exists", {5}), 1.0);
  // The fixture starts room_maxid at 100000, so the first stored instance takes 100001.
  EXPECT_EQ(Real("room_instance_add", {0, 8, 9, 3}), 100001.0);
  Call("room_tile_clear", {0});
  // The copy follows the five listed rooms and the one just added, landing in slot 6; a source
  // that does not exist gives -1.
  EXPECT_EQ(Real("room_duplicate", {0}), 6.0);
  EXPECT_EQ(Text("room_name", {6}), "__newroom6");
  EXPECT_EQ(Real("room_duplicate", {40}), -1.0);
  const CRoom* source = Room_Data(0);
  const CRoom* copy = Room_Data(6);
  // Only the copy is marked as run-time storage. Its stored instance list and record are new
  // blocks whose first 48 bytes match the source's.
  EXPECT_TRUE(copy->m_runtimeStorage);
  EXPECT_FALSE(source->m_runtimeStorage);
  ASSERT_EQ(StoredCount(copy->m_pStoredInstances), 1);
  EXPECT_NE(copy->m_pStoredInstances, source->m_pStoredInstances);
  EXPECT_NE(StoredRecord(copy->m_pStoredInstances, 0), StoredRecord(source->m_pStoredInstances, 0));
  EXPECT_EQ(std::memcmp(StoredRecord(copy->m_pStoredInstances, 0), StoredRecord(source->m_pStoredInstances, 0), 48), 0);
  EXPECT_NE(copy->m_pStoredRecord, source->m_pStoredRecord);
  // The run-time record points at the lists.
  EXPECT_EQ(ImageRead<uint8_t*>(copy->m_pStoredRecord, ROOM_RUNTIME_INSTANCES), copy->m_pStoredInstances);
  EXPECT_EQ(ImageRead<uint32_t>(copy->m_pStoredRecord, ROOM_INSTANCES), 88u);
  // Duplicating stores instances without making live ones.
  EXPECT_EQ(copy->m_Active.m_Count, 0);
}

TEST_F(RoomFunctions, InstanceIdsAreSharedWithLiveInstances) {
  AddRooms(2);
  Object(3);
  // Coordinates are truncated toward zero: 8.7 becomes 8 and -9.2 becomes -9, where flooring would
  // give -10.
  EXPECT_EQ(Real("room_instance_add", {1, 8.7, -9.2, 3}), 100001.0);
  EXPECT_EQ(Real("room_instance_add", {1, 0, 0, 77}), 100002.0);  // any object index is accepted
  CRoom* play = NewRoom();
  // Stored and live instances draw ids from one counter, so the live instance after two stored
  // adds gets 100003.
  EXPECT_EQ(play->AddInstance(0, 0, 3)->i_id, 100003);
  EXPECT_EQ(Real("room_instance_add", {9, 0, 0, 3}), -1.0);
  const uint8_t* r = StoredRecord(Room_Data(1)->m_pStoredInstances, 0);
  EXPECT_EQ(ImageRead<int32_t>(r, ROOM_INST_X), 8);
  EXPECT_EQ(ImageRead<int32_t>(r, ROOM_INST_Y), -9);
  // A stored instance starts with code -1 and colour 0xFFFFFFFF.
  EXPECT_EQ(ImageRead<int32_t>(r, ROOM_INST_CODE), -1);
  EXPECT_EQ(ImageRead<uint32_t>(r, ROOM_INST_COLOUR), 0xFFFFFFFFu);
  // Neither clearing the instances nor setting the code changes the stored instances or the bound code.
  Call("room_instance_clear", {1});
  EXPECT_EQ(StoredCount(Room_Data(1)->m_pStoredInstances), 2);
  ArgList args{MakeReal(1), MakeString("x = 1;")};
  Discard(CallByName("room_set_code", nullptr, nullptr, args));
  EXPECT_STREQ(Room_Data(1)->m_pCode, "x = 1;");
  // room_set_code keeps the text in m_pCode, and m_pCreationCode stays null.
  EXPECT_EQ(Room_Data(1)->m_pCreationCode, nullptr);
  EXPECT_EQ(StoredCount(Room_Data(1)->m_pStoredInstances), 2);
}

// Stored instances and tiles are added while the memory manager refuses blocks of more than 2000 bytes: the
// list it refuses to remake is reported, the add gives -1 and the stored list stays as it was; once memory
// is there the next add works.
TEST_F(RoomFunctions, ARefusedStoredListKeepsItsRecordsAndTheNextAddWorks) {
  AddRooms(1);
  OneBackground();
  Object(3);
  struct Row {
    const char* what;
    const char* function;
    std::initializer_list<double> args;
    // A pointer to member picks which of the room's stored lists each row checks.
    uint8_t* CRoom::*list;
  } rows[] = {{"instances", "room_instance_add", {0, 1, 2, 3}, &CRoom::m_pStoredInstances},
              {"tiles", "room_tile_add", {0, 0, 0, 0, 8, 8, 1, 2, 5}, &CRoom::m_pStoredTiles}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CRoom* room = Room_Data(0);
    int stored = 0;
    {
      MemoryRefusal refused(2000);
      double id = 0;
      // Adds until one returns -1 or 1000 tries pass. Because stored is read before each add,
      // after the loop it holds the count at the refused call.
      for (int i = 0; i < 1000 && id >= 0; ++i) {
        stored = StoredCount(room->*row.list);
        id = Real(row.function, row.args);
      }
      EXPECT_EQ(id, -1.0);
      EXPECT_FALSE(MemoryRefusal::Reports().empty());
      ASSERT_GT(stored, 0);
      EXPECT_EQ(StoredCount(room->*row.list), stored);
      EXPECT_EQ(ImageRead<int32_t>(StoredRecord(room->*row.list, stored - 1), 0), 1);  // x of the last one
    }
    // With the refusal out of scope, the same add succeeds and the list grows by one.
    EXPECT_GT(Real(row.function, row.args), 0.0);
    EXPECT_EQ(StoredCount(room->*row.list), stored + 1);
  }
}

TEST_F(RoomFunctions, TilesAddedToStorage) {
  AddRooms(1);
  OneBackground();
  struct Case {
    double alpha;
    uint32_t colour;
  };
  // Alpha goes into the top byte of the colour: 0.5 gives 0x7F, 2 is held at 0xFF, and -1 and NaN
  // give 0x00. The low 24 bits are 0xFFFFFF throughout.
  const Case cases[] = {{0.5, 0x7FFFFFFFu}, {2, 0xFFFFFFFFu}, {-1, 0x00FFFFFFu}, {NAN, 0x00FFFFFFu}, {1, 0xFFFFFFFFu}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].alpha);
    const double id = Real("room_tile_add_ext", {0, 0, 1, 2, 16, 16, 30, 40, 100, 2, -1, cases[i].alpha});
    // room_maxtileid starts at 10000000, so the i-th tile added gets 10000001 + i.
    EXPECT_EQ(id, 10000001.0 + static_cast<double>(i));
    EXPECT_EQ(StoredTileColour(0, static_cast<int>(i)), cases[i].colour);
  }
  const uint8_t* r = StoredRecord(Room_Data(0)->m_pStoredTiles, 0);
  EXPECT_EQ(ImageRead<int32_t>(r, ROOM_TILE_X), 30);
  EXPECT_EQ(ImageRead<int32_t>(r, ROOM_TILE_DEPTH), 100);
  EXPECT_EQ(ImageRead<float>(r, ROOM_TILE_XSCALE), 2.0f);
  // room_tile_add stores the full colour 0xFFFFFFFF and continues the id sequence at 10000006.
  EXPECT_EQ(Real("room_tile_add", {0, 0, 0, 0, 8, 8, 0, 0, 5}), 10000006.0);
  EXPECT_EQ(StoredTileColour(0, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Real("room_tile_add", {3, 0, 0, 0, 8, 8, 0, 0, 5}), -1.0);  // no such room
  double missing = 0;
  // Background 4 is absent from the one-slot table, so the add gives -1 and logs the report.
  const std::string out = CaptureErrorOutput([&] { missing = Real("room_tile_add", {0, 4, 0, 0, 8, 8, 0, 0, 5}); });
  EXPECT_EQ(missing, -1.0);
  EXPECT_TRUE(IsLoggedReport(out, "Background does not exist.")) << out;
  Call("room_tile_clear", {0});
  EXPECT_EQ(StoredCount(Room_Data(0)->m_pStoredTiles), 0);
}

TEST_F(RoomFunctions, ViewsAndCamerasOnlyForSlotsZeroToSeven) {
  Register(true);
  AddRooms(1);
  // Only slots 0 to 7 are accepted, so the calls for slot 8 and for -1 change nothing.
  Call("room_set_viewport", {0, 2, 1, 5, 6, 70, 80});
  Call("room_set_viewport", {0, 8, 1, 5, 6, 70, 80});
  Call("room_set_camera", {0, 2, 12});
  Call("room_set_camera", {0, -1, 12});
  ArgList at2{MakeReal(0), MakeReal(2)};
  RValue port = CallByName("room_get_viewport", nullptr, nullptr, at2);
  ASSERT_EQ(port.kind, VALUE_ARRAY);
  ASSERT_EQ(port.pRefArray->m_Array[0].length, 5);
  const double expected[] = {1, 5, 6, 70, 80};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(port.pRefArray->m_Array[0].arr[i].val, expected[i]);
  FREE_RValue(&port);
  // For an invalid slot, room_get_viewport still returns a five-element array of zeros and
  // room_get_camera gives -1.
  for (double view : {8.0, -1.0}) {
    ArgList bad{MakeReal(0), MakeReal(view)};
    RValue zeros = CallByName("room_get_viewport", nullptr, nullptr, bad);
    ASSERT_EQ(zeros.kind, VALUE_ARRAY);
    ASSERT_EQ(zeros.pRefArray->m_Array[0].length, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zeros.pRefArray->m_Array[0].arr[i].val, 0.0);
    FREE_RValue(&zeros);
    EXPECT_EQ(Real("room_get_camera", {0, view}), -1.0);
  }
  EXPECT_EQ(Real("room_get_camera", {0, 2}), 12.0);
  // Room 5 does not exist, so no camera is found.
  EXPECT_EQ(Real("room_get_camera", {5, 2}), -1.0);
  const CRoom* room = Room_Data(0);
  for (int i = 0; i < ROOM_VIEW_COUNT; ++i) EXPECT_EQ(room->m_pViews[i]->camera_id, i == 2 ? 12 : -1);

  Register(false);
  // Sixteen arguments: room 0, view 3 and visible 1, then the view and port values in order,
  // ending with 13 for the index.
  std::vector<double> view = {0, 3, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  std::vector<RValue> cells;
  for (double v : view) cells.push_back(MakeReal(v));
  RValue result = MakeUndefined();
  RegisteredRoutine("room_set_view")(result, nullptr, nullptr, 16, cells.data());
  const CViewTW* v = room->m_pViews[3];
  EXPECT_TRUE(v->visible);
  EXPECT_EQ(v->xview, 1.0f);
  EXPECT_EQ(v->hport, 8);
  EXPECT_EQ(v->index, 13);
  EXPECT_EQ(v->camera_id, -1);  // not changed
  cells[1] = MakeReal(8);
  RegisteredRoutine("room_set_view")(result, nullptr, nullptr, 16, cells.data());  // no ninth view
}

TEST_F(RoomFunctions, SettersOfATableRoom) {
  AddRooms(1);
  ArgList caption{MakeReal(0), MakeString("Title")};
  Discard(CallByName("room_set_caption", nullptr, nullptr, caption));
  Call("room_set_width", {0, 320});
  Call("room_set_height", {0, 200});
  Call("room_set_persistent", {0, 1});
  // The third argument 0 leaves the colour hidden, though the colour itself is stored.
  Call("room_set_background_colour", {0, 0x00FF00, 0});
  Call("room_set_view_enabled", {0, 1});
  Call("room_set_background", {0, 1, 1, 1, 4, 10, 20, 0, 1, 2, 3, 0.5});
  // Slot 8 is out of range for backgrounds, so this call is ignored.
  Call("room_set_background", {0, 8, 1, 1, 4, 10, 20, 0, 1, 2, 3, 0.5});
  Call("room_set_width", {7, 1});  // no such room: nothing
  const CRoom* room = Room_Data(0);
  EXPECT_STREQ(room->m_pCaption, "Title");
  EXPECT_EQ(room->m_width, 320);
  EXPECT_EQ(room->m_height, 200);
  EXPECT_TRUE(room->m_persistent);
  EXPECT_EQ(room->m_color, 0x00FF00u);
  EXPECT_FALSE(room->m_showColor);
  EXPECT_TRUE(room->m_enableViews);
  const CBackTW* b = room->m_pBackgrounds[1];
  EXPECT_TRUE(b->visible && b->foreground);
  EXPECT_EQ(b->index, 4);
  EXPECT_EQ(b->y, 20.0f);
  EXPECT_FALSE(b->htiled);
  EXPECT_EQ(b->vspeed, 3.0f);
  EXPECT_EQ(b->alpha, 0.5f);
  // xscale and blend are not among room_set_background's arguments; afterwards they read 1 and
  // 0xFFFFFF.
  EXPECT_EQ(b->xscale, 1.0f);
  EXPECT_EQ(b->blend, 0xFFFFFF);
}

TEST_F(RoomFunctions, AssignGivesTheSlotARuntimeCopy) {
  AddRooms(2);
  Object(0);
  Call("room_set_width", {1, 123});
  Call("room_instance_add", {1, 0, 0, 0});
  CRoom* replaced = Room_Data(0);
  (void)replaced;
  // Room 99 does not exist, so the assignment reports an error.
  std::string out = CaptureErrorOutput([] { Call("room_assign", {99, 0}); });
  EXPECT_TRUE(IsLoggedReport(out, "Error assigning a room.")) << out;
  // Assigning room 1 to slot 0 copies room 1's width and stored instance into slot 0, with its own
  // record and marked as run-time storage. Slot 0 keeps its name.
  out = CaptureErrorOutput([] { Call("room_assign", {0, 1}); });
  EXPECT_EQ(out, "");
  const CRoom* room = Room_Data(0);
  EXPECT_EQ(room->m_width, 123);
  EXPECT_TRUE(room->m_runtimeStorage);
  EXPECT_EQ(room->m_Active.m_Count, 0);  // entering the room makes the instances, once
  EXPECT_EQ(StoredCount(room->m_pStoredInstances), 1);
  EXPECT_NE(room->m_pStoredRecord, Room_Data(1)->m_pStoredRecord);
  EXPECT_EQ(Text("room_get_name", {0}), "__newroom0");
}

}  // namespace
