// Global built-in variables: conversions, room and legacy slots, room changes and speed, lives and health
// events, arguments, instances, keyboard text, error state, directories and captions.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/builtin_variables_fixture.h"
#include "code/code.h"
#include "code/error.h"
#include "code/vm.h"
#include "core/console.h"
#include "core/timing.h"
#include "gfx/graphics_state.h"
#include "input/io_state.h"
#include "resource/font.h"
#include "room/room_table.h"
#include "support/compiled_events.h"
#include "runner/object/object_type.h"
#include "runner/load/game_flags.h"

namespace {

// The events performed, as (type, number), by the handlers of object 0 (no more lives, no more health).
std::vector<std::pair<int, int>> Performed() {
  std::vector<std::pair<int, int>> events;
  // CompiledEvents records a Call for each compiled event that runs, including those registered on
  // object 0 in SetUp.
  for (const CompiledEvents::Call& call : CompiledEvents::Calls()) events.emplace_back(call.type, call.number);
  return events;
}

// Fixture that adds object 0 with the two compiled handlers that Performed reports, and that
// resets g_isVorn and the game timer before and after each test because the room-speed tests
// change them.
class BuiltinGlobalVariables : public BuiltinVariablesTest {
 protected:
  CompiledEvents compiled;
  void SetUp() override {
    BuiltinVariablesTest::SetUp();
    auto* object = new CObjectTW(0, "obj_game");
    // These type and number pairs are the ones Performed returns, bound to compiled events 0 and
    // 1.
    object->SetEvent(7, 6, CompiledEvents::Event(0, 0));
    object->SetEvent(7, 9, CompiledEvents::Event(1, 0));
    Object_Insert(object);
    g_isVorn = false;
    g_GameTimer = CTimingSource();
  }
  void TearDown() override {
    g_isVorn = false;
    g_GameTimer = CTimingSource();
    g_nFontTextureSize = 1024;
    Display_Error_Occurred = false;
    // The held message is released with dec() before the pointer is cleared, so the next test
    // starts with none.
    if (Display_Error_Message != nullptr) Display_Error_Message->dec();
    Display_Error_Message = nullptr;
    IO_Clear();
    BuiltinVariablesTest::TearDown();  // the instances leave object 0 before it goes
    FINALIZE_Object_Main();
  }
};

TEST_F(BuiltinGlobalVariables, LegacySlotIndexOutsideZeroToSevenIsSlotZero) {
  Set(inst, "background_x", 12.5, 3);
  EXPECT_EQ(room->m_pBackgrounds[3]->x, 12.5f);
  // Every index here falls outside 0..7, so each write goes to slot 0 and reads back through the
  // same index.
  for (int index : {9, -1, ARRAY_INDEX_NO_INDEX, 8}) {
    Set(inst, "background_x", index, index);
    EXPECT_EQ(room->m_pBackgrounds[0]->x, static_cast<float>(index)) << index;
    EXPECT_EQ(Real(inst, "background_x", index), static_cast<float>(index)) << index;
  }
  // Views follow the same rule: index 8 writes view 0.
  Set(inst, "view_xview", 77.0, 8);
  EXPECT_EQ(room->m_pViews[0]->xview, 77.0f);
  EXPECT_EQ(Real(inst, "view_xview", 0), 77.0);
}

TEST_F(BuiltinGlobalVariables, ConversionsOfAssignedNumbers) {
  struct Case {
    char const* name;
    double assigned;
    double read;
  } const cases[] = {
      {"room_persistent", 0.5, 0},  {"room_persistent", 1.5, 1},  {"room_persistent", -3, 0},
      {"room_persistent", 0.6, 1},  {"score", 2.5, 2},            {"score", 3.5, 4},
      {"score", -0.5, 0},           {"score", NAN, INT32_MIN},    {"background_x", 0.1, 0.1f},
      {"view_wport", 2.5, 2},       {"background_index", 7.5, 8}, {"cursor_sprite", 1e20, INT32_MIN},
      {"show_lives", 0.5, 0},       {"show_health", 2, 1},        {"view_enabled", -1, 0},
  };
  // Integer slots round half to even, so score 2.5 reads 2, 3.5 reads 4 and -0.5 reads 0, while
  // NaN and 1e20 read INT32_MIN. Boolean slots read 1 only above 0.5, so 0.5 and -3 read 0 while
  // 0.6 and 2 read 1. background_x is a float, so 0.1 reads back as 0.1f.
  for (Case const& c : cases) {
    Set(inst, c.name, c.assigned);
    EXPECT_EQ(Real(inst, c.name), c.read) << c.name << " = " << c.assigned;
  }
  // Other kinds convert; a numeric string is parsed.
  Set(inst, "score", Str("41"));
  EXPECT_EQ(Real(inst, "score"), 41.0);
  Set(inst, "score", Bool(true));
  EXPECT_EQ(Real(inst, "score"), 1.0);
}

TEST_F(BuiltinGlobalVariables, ShowScoreRecordsThatTheGameChoseIt) {
  EXPECT_FALSE(Score_ShowCaptionSet);
  // Writing even false marks the choice, so an explicit false can be told apart from never set.
  Set(inst, "show_score", 0);
  EXPECT_FALSE(Score_ShowCaption);
  EXPECT_TRUE(Score_ShowCaptionSet);
}

TEST_F(BuiltinGlobalVariables, LivesEventWhenLivesRunOut) {
  Set(inst, "lives", 3);
  EXPECT_TRUE(Performed().empty());
  Set(inst, "lives", 0);
  ASSERT_EQ(Performed().size(), 1u);
  EXPECT_EQ(Performed()[0], std::make_pair(7, 6));
  // The event fires only when lives go from above zero to zero or below. 0 to -1, -1 to 0 and the
  // later positive values fire nothing, so the count stays 1.
  Set(inst, "lives", -1);
  Lives = -1;
  Set(inst, "lives", 0);
  Set(inst, "lives", 2);
  Set(inst, "lives", 1);
  EXPECT_EQ(Performed().size(), 1u);
  EXPECT_EQ(Real(inst, "lives"), 1.0);
}

TEST_F(BuiltinGlobalVariables, HealthEventWhenHealthRunsOut) {
  EXPECT_EQ(Real(inst, "health"), 100.0);
  Set(inst, "health", 0.25);  // not rounded
  EXPECT_EQ(Real(inst, "health"), 0.25);
  Set(inst, "health", 100);
  // 100 to 0 fires the event; 0 to -5 is already run out and fires nothing.
  Set(inst, "health", 0);
  Set(inst, "health", -5);
  ASSERT_EQ(Performed().size(), 1u);
  EXPECT_EQ(Performed()[0], std::make_pair(7, 9));
  Set(inst, "health", 100);
  // NaN counts as running out: 100 to NaN gives the second event.
  Set(inst, "health", NAN);
  EXPECT_EQ(Performed().size(), 2u);
}

TEST_F(BuiltinGlobalVariables, NoEventsWhileARoomChangeIsPending) {
  Set(inst, "lives", 3);
  // While New_Room holds a pending change, running out of lives performs no event.
  New_Room = 2;
  Set(inst, "lives", 0);
  EXPECT_TRUE(Performed().empty());
}

TEST_F(BuiltinGlobalVariables, EventsReachEveryActiveInstance) {
  NewInstance(100002)->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  NewInstance(100003);
  Set(inst, "lives", 1);
  Set(inst, "lives", 0);
  // The deactivated 100002 is skipped, so the two calls are for the fixture's instance and 100003.
  EXPECT_EQ(Performed().size(), 2u);
}

TEST_F(BuiltinGlobalVariables, RoomSpeedOlderMode) {
  room->m_speed = 60;
  for (double tooSlow : {0.4, 0.5, 0.0, -3.0}) {
    // Each pass starts from freshly initialized error state, so LastError holds only this
    // assignment's message.
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    RValue v = ::Real(tooSlow);
    ::testing::internal::CaptureStdout();
    // Each of these values would give a speed of zero or less, so the assignment is refused and
    // returns false.
    EXPECT_FALSE(Variable_SetValue_Direct(inst, Id("room_speed"), ARRAY_INDEX_NO_INDEX, &v));
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(LastError().find("Trying to set the room speed to a value <= 0."), std::string::npos) << tooSlow;
    EXPECT_EQ(New_Room, ROOM_CHANGE_NONE) << tooSlow;  // not fatal: the game goes on
    EXPECT_EQ(room->m_speed, 60) << tooSlow;
  }
  // Above 1 the speed is truncated: 30.4 gives 30 and 29.7 gives 29.
  EXPECT_TRUE(Set(inst, "room_speed", 30.4));
  EXPECT_EQ(Real(inst, "room_speed"), 30.0);
  EXPECT_TRUE(Set(inst, "room_speed", 29.7));
  EXPECT_EQ(room->m_speed, 29);
  // Between 0.5 and 1 the speed rounds to 1 but would truncate to 0: it becomes 1.
  EXPECT_TRUE(Set(inst, "room_speed", 0.75));
  EXPECT_EQ(room->m_speed, 1);
}

TEST_F(BuiltinGlobalVariables, RoomSpeedNewerModeSetsTheGameTimer) {
  g_isVorn = true;
  EXPECT_TRUE(Set(inst, "room_speed", 30.4));
  // The newer mode keeps the fractional rate in the timer, and the variable reads it back
  // unrounded.
  EXPECT_EQ(g_GameTimer.frameRate, 30.4);
  EXPECT_EQ(Real(inst, "room_speed"), 30.4);
  EXPECT_EQ(room->m_speed, 30);  // the room keeps its own speed
}

TEST_F(BuiltinGlobalVariables, TransitionKindAlwaysReadsZero) {
  ::testing::internal::CaptureStdout();
  Set(inst, "transition_kind", 5);
  std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(Real(inst, "transition_kind"), 0.0);
  EXPECT_NE(shown.find("BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn "
                       "SV_TransitionKind() .\n"),
            std::string::npos);
  // transition_steps also reads 0 after being set.
  Set(inst, "transition_steps", 9);
  EXPECT_EQ(Real(inst, "transition_steps"), 0.0);
}

TEST_F(BuiltinGlobalVariables, RoomAssignmentRequestsAChange) {
  CRoom* rooms[3] = {room, room, room};
  int32_t order[3] = {2, 0, 1};
  g_RoomItems = {3, rooms};
  g_RoomOrder = {3, order};
  Current_Room = 0;
  Set(inst, "room", Str("1.6"));  // converted, rounded
  EXPECT_EQ(New_Room, 2);
  EXPECT_EQ(Real(inst, "room"), 0.0);  // changes only when the change has happened
  // room_first and room_last are the first and last entries of g_RoomOrder, 2 and 1.
  EXPECT_EQ(Real(inst, "room_first"), 2.0);
  EXPECT_EQ(Real(inst, "room_last"), 1.0);
  // rooms and order are locals of this test, so the tables must be emptied before it returns.
  g_RoomItems = {};
  g_RoomOrder = {};
}

TEST_F(BuiltinGlobalVariables, RoomThatDoesNotExistStopsTheGame) {
  ::testing::internal::CaptureStdout();
  // No rooms are installed, so 7 names none, and the game is stopped rather than given a change.
  Set(inst, "room", 7);
  ::testing::internal::GetCapturedStdout();
  EXPECT_NE(LastError().find("FATAL ERROR"), std::string::npos);
  EXPECT_NE(LastError().find("Unexisting room number: 7"), std::string::npos);
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
}

// Fixture that makes the script's arguments two cells, a real and a string; TearDown frees them
// because the string cell holds a reference.
class ScriptArguments : public BuiltinGlobalVariables {
 protected:
  void SetUp() override {
    BuiltinGlobalVariables::SetUp();
    cells[0] = ::Real(10);
    cells[1] = Str("two");
    Argument = cells;
    g_ArgumentCount = 2;
  }
  void TearDown() override {
    for (RValue& c : cells) FREE_RValue(&c);
    BuiltinGlobalVariables::TearDown();
  }
  RValue cells[2];
};

TEST_F(ScriptArguments, NamedArgumentsBeyondTheCallReadUndefined) {
  EXPECT_EQ(Real(inst, "argument0"), 10.0);
  EXPECT_EQ(Text(inst, "argument1"), "two");
  Cell out(Str("stale"));
  // argument3 is past argument_count, so the read succeeds but replaces "stale" with undefined.
  EXPECT_TRUE(Get(inst, "argument3", &out.v));
  EXPECT_EQ(KindOf(&out.v), VALUE_UNDEFINED);
  EXPECT_EQ(Real(inst, "argument", 0), 10.0);
  EXPECT_EQ(Real(inst, "argument_count"), 2.0);
}

TEST_F(ScriptArguments, IndexedArgumentBeyondTheCallIsFatal) {
  Cell out(::Real(1));
  ::testing::internal::CaptureStdout();
  // The indexed form with index 3 past the count is fatal, unlike the named form above, and still
  // leaves undefined in out.
  Get(inst, "argument", &out.v, 3);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(KindOf(&out.v), VALUE_UNDEFINED);
  EXPECT_NE(LastError().find("FATAL ERROR"), std::string::npos);
  EXPECT_NE(LastError().find("illegal access of argument, argument is not provided to script"), std::string::npos);
  EXPECT_EQ(New_Room, ROOM_CHANGE_STOP);
}

TEST_F(ScriptArguments, Assignments) {
  Set(inst, "argument", 1.0, 20);  // an index outside 0..15 selects argument 0
  EXPECT_EQ(cells[0].val, 1.0);
  Set(inst, "argument", 5.0, 1);
  EXPECT_EQ(Real(inst, "argument1"), 5.0);
  // argumentN with an index writes one element of that argument.
  Set(inst, "argument0", 8.0, 2);
  ASSERT_EQ(KindOf(&cells[0]), VALUE_ARRAY);
  EXPECT_EQ(Real(inst, "argument0", 2), 8.0);
  // Beyond the arguments the call provided there is no cell: nothing is written.
  Set(inst, "argument5", 3.0);
  Set(inst, "argument", 3.0, 4);
  // Neither write grew the argument list.
  EXPECT_EQ(g_ArgumentCount, 2);
  EXPECT_EQ(Real(inst, "argument1"), 5.0);
}

TEST_F(BuiltinGlobalVariables, InstanceIdWalksTheActiveList) {
  NewInstance(100002);
  NewInstance(100003);
  EXPECT_EQ(Real(inst, "instance_count"), 3.0);
  // instance_id is indexed from 0 to instance_count - 1; any other index, or none, reads -4.
  EXPECT_EQ(Real(inst, "instance_id", 0), 100001.0);
  EXPECT_EQ(Real(inst, "instance_id", 2), 100003.0);
  EXPECT_EQ(Real(inst, "instance_id", 3), -4.0);
  EXPECT_EQ(Real(inst, "instance_id", -1), -4.0);
  EXPECT_EQ(Real(inst, "instance_id"), -4.0);
}

TEST_F(BuiltinGlobalVariables, KeyboardText) {
  Set(inst, "keyboard_lastchar", Str("xyz"));
  // Only the first character of the string is kept.
  EXPECT_EQ(IO_Char_Last_Get(), 'x');
  EXPECT_EQ(Text(inst, "keyboard_lastchar"), "x");
  // A number is ignored, so the last character stays 'x'.
  Set(inst, "keyboard_lastchar", 65.0);
  EXPECT_EQ(IO_Char_Last_Get(), 'x');
  Set(inst, "keyboard_lastchar", Str("\xC3\xA9t\xC3\xA9"));  // é: a whole character, not a negative byte
  EXPECT_EQ(IO_Char_Last_Get(), 0xE9);
  EXPECT_EQ(Text(inst, "keyboard_lastchar"), "\xC3\xA9");
  Set(inst, "keyboard_string", Str("hello"));
  EXPECT_EQ(Text(inst, "keyboard_string"), "hello");
  // A non-string empties keyboard_string.
  Set(inst, "keyboard_string", 3.0);
  EXPECT_EQ(Text(inst, "keyboard_string"), "");
  Set(inst, "keyboard_key", 300);  // outside 0..255: ignored
  Set(inst, "keyboard_lastkey", 300);
  EXPECT_EQ(Real(inst, "keyboard_key"), 0.0);
  // keyboard_lastkey has no such range check and keeps 300.
  EXPECT_EQ(Real(inst, "keyboard_lastkey"), 300.0);
  Set(inst, "mouse_button", 2.5);  // rounds to 2
  EXPECT_EQ(Real(inst, "mouse_button"), 2.0);
}

TEST_F(BuiltinGlobalVariables, ErrorState) {
  // Here 0.5 reads 1 and 0.49 reads 0, unlike the boolean slots above, where 0.5 reads 0; NaN
  // counts as set.
  Set(inst, "error_occurred", 0.5);
  EXPECT_EQ(Real(inst, "error_occurred"), 1.0);
  Set(inst, "error_occurred", 0.49);
  EXPECT_EQ(Real(inst, "error_occurred"), 0.0);
  Set(inst, "error_occurred", NAN);
  EXPECT_TRUE(Display_Error_Occurred);
  Set(inst, "error_occurred", Str("0"));  // converted, not read as raw bits
  EXPECT_FALSE(Display_Error_Occurred);
}

TEST_F(BuiltinGlobalVariables, CaptionsShareStringsAndStoreTheTextOfOthers) {
  EXPECT_EQ(Text(inst, "caption_score"), "");  // nothing held yet
  EXPECT_EQ(Text(inst, "error_last"), "");
  Cell text(Str("Score: "));
  ASSERT_TRUE(Variable_SetValue_Direct(inst, Id("caption_score"), ARRAY_INDEX_NO_INDEX, &text.v));
  // The variable holds the very string the script assigned, not a copy.
  EXPECT_EQ(Score_Caption, text.v.pRefString);
  EXPECT_EQ(Text(inst, "caption_score"), "Score: ");
  // A non-string is stored as its text, so 3.0 reads "3".
  Set(inst, "caption_lives", 3.0);
  EXPECT_EQ(Text(inst, "caption_lives"), "3");
  Set(inst, "error_last", Str("oops"));
  EXPECT_EQ(Text(inst, "error_last"), "oops");
}

TEST_F(BuiltinGlobalVariables, RoomCaption) {
  EXPECT_EQ(Text(inst, "room_caption"), "");
  Set(inst, "room_caption", Str("Level 1"));
  EXPECT_STREQ(room->m_pCaption, "Level 1");
  EXPECT_EQ(Text(inst, "room_caption"), "Level 1");
  // A non-string clears the room's caption instead of converting it.
  Set(inst, "room_caption", 4.0);
  EXPECT_EQ(room->m_pCaption, nullptr);
}

TEST_F(BuiltinGlobalVariables, FixedAndSimpleReads) {
  Cell out;
  Get(inst, "game_guid", &out.v);
  ASSERT_EQ(KindOf(&out.v), VALUE_STRING);
  EXPECT_EQ(std::strlen(out.v.pRefString->get()), 0u);
  EXPECT_EQ(Real(inst, "font_texture_page_size"), 1024.0);
  // The assigned value also reads back as 2048 later, so the truncated int is what is kept.
  Set(inst, "font_texture_page_size", 2048.9);  // as an int32 argument: truncated
  EXPECT_EQ(Real(inst, "font_texture_page_size"), 2048.0);
  EXPECT_EQ(Real(inst, "secure_mode"), 0.0);
  EXPECT_EQ(Real(inst, "debug_mode"), 1.0);
  // debug_mode reads 1 while g_HeaderFlags is 0 and reads 0 once it is 1, and the flags are put
  // back afterwards.
  g_HeaderFlags = 1;
  EXPECT_EQ(Real(inst, "debug_mode"), 0.0);
  g_HeaderFlags = 0;
  Cell ptr;
  Get(inst, "pointer_invalid", &ptr.v);
  EXPECT_EQ(KindOf(&ptr.v), VALUE_PTR);
  // pointer_invalid is a pointer whose 64-bit value is -1.
  EXPECT_EQ(ptr.v.v64, -1);
  Get(inst, "undefined", &ptr.v);
  EXPECT_EQ(KindOf(&ptr.v), VALUE_UNDEFINED);
  double first = Real(inst, "current_time");
  EXPECT_GE(Real(inst, "current_time"), first);
  double year = Real(inst, "current_year");
  EXPECT_GE(year, 2020.0);
  double month = Real(inst, "current_month");
  EXPECT_TRUE(month >= 1 && month <= 12);
}

TEST_F(BuiltinGlobalVariables, ViewGeometryMarksTheRoomExtents) {
  g_RoomExtentsDirty = false;
  // A border change leaves the extents clean, while a view angle change marks them dirty.
  Set(inst, "view_hborder", 4);
  EXPECT_FALSE(g_RoomExtentsDirty);
  Set(inst, "view_angle", 45);
  EXPECT_TRUE(g_RoomExtentsDirty);
  g_RoomExtentsDirty = false;
}

TEST_F(BuiltinGlobalVariables, WithoutARoomReadsAreZeroAndWritesChangeNothing) {
  // With no running room, room reads are 0 and writes still report success, yet store nothing.
  Run_Room = nullptr;
  EXPECT_EQ(Real(inst, "room_width"), 0.0);
  EXPECT_EQ(Real(inst, "background_x", 2), 0.0);
  EXPECT_TRUE(Set(inst, "view_xview", 5));
  EXPECT_EQ(Real(inst, "instance_id", 0), -4.0);
  Run_Room = room;
}

}  // namespace
