// The debugging built-ins: show_debug_message, debug_event, show_debug_overlay, and the host-dependent
// built-ins of the miscellaneous family.
#include "code/debug_functions.h"

#include <gtest/gtest.h>

#include <string>

#include "code/qjrvalue.h"
#include "code/vm_flags.h"
#include "gfx/graphics_perf.h"
#include "gfx/surface_table.h"
#include "net/debug_tags.h"
#include "platform/misc_platform_functions.h"
#include "platform/window_handles.h"
#include "room/room.h"
#include "room/room_table.h"
#include "runner/hooks/resource_families.h"
#include "runner/load/game_flags.h"
#include "script/gc_thread.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"
#include "support/value_cells.h"

namespace {

// Records both consoles; the debugger's tags are enabled (newer generation, debugging left on).
class DebugFunctions : public ::testing::Test {
 protected:
  // Each test starts with an empty tag list and with tag recording on. A nonzero g_HeaderFlags or
  // a false g_isVorn turns recording off, as the tag test below shows.
  void SetUp() override {
    Debug_ClearTags();
    g_isVorn = true;
    g_HeaderFlags = 0;
    INITIALIZE_ResourceFamilies();  // the lines of the resource count dump
  }
  // Restores every global that a test here can change, including the switches that
  // DebugEventCommands flips. Without this, the result of a test would depend on which tests ran
  // before it.
  void TearDown() override {
    Debug_ClearTags();
    g_isVorn = false;
    g_HeaderFlags = 0;
    g_fVMDebug = false;
    g_fJSIgnoreBadRefs = false;
    g_TargetMultithreadedGC = true;
  }
  // Passes a single argument, checks that the built-in left its result undefined, and frees the
  // result so that no value leaks between calls.
  static void Call(BuiltinRoutine routine, RValue value) {
    ArgList args{value};
    RValue result = CallBuiltin(routine, args);
    EXPECT_EQ(result.kind, VALUE_UNDEFINED) << "these built-ins set no result";
    FREE_RValue(&result);
  }
  // Returns "<no tag>" when the index has no tag, so a missing tag fails the comparison instead of
  // dereferencing null.
  static std::string TagText(int i) {
    const DebugTag* tag = Debug_GetTag(i);
    return tag != nullptr ? tag->text : "<no tag>";
  }
  ConsoleRecording consoles;
};

}  // namespace

// A text of up to 1024 characters goes out as one message with its newline. A longer text is
// written in 1023-character pieces, and only the last piece gets the newline. For example, 1025
// characters give 1023 and then "cd\n", and 2047 characters give 1023, 1023 and "f\n".
TEST_F(DebugFunctions, ShowDebugMessageWritesLongTextsInPieces) {
  const std::string exact(1024, 'a');
  Call(F_ShowDebugMessage, MakeString(exact.c_str()));
  ASSERT_EQ(consoles.release.messages.size(), 1u);
  EXPECT_EQ(consoles.release.messages[0], exact + "\n");

  consoles.release.messages.clear();
  const std::string longer = std::string(1023, 'b') + "cd";
  Call(F_ShowDebugMessage, MakeString(longer.c_str()));
  ASSERT_EQ(consoles.release.messages.size(), 2u);
  EXPECT_EQ(consoles.release.messages[0], std::string(1023, 'b'));
  EXPECT_EQ(consoles.release.messages[1], "cd\n");

  consoles.release.messages.clear();
  const std::string three = std::string(2046, 'e') + "f";
  Call(F_ShowDebugMessage, MakeString(three.c_str()));
  ASSERT_EQ(consoles.release.messages.size(), 3u);
  EXPECT_EQ(consoles.release.messages[2], "f\n");
  EXPECT_EQ(consoles.release.All(), three + "\n");
}

