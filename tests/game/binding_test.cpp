// The compiled game's descriptor as the loader binds it: references, the script table by code index, and the
// frame chain.
#include <gtest/gtest.h>

#include <string>

#include "code/function_table.h"
#include "code/stack_trace.h"
#include "game_world.h"
#include "runner/load_fixture.h"

namespace {

using namespace meteorax;

// Adds nothing to GameWorld; each test starts the engine itself through Start and drives it with
// Frame and Tap.
class Binding : public GameWorld {};

TEST_F(Binding, EveryReferenceIsBoundToItsBuiltInAndTheChainHeadIsEmptyBetweenScripts) {
  Start();
  // The expected names in the order the bound reference array holds them, since the loop below
  // compares position by position.
  const char* const vars[] = {"image_angle", "x",            "y",     "direction", "sprite_width", "score",
                              "lives",       "room_speed",   "alarm", "sprite_index", "speed",     "id",
                              "image_alpha", "room",         "room_width", "room_height"};
  ASSERT_NE(g_pLLVMVars, nullptr);
  // Twenty entries in the script table, so code indices 0 to 19 are valid; the load-error test
  // below relies on 20 being one past the end.
  EXPECT_EQ(g_pLLVMVars->nQJCode, 20);
  EXPECT_EQ(g_pLLVMVars->nWADFileLength, 5753160);
  // The descriptor holds the address of the chain head itself, so frames pushed by compiled
  // scripts land on the same chain this test reads through s_pStart.
  EXPECT_EQ(g_pLLVMVars->ppQJStackTrace, &SQJStackTrace::s_pStart);
  int n = 0;
  // The array ends at a null entry; the ASSERT_LT stops the test before vars is read past its
  // sixteen names if extra references appear.
  for (SVarRef** v = g_pLLVMVars->pVars; *v != nullptr; ++v, ++n) {
    ASSERT_LT(n, 16);
    EXPECT_STREQ((*v)->name, vars[n]);
    EXPECT_NE((*v)->id, -1) << (*v)->name;
    // The id must match a fresh lookup of the same name, so the binding resolved each name in the
    // variable table rather than keeping a placeholder.
    EXPECT_EQ((*v)->id, Code_Variable_Find((*v)->name)) << (*v)->name;
  }
  EXPECT_EQ(n, 16);
  const char* const funcs[] = {"motion_add",       "keyboard_check_pressed", "instance_create_layer",
                               "move_wrap",        "audio_play_sound",       "room_goto",
                               "audio_stop_sound", "audio_is_playing",       "draw_text_transformed_color",
                               "draw_text",        "string"};
  n = 0;
  for (SFuncRef** f = g_pLLVMVars->pFuncs; *f != nullptr; ++f, ++n) {
    ASSERT_LT(n, 11);
    EXPECT_STREQ((*f)->name, funcs[n]);
    int index = -1;
    // Round trip: the name finds an index, the reference must hold that index, and fetching the
    // table entry at that index must give back the same name.
    ASSERT_TRUE(Code_Function_Find(funcs[n], &index)) << funcs[n];
    EXPECT_EQ((*f)->index, index) << funcs[n];
    const char* name = nullptr;
    BuiltinRoutine routine = nullptr;
    int argc = 0, flag = 0;
    Code_Function_GET_the_function(index, &name, &routine, &argc, &flag);
    EXPECT_STREQ(name, funcs[n]);
  }
  EXPECT_EQ(n, 11);
  // Empty after loading, and still empty after Enter moves to the play room and five frames run
  // scripts, so every script pops the frames it pushes.
  EXPECT_EQ(SQJStackTrace::s_pStart, nullptr);
  Tap(13);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(SQJStackTrace::s_pStart, nullptr);
}

TEST_F(Binding, CodeEntriesTakeTheirScriptByIndexSoExchangedIndicesExchangeBehaviour) {
  GameContent content = TestContent();
  content.objects = GameObjects();
  datafile::ObjectDesc& rock = *(*content.objects)[kObjectRock];
  // The rock's create and step code indices are swapped, so each event runs the other event's
  // script.
  rock.events[0][0].actions = {kCodeRockStep};    // create
  rock.events[3][0].actions = {kCodeRockCreate};  // step
  Start(content);
  CInstance* controller = Controller();
  ASSERT_NE(controller, nullptr);
  // A rock made now runs the step script as its create event: it spins by one degree and does not move.
  RunCode(kCodeGameAlarm1, controller, controller);  // places eight rocks (the room is not the play room)
  const std::vector<CInstance*> rocks = Instances(kObjectRock);
  ASSERT_EQ(rocks.size(), 8u);
  // Speed 0 and angle 1 are the step script's effect on a new rock, showing that the create event
  // ran code index kCodeRockStep.
  EXPECT_EQ(Field(rocks[0], "speed"), 0.0);
  EXPECT_EQ(Field(rocks[0], "image_angle"), 1.0);
  Frame();  // and its step picks a sprite, a direction and speed 1
  EXPECT_EQ(Field(rocks[0], "speed"), 1.0);
  // Rock sprites are indices 1 to 3 in TestContent, so at least 1 means the create script chose
  // one of them.
  EXPECT_GE(Field(rocks[0], "sprite_index"), 1.0);
}

TEST_F(Binding, ACodeIndexPastTheScriptTableIsALoadError) {
  GameContent content = TestContent();
  content.objects = GameObjects();
  (*content.objects)[kObjectRock]->events[0][0].actions = {20};
  // The check is turned off so the file is still written and the bad index is caught only by the
  // loader; EXPECT_EXIT runs the block in a child process, and ReportToStderr sends the message to
  // stderr, where "Error on load" is matched along with exit code 1.
  content.finish.checkCodeIndices = false;
  EXPECT_EXIT(
      {
        ReportToStderr();
        Start(content);
      },
      testing::ExitedWithCode(1), "Error on load");
}

}  // namespace