TEST_F(DebugFunctions, ShowDebugMessageKeepsPercentSignsAndPrintsOtherKinds) {
  Call(F_ShowDebugMessage, MakeString("100% %s %n"));
  EXPECT_EQ(consoles.release.All(), "100% %s %n\n");
  ASSERT_EQ(Debug_GetTagCount(), 1);
  EXPECT_EQ(Debug_GetTag(0)->type, 1);
  EXPECT_EQ(TagText(0), "100% %s %n");

  consoles.release.messages.clear();
  Call(F_ShowDebugMessage, MakeReal(2.5));
  Call(F_ShowDebugMessage, MakeInt32(-7));
  Call(F_ShowDebugMessage, MakeUndefined());
  EXPECT_EQ(consoles.release.All(), "2.50\n-7\nundefined\n");
  EXPECT_EQ(TagText(1), "2.50");

  // A string value with no holder prints as empty; the compiled scripts' entry takes the cell directly.
  consoles.release.messages.clear();
  QJRValue cell;
  cell.kind = VALUE_STRING;
  cell.pRefString = nullptr;
  QJZSL_show_debug_message(cell);
  EXPECT_EQ(consoles.release.All(), "\n");
}

// Either a nonzero header flag or the older generation keeps both built-ins from making tags,
// while the console lines are still written.
TEST_F(DebugFunctions, TagsOnlyForTheNewerGenerationWithDebuggingOn) {
  g_HeaderFlags = 1;
  Call(F_ShowDebugMessage, MakeString("hidden"));
  Call(F_DebugEvent, MakeString("hidden"));
  g_HeaderFlags = 0;
  g_isVorn = false;
  Call(F_ShowDebugMessage, MakeString("hidden"));
  EXPECT_EQ(Debug_GetTagCount(), 0);
  EXPECT_EQ(consoles.release.All(), "hidden\nhidden\n") << "the console output does not depend on it";
}

// The accepted spellings show that a command is recognised by a leading part of its word, not the
// whole text. "DumpMe" dumps memory like "DumpMemoryNow", "VMTraceOffX" still turns tracing off,
// and "MultithreadGCOf" still turns the GC thread off.
TEST_F(DebugFunctions, DebugEventCommands) {
  for (const char* dump : {"DumpMemoryNow", "DumpMe"}) {
    consoles.release.messages.clear();
    Call(F_DebugEvent, MakeString(dump));
    EXPECT_NE(consoles.release.All().find("Total memory used = "), std::string::npos) << dump;
  }
  Call(F_DebugEvent, MakeString("VMTraceOn"));
  EXPECT_TRUE(g_fVMDebug);
  Call(F_DebugEvent, MakeString("VMTraceOffX"));
  EXPECT_FALSE(g_fVMDebug);
  Call(F_DebugEvent, MakeString("VMBadRefsIgnore"));
  EXPECT_TRUE(g_fJSIgnoreBadRefs);
  Call(F_DebugEvent, MakeString("VMBadRefsCrash"));
  EXPECT_FALSE(g_fJSIgnoreBadRefs);
  for (const char* off : {"MultithreadGCOff", "MultithreadGCOf"}) {
    g_TargetMultithreadedGC = true;
    Call(F_DebugEvent, MakeString(off));
    EXPECT_FALSE(g_TargetMultithreadedGC) << off;
  }
  Call(F_DebugEvent, MakeString("MultithreadGCOn"));
  EXPECT_TRUE(g_TargetMultithreadedGC);
  // Words compared on fewer bytes than the text do not match a shorter text.
  Call(F_DebugEvent, MakeString("VMTrace"));
  EXPECT_FALSE(g_fVMDebug);

  consoles.release.messages.clear();
  consoles.debug.messages.clear();
  Call(F_DebugEvent, MakeString("no such command %d"));
  EXPECT_TRUE(consoles.release.messages.empty());
  EXPECT_TRUE(consoles.debug.messages.empty());
  EXPECT_EQ(TagText(Debug_GetTagCount() - 1), "no such command %d") << "every text becomes a tag";
  // The count of eleven tags comes from eleven calls, each leaving one tag: the two dumps, the
  // four VM switches, the three GC switches, "VMTrace" and the unknown text. The unknown text
  // writes to neither console.
  EXPECT_EQ(Debug_GetTagCount(), 11);
}

// The counts go to the debug console only. "Instances" is read from the running room's active
// count, and "Rooms" counts only the non-null slots of the table, which gives 1 of 2 here.
TEST_F(DebugFunctions, ResourceCountsDump) {
  // One room in a table of two slots, running with two active instances; three surfaces.
  CRoom room;
  room.m_Active.m_Count = 2;
  CRoom* slots[] = {nullptr, &room};
  g_RoomItems = RoomItems{2, slots};
  Run_Room = &room;
  RSurface surfaces[3] = {};
  for (int id = 0; id < 3; ++id) g_surfaces.Insert(id, &surfaces[id]);
  Call(F_DebugEvent, MakeString("ResourceCounts"));
  // The globals are reset before the expectations, so a failed check cannot leave them pointing at
  // this test's stack objects.
  g_surfaces.Clear(false);
  Run_Room = nullptr;
  g_RoomItems = RoomItems{};
  room.m_Active.m_Count = 0;
  const std::vector<std::string> expected = {
      "Resource Counts\n", "DS Lists: 0\n",  "DS Maps: 0\n",        "DS Queues: 0\n",
      "DS Grids: 0\n",     "DS Priority: 0\n", "DS Stacks: 0\n",    "MP Grids: 0\n",
      "Instances: 2\n",    "Sprites: 0\n",   "Surfaces: 3\n",       "Paths: 0\n",
      "Buffers: 0\n",      "Fonts: 0\n",     "Rooms: 1\n",          "Timelines: 0\n",
      "Audio Emitters: 0\n", "Particle Systems: 0\n", "Particle Types: 0\n", "Particle Emitters: 0\n"};
  EXPECT_EQ(consoles.debug.messages, expected);
}

// Only bit 0x02 is set or cleared. Clearing it from 0xFF gives 0xFD, and the other bits are left
// as they were.
TEST_F(DebugFunctions, OverlayTouchesOnlyItsBit) {
  GraphicsPerf::ms_DisplayFlags = 0x10 | 0x01 | 0x80;
  Call(F_ShowDebugOverlay, MakeReal(1));
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0x10 | 0x01 | 0x80 | 0x02);
  Call(F_ShowDebugOverlay, MakeReal(0));
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0x10 | 0x01 | 0x80);
  GraphicsPerf::ms_DisplayFlags = 0xFF;
  Call(F_ShowDebugOverlay, MakeReal(0));
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0xFD);
  GraphicsPerf::ms_DisplayFlags = 0;
}

// The clipboard and priority built-ins return undefined even when given a string. window_handle
// returns the host window pointer, and the device built-in returns the host GL context.
TEST(MiscPlatformFunctions, ClipboardAndWindowHandles) {
  for (BuiltinRoutine routine : {F_ClipboardGetText, F_ClipboardHasText, F_SetProgramPriority}) {
    ArgList args{MakeString("x")};
    RValue result = CallBuiltin(routine, args);
    EXPECT_EQ(result.kind, VALUE_UNDEFINED);
  }
  ArgList none;
  RValue window = CallBuiltin(F_WindowHandle, none);
  EXPECT_EQ(window.kind, VALUE_PTR);
  EXPECT_EQ(window.ptr, nullptr) << "no window yet";
  int fakeWindow = 0, fakeContext = 0;
  g_pHostWindow = reinterpret_cast<SDL_Window*>(&fakeWindow);
  g_pHostGLContext = &fakeContext;
  window = CallBuiltin(F_WindowHandle, none);
  RValue device = CallBuiltin(F_WindowD3DDevice, none);
  // The host pointers are cleared before the checks, so they never outlive the locals they point
  // to.
  g_pHostWindow = nullptr;
  g_pHostGLContext = nullptr;
  EXPECT_EQ(window.ptr, &fakeWindow);
  EXPECT_EQ(device.kind, VALUE_PTR);
  EXPECT_EQ(device.ptr, &fakeContext);
}
