// The action built-ins of questions, code, score, lives and health, the window-caption settings, particles,
// the CD, the cursor, web pages, full screen and resource replacement, called by name in the action tests'
// world (gameplay/action_world.h).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/audio_load.h"
#include "audio/legacy_sound.h"
#include "code/code.h"
#include "code/error.h"
#include "code/qjrvalue.h"
#include "code/random.h"
#include "code/script.h"
#include "draw/window_settings.h"
#include "gameplay/action_functions.h"
#include "gameplay/action_world.h"
#include "gameplay/high_score.h"
#include "input/input_lifecycle.h"
#include "input/io_state.h"
#include "particle/particle_counts.h"
#include "particle/particle_effects.h"
#include "particle/particle_emitter.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "resource/background.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "runner/async/input_query.h"
#include "runner/event/event_context.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/step/update_active_lists.h"
#include "support/compiled_script.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/png_file.h"
#include "support/rgba_image.h"

namespace {

// These are the codes recorded by the mover's other-event handlers 6 and 9, set up below.
// CodeCount counts them to see how often each event ran.
constexpr int kNoMoreLivesCode = 12;
constexpr int kNoMoreHealthCode = 13;

// Wraps the shared action world in run-state, input, particle and error resets, and gives the
// mover a handler for each of the two other-events.
class ActionQuestions : public ActionFunctions {
 protected:
  void SetUp() override {
    ActionFunctions::SetUp();
    RunState_Reset();
    IO_Reset();
    INITIALIZE_Particle_Main();
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    CObjectTW* mover = g_ObjectHash.Find(kMover);
    mover->SetEvent(EVENT_OTHER, 6, CompiledEvents::Event(kNoMoreLivesCode, kMover));
    mover->SetEvent(EVENT_OTHER, 9, CompiledEvents::Event(kNoMoreHealthCode, kMover));
  }
  // Tears down in reverse order: particles are finalized, the emitter counter is zeroed and the
  // action slots are reset, then input, run state and errors, before the base world.
  void TearDown() override {
    FINALIZE_Particle_Main();
    activeParticleEmitters = 0;
    Function_Action::Reset();
    IO_Reset();
    RunState_Reset();
    INITIALIZE_Code_Error();
    ActionFunctions::TearDown();
  }
  // Returns how many times code occurs in the recorded list.
  static int CodeCount(int code) {
    const std::vector<int> codes = CompiledEvents::Codes();
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }
};

TEST_F(ActionQuestions, NumberAndVariableComparisonsByCode) {
  // Three kOther instances exist, so each number below is compared with a count of 3.
  world->Make(kOther, 0, 0);
  world->Make(kOther, 0, 0);
  world->Make(kOther, 0, 0);
  const struct {
    double number, code, expected;
  } counts[] = {{3, 0, 1}, {3, 7, 1}, {4, 0, 0}, {4, 1, 1}, {3, 1, 0}, {2, 2, 1}, {3, 2, 0}};
  for (const auto& c : counts) {
    EXPECT_EQ(Act("action_if_number", self, {kOther, c.number, c.code}), c.expected) << c.number << " " << c.code;
    // The direct entry answers a bool where the named call answers 1 or 0.
    EXPECT_EQ(QJZSL_action_if_number(kOther, c.number, static_cast<int>(c.code)), c.expected == 1);
  }
  // Numbers compare as doubles: 2.5 instances are not 3.
  EXPECT_EQ(Act("action_if_number", self, {kOther, 2.5, 2}), 1.0);

  const struct {
    double a, b;
    int code;
    double expected;
  } values[] = {{2, 3, 3, 1}, {3, 3, 3, 1}, {4, 3, 3, 0}, {2, 3, 1, 1}, {3, 3, 1, 0}, {3, 2, 2, 1},
                {3, 3, 4, 1}, {2, 3, 4, 0}, {3, 3, 0, 1}, {3, 3, 9, 1}, {2, 3, 0, 0}};
  for (const auto& c : values) {
    EXPECT_EQ(Act("action_if_variable", self, {c.a, c.b, static_cast<double>(c.code)}), c.expected)
        << c.a << " " << c.b << " " << c.code;
    EXPECT_EQ(QJZSL_action_if_variable(MakeReal(c.a), MakeReal(c.b), c.code), c.expected == 1);
  }
  // Texts compare as well: "a" equals "a", and "a" comes before "b" under code 1.
  EXPECT_EQ(ActCells("action_if_variable", self, {Text("a"), Text("a"), MakeReal(0)}), 1.0);
  EXPECT_EQ(ActCells("action_if_variable", self, {Text("a"), Text("b"), MakeReal(1)}), 1.0);
  // Within the math epsilon two reals are equal.
  EXPECT_EQ(Act("action_if_variable", self, {0.1 + 0.2, 0.3, 0}), 1.0);

  // Score, lives and health compare 1 smaller, 2 larger, else equal.
  Score = 10;
  Lives = 2;
  Health = 50.5;
  // The arguments are value then code. Lives of 2 are larger than 1, and code 3 falls back to
  // equal against 2.
  EXPECT_EQ(Act("action_if_score", self, {10, 0}), 1.0);
  EXPECT_EQ(Act("action_if_score", self, {11, 1}), 1.0);
  EXPECT_EQ(Act("action_if_life", self, {1, 2}), 1.0);
  EXPECT_EQ(Act("action_if_life", self, {2, 3}), 1.0);
  // Health is compared as a real, so 50.5 equals 50.5 but not 50.
  EXPECT_EQ(Act("action_if_health", self, {50.5, 0}), 1.0);
  EXPECT_EQ(Act("action_if_health", self, {50, 0}), 0.0);
}

TEST_F(ActionQuestions, IfGivesItsArgumentBack) {
  RValue text = Text("kept");
  const int before = text.pRefString->m_refCount;
  RValue result = MakeUndefined();
  // action_if passes its argument back as the result. A string result shares the argument's
  // RefString and adds one reference, so both values must be freed.
  RegisteredRoutine("action_if")(result, self, nullptr, 1, &text);
  ASSERT_EQ(result.kind, VALUE_STRING);
  EXPECT_EQ(result.pRefString, text.pRefString);
  EXPECT_EQ(text.pRefString->m_refCount, before + 1);
  FREE_RValue(&result);
  FREE_RValue(&text);
  // A real 0 comes back as 0.
  EXPECT_EQ(Act("action_if", self, {0}), 0.0);
}

TEST_F(ActionQuestions, DiceAndGridAlignment) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    InitRandom(seed);
    // One side, zero sides and NaN sides all answer 1.
    EXPECT_EQ(Act("action_if_dice", self, {1}), 1.0);
    EXPECT_EQ(Act("action_if_dice", self, {0}), 1.0);
    EXPECT_EQ(Act("action_if_dice", self, {std::nan("")}), 1.0);
  }
  // Two sides: 1001 chances in 2000 draws of the shared generator, one draw per call.
  int ones = 0;
  for (unsigned seed = 0; seed < 50; ++seed) {
    InitRandom(seed);
    // The expected answer comes from the same seed: one draw of QJRandom(2000) below 1001. Two
    // sides therefore give 1001 chances in 2000.
    const unsigned expected = QJRandom(2000) < 1001u;
    InitRandom(seed);
    const double r = Act("action_if_dice", self, {2});
    EXPECT_EQ(r, expected) << seed;
    ones += r == 1.0;
  }
  // Across the 50 seeds, both answers must occur.
  EXPECT_GT(ones, 0);
  EXPECT_LT(ones, 50);
  // More sides than the generator's range still draw.
  EXPECT_FALSE(std::isnan(Act("action_if_dice", self, {1e12})));

  const struct {
    float x, y;
    double h, v, expected;
  } cases[] = {{32, 48.0005f, 16, 16, 1}, {32, 48.01f, 16, 16, 0}, {33, 48, 16, 16, 0}, {33, 48, 0, 16, 1},
               {33, 49, 0, 0, 1},         {33, 49, -4, 16, 0},      {24, 48, 16, 16, 0}, {48, 48, 16, 16, 1}};
  for (const auto& c : cases) {
    self->SetPosition(c.x, c.y);
    EXPECT_EQ(Act("action_if_aligned", self, {c.h, c.v}), c.expected) << c.x << "," << c.y << " " << c.h;
  }
}

TEST_F(ActionQuestions, PlacesAskedAtAPointWithTheRelativeFlag) {
  world->Make(kSolid, 200, 100);   // box 184..215
  world->Make(kOther, 100, 200);   // not solid
  // A third argument of 0 counts only solids. The solid at (200, 100) makes that place occupied,
  // and if_collision answers the opposite.
  EXPECT_EQ(Act("action_if_empty", self, {200, 100, 0}), 0.0);
  EXPECT_EQ(Act("action_if_collision", self, {200, 100, 0}), 1.0);
  EXPECT_EQ(Act("action_if_empty", self, {100, 200, 0}), 1.0);  // only solids count
  EXPECT_EQ(Act("action_if_empty", self, {100, 200, 1}), 0.0);  // every instance counts
  EXPECT_EQ(Act("action_if_object", self, {kOther, 100, 200}), 1.0);
  EXPECT_EQ(Act("action_if_object", self, {kOther, 300, 300}), 0.0);
  Argument_Relative = true;
  // With the relative flag, (100, 0) from self's (100, 100) is (200, 100), the solid's place.
  // Likewise (0, 100) becomes (100, 200), where kOther stands.
  EXPECT_EQ(Act("action_if_empty", self, {100, 0, 0}), 0.0);
  EXPECT_EQ(Act("action_if_object", self, {kOther, 0, 100}), 1.0);
  EXPECT_FLOAT_EQ(self->i_x, 100.0f);  // self is back where it was
}

TEST_F(ActionQuestions, LivesAndHealthRaiseTheirEventsWhenTheyRunOut) {
  Lives = 3;
  // Lives going from 3 to 0 raise the event once.
  Act("action_set_life", self, {0});
  EXPECT_EQ(CodeCount(kNoMoreLivesCode), 1);
  Act("action_set_life", self, {0});  // from 0 to 0: nothing
  EXPECT_EQ(CodeCount(kNoMoreLivesCode), 1);
  Argument_Relative = true;
  // Relatively, 0 + 2 = 2 raises nothing, and 2 - 5 = -3 raises the event a second time.
  Act("action_set_life", self, {2});
  EXPECT_EQ(Lives, 2);
  Act("action_set_life", self, {-5});
  EXPECT_EQ(Lives, -3);
  EXPECT_EQ(CodeCount(kNoMoreLivesCode), 2);

  Argument_Relative = false;
  Health = 10;
  // An absolute 0.5 raises nothing. Relatively, 0.5 - 0.25 = 0.25 raises nothing, and 0.25 - 0.25
  // = 0 raises the event once.
  Act("action_set_health", self, {0.5});
  EXPECT_EQ(CodeCount(kNoMoreHealthCode), 0);
  Argument_Relative = true;
  Act("action_set_health", self, {-0.25});
  EXPECT_DOUBLE_EQ(Health, 0.25);
  Act("action_set_health", self, {-0.25});
  EXPECT_EQ(CodeCount(kNoMoreHealthCode), 1);

  Score = 7;
  Act("action_set_score", self, {5.9});  // integers: 5 added
  EXPECT_EQ(Score, 12);
  Argument_Relative = false;
  // Without the relative flag, 5 replaces the 12.
  Act("action_set_score", self, {5});
  EXPECT_EQ(Score, 5);
}

TEST_F(ActionQuestions, CaptionSettingsReplaceTheirTexts) {
  // The arguments come in pairs of show flag and text, for score, lives and health. "#" becomes a
  // newline, and the number 3 becomes the text "3".
  ActCells("action_set_caption", self,
           {MakeReal(1), Text("Points: "), MakeReal(0), Text("Ships#"), MakeReal(1), MakeReal(3)});
  EXPECT_TRUE(Score_ShowCaption);
  EXPECT_FALSE(Lives_ShowCaption);
  EXPECT_TRUE(Health_ShowCaption);
  EXPECT_TRUE(Score_ShowCaptionSet);
  EXPECT_STREQ(Score_Caption->get(), "Points: ");
  EXPECT_STREQ(Lives_Caption->get(), "Ships\n");
  EXPECT_STREQ(Health_Caption->get(), "3");
  // The test takes its own reference to the first caption. After the second call only that
  // reference is left, which shows the setter released its own.
  RefString* old = Score_Caption;
  old->inc();
  ActCells("action_set_caption", self, {MakeReal(0), Text("S"), MakeReal(0), Text("L"), MakeReal(0), Text("H")});
  EXPECT_EQ(old->m_refCount, 1);  // the old text was let go
  old->dec();
  EXPECT_STREQ(Score_Caption->get(), "S");
}

TEST_F(ActionQuestions, QuestionAsksTheTextAndClearsInput) {
  const DialogHostPanels saved = g_DialogHostPanels;
  // Static, so the captureless lambda, which converts to the panel's function pointer, can still
  // write it.
  static std::string asked;
  g_DialogHostPanels.displayQuestionView = [](const char* text) { asked = text; };
  for (bool answer : {true, false}) {
    // The answer comes from g_QuestionReturn. The panel receives the text with "#" turned into a
    // newline, and input is cleared either way.
    g_QuestionReturn = answer;
    _IO_KeyDown[65] = 1;
    EXPECT_EQ(ActCells("action_if_question", self, {Text("Quit #now?")}), answer ? 1.0 : 0.0);
    EXPECT_EQ(asked, "Quit \nnow?");
    EXPECT_EQ(_IO_KeyDown[65], 0);
  }
  g_DialogHostPanels = saved;
  g_QuestionReturn = false;
}

TEST_F(ActionQuestions, MouseButtonsOfTheFirstDevice) {
  // Argument 0 asks for no button held, so it is true with nothing down and false once button 2 is
  // held.
  EXPECT_EQ(Act("action_if_mouse", self, {0}), 1.0);  // no button
  EXPECT_EQ(Act("action_if_mouse", self, {1}), 0.0);
  _IO_ButtonDown[1] = 1;  // device 0, button 2 held
  IO_Button_Current_Set(2, 0);
  EXPECT_EQ(Act("action_if_mouse", self, {2}), 1.0);
  EXPECT_EQ(Act("action_if_mouse", self, {1}), 0.0);
  EXPECT_EQ(Act("action_if_mouse", self, {0}), 0.0);
  _IO_ButtonDown[1] = 0;
  _IO_ButtonReleased[2] = 1;  // button 3 released this step
  EXPECT_EQ(Act("action_if_mouse", self, {3}), 1.0);
  EXPECT_EQ(Act("action_if_mouse", self, {3 + 3}), 0.0);  // another device's slot is not read
}

// A script that records its arguments' count and the reference count of its first, and answers 42 or, on
// request, raises a runtime error.
int g_scriptArgc = -1;
int g_scriptRefs = -1;
bool g_scriptFails = false;
// With g_scriptFails set, it marks a runtime error, releases any earlier error text before making
// the new one, and leaves the result untouched. Otherwise it frees the result and writes the real
// 42.
QJRValue& RecordingScript(CInstance*, CInstance*, QJRValue& result, int argc, QJRValue** args) {
  g_scriptArgc = argc;
  if (argc > 0 && KindOf(args[0]) == VALUE_STRING) g_scriptRefs = args[0]->pRefString->m_refCount;
  if (g_scriptFails) {
    Code_Error_Occured = true;
    if (Code_Error_String != nullptr) Code_Error_String->dec();
    Code_Error_String = RefString::Create("division by zero in scr_record");
    return result;
  }
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.val = 42;
  return result;
}

TEST_F(ActionQuestions, ExecuteScriptPassesFiveCopiesAndShowsItsError) {
  SZSLFunc table[1] = {};
  SLLVMVars vars{};
  std::string entry;
  SLLVMVars* const events = g_pLLVMVars;  // the recorded events' descriptor, given back at the end
  const int eventCount = g_nQJCode;
  // Registers RecordingScript under the name scr_record; the calls below run it as script 0.
  ASSERT_TRUE(LoadCompiledScript("scr_record", reinterpret_cast<void*>(&RecordingScript), table, &vars, &entry));
  RValue text = Text("shared");
  const int before = text.pRefString->m_refCount;
  std::vector<RValue> args = {MakeReal(0), text, MakeReal(2)};
  RValue result = MakeUndefined();
  // Script 0 is called with two arguments after the script index, yet the script sees five. The
  // shared string's reference count is one higher inside the call.
  RegisteredRoutine("action_execute_script")(result, self, nullptr, 3, args.data());
  EXPECT_EQ(g_scriptArgc, 5);
  EXPECT_EQ(g_scriptRefs, before + 1);                // the copy held a reference during the call
  EXPECT_EQ(text.pRefString->m_refCount, before);     // and released it afterwards
  EXPECT_EQ(result.kind, VALUE_REAL);
  EXPECT_EQ(result.val, 42.0);

  g_scriptFails = true;
  // The failing run's error text is reported, and the error flag is cleared afterwards.
  const std::string out = CaptureErrorOutput([&] { Act("action_execute_script", self, {0, 1, 2, 3, 4, 5}); });
  g_scriptFails = false;
  EXPECT_TRUE(IsLoggedReport(out, "division by zero in scr_record")) << out;
  EXPECT_FALSE(Code_Error_Occured);
  // A script that does not exist runs nothing and leaves the result.
  EXPECT_TRUE(std::isnan(Act("action_execute_script", self, {9, 1})));
  FREE_RValue(&text);
  Script_Free();
  g_pLLVMVars = events;
  g_nQJCode = eventCount;
  // The failing run left Code_Error_String set, so it is released here.
  if (Code_Error_String != nullptr) Code_Error_String->dec();
  Code_Error_String = nullptr;
}

TEST_F(ActionQuestions, InheritedRunsTheParentsHandlerOfTheCurrentEvent) {
  CObjectTW* child = world->Object(5, 0, kOther);
  (void)child;
  // Object 5 has kOther as its parent, so inherited in object 5's Create runs object 1's Create
  // handler once.
  Current_Object = 5;
  Current_Event_Type = EVENT_CREATE;
  Current_Event_Number = 0;
  Act("action_inherited", self, {});
  EXPECT_EQ(CompiledEvents::Codes(), (std::vector<int>{1}));  // object 1's Create
  Current_Object = kOther;  // no parent: nothing
  Act("action_inherited", self, {});
  EXPECT_EQ(CompiledEvents::Codes().size(), 1u);
  // The current object and event go back to -1.
  Current_Object = -1;
  Current_Event_Type = Current_Event_Number = -1;
}

TEST_F(ActionQuestions, CdCursorWebPageAndFullScreen) {
  // The CD answers present and not playing, and play leaves the result NaN. Opening the page "x"
  // reports a failure.
  EXPECT_EQ(Act("action_cd_present", self, {}), 1.0);
  EXPECT_EQ(Act("action_cd_playing", self, {}), 0.0);
  EXPECT_TRUE(std::isnan(Act("action_cd_play", self, {1, 2})));
  const std::string out = CaptureErrorOutput([&] { ActCells("action_webpage", self, {Text("x")}); });
  EXPECT_TRUE(IsLoggedReport(out, "Failed to open the webpage.")) << out;

  const bool savedShow = option_showcursor;
  // The arguments are sprite and show flag. Sprite 3 with flag 0 hides the window cursor, which
  // then reads -1; sprite -1 with flag 1 shows it, and it reads 0.
  Act("action_set_cursor", self, {3, 0});
  EXPECT_EQ(Cursor_Sprite, 3);
  EXPECT_FALSE(option_showcursor);
  EXPECT_EQ(GR_Window_Get_Cursor(), -1);
  Act("action_set_cursor", self, {-1, 1});
  EXPECT_EQ(Cursor_Sprite, -1);
  EXPECT_TRUE(option_showcursor);
  EXPECT_EQ(GR_Window_Get_Cursor(), 0);
  option_showcursor = savedShow;

  const bool savedFull = wind_fullscreen;
  const struct {
    int mode;
    bool full;
  } modes[] = {{2, true}, {2, true}, {0, false}, {7, true}, {1, false}, {1, false}};
  for (const auto& m : modes) {
    Act("action_fullscreen", self, {static_cast<double>(m.mode)});
    EXPECT_EQ(GR_Window_Get_FullScreen(), m.full) << m.mode;
  }
  // The direct entry with mode 2 sets full screen as well.
  QJZSL_action_fullscreen(2);
  EXPECT_TRUE(GR_Window_Get_FullScreen());
  wind_fullscreen = savedFull;
  g_DoReset = 0;
}

TEST_F(ActionQuestions, HighscoreClearEmptiesTheTable) {
  // After one entry is added, clearing leaves 0 as the first place's value.
  HighScore_Add("ann", 500);
  Act("action_highscore_clear", self, {});
  EXPECT_EQ(HighScore_Value(1), 0);
  HighScore_Reset();
}

// --- Particles ---

RParticleType* SlotType(int slot) { return ParticleType_Get(Function_Action::part_type[slot]); }

TEST_F(ActionQuestions, TypeActionsHandTheirSettingsToTheSlotsTypes) {
  // The arguments are slot, shape, sprite, minimum size, maximum size and size increase. The first
  // type action creates the shared system before the type.
  Act("action_parttype_create", self, {3, 4, 0, 0.5, 2, 0.1});
  ASSERT_NE(Function_Action::part_syst, -1);  // the system was made first
  ASSERT_NE(SlotType(3), nullptr);
  RParticleType* t = SlotType(3);
  EXPECT_EQ(t->shape, 4);
  EXPECT_EQ(t->sprite, 0);
  // Sprite 0 is used animated, not stretched and not random, and the size gets no random part.
  EXPECT_TRUE(t->spriteanim);
  EXPECT_FALSE(t->spritestretch);
  EXPECT_FALSE(t->spriterandom);
  EXPECT_FLOAT_EQ(t->sizemin, 0.5f);
  EXPECT_FLOAT_EQ(t->sizemax, 2.0f);
  EXPECT_FLOAT_EQ(t->sizeincr, 0.1f);
  EXPECT_EQ(t->sizerand, 0.0f);

  // Kind 0 mixes, any other kind changes; then the alphas.
  Act("action_parttype_color", self, {3, 0, 0x0000FF, 0xFF0000, 1, 0});
  // Kind 0 gives colour mode 5 with the two colours as parameters, and kind 2 gives mode 1. The
  // last two arguments are the start and end alpha.
  EXPECT_EQ(t->colmode, 5);
  EXPECT_EQ(t->colpar[0], 0x0000FF);
  EXPECT_EQ(t->colpar[1], 0xFF0000);
  EXPECT_FLOAT_EQ(t->alphastart, 1.0f);
  EXPECT_FLOAT_EQ(t->alphaend, 0.0f);
  Act("action_parttype_colour", self, {3, 2, 0x00FF00, 0x00FFFF, 0.5, 1});
  EXPECT_EQ(t->colmode, 1);
  EXPECT_EQ(t->colpar[0], 0x00FF00);
  EXPECT_FLOAT_EQ(t->alphastart, 0.5f);

  // Friction becomes a negative speed increase; the direction has no increase.
  Act("action_parttype_speed", self, {3, 1, 4, 10, 80, 0.25});
  EXPECT_FLOAT_EQ(t->spmin, 1.0f);
  EXPECT_FLOAT_EQ(t->spmax, 4.0f);
  EXPECT_FLOAT_EQ(t->spincr, -0.25f);
  EXPECT_FLOAT_EQ(t->dirmin, 10.0f);
  EXPECT_FLOAT_EQ(t->dirmax, 80.0f);
  EXPECT_EQ(t->dirincr, 0.0f);
  // The life runs from 20 to 30 steps; gravity takes strength then direction.
  Act("action_parttype_life", self, {3, 20, 30});
  EXPECT_EQ(t->lifemin, 20);
  EXPECT_EQ(t->lifemax, 30);
  Act("action_parttype_gravity", self, {3, 0.2, 270});
  EXPECT_FLOAT_EQ(t->grav, 0.2f);
  EXPECT_FLOAT_EQ(t->gravdir, 270.0f);

  // The old create sets no size increase and uses colour mode 1 with the two given colours.
  Act("action_parttype_create_old", self, {5, 1, 1, 3, 0x111111, 0x222222});
  RParticleType* old = SlotType(5);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->shape, 1);
  EXPECT_EQ(old->sizeincr, 0.0f);
  EXPECT_EQ(old->colmode, 1);
  EXPECT_EQ(old->colpar[1], 0x222222);
  // Secondary spawns name the slots' types.
  Act("action_parttype_secondary", self, {3, 5, 2, 5, 7});
  EXPECT_EQ(t->steptype, Function_Action::part_type[5]);
  EXPECT_EQ(t->stepnumber, 2);
  EXPECT_EQ(t->deathtype, Function_Action::part_type[5]);
  EXPECT_EQ(t->deathnumber, 7);
  // Only slots 3 and 5 made types, so two types exist.
  EXPECT_EQ(CountParticleTypes(), 2);
}

TEST_F(ActionQuestions, SlotsOutsideTheSixteenAreIgnored) {
  // Any slot argument below 0 or from 16 up, in any position, makes no system, type or emitter.
  for (double slot : {-1.0, 16.0, 1e6}) {
    Act("action_parttype_create", self, {slot, 1, 0, 1, 1, 0});
    Act("action_parttype_color", self, {slot, 0, 1, 2, 1, 1});
    Act("action_partemit_create", self, {slot, 0, 0, 10, 0, 10});
    Act("action_partemit_destroy", self, {slot});
    Act("action_partemit_burst", self, {slot, 0, 5});
    Act("action_partemit_burst", self, {0, slot, 5});
    Act("action_parttype_secondary", self, {0, slot, 1, 0, 1});
  }
  EXPECT_EQ(CountParticleTypes(), 0);
  EXPECT_EQ(CountParticleSystems(), 0);
  EXPECT_EQ(activeParticleEmitters, 0);
}

TEST_F(ActionQuestions, EmittersMustBeCreatedBeforeTheyBurst) {
  const char* kMessage = "The particle emitter must first be created.";
  // Burst and stream both report while slot 0 has no emitter.
  std::string out = CaptureErrorOutput([&] { Act("action_partemit_burst", self, {0, 0, 10}); });
  EXPECT_TRUE(IsLoggedReport(out, kMessage)) << out;
  out = CaptureErrorOutput([&] { Act("action_partemit_stream", self, {0, 0, 10}); });
  EXPECT_TRUE(IsLoggedReport(out, kMessage)) << out;

  Act("action_parttype_life", self, {0, 50, 50});
  // The arguments are slot, shape, then x minimum, x maximum, y minimum and y maximum. The
  // distribution comes out linear.
  Act("action_partemit_create", self, {0, ps_shape_ellipse, 10, 30, 40, 60});
  const int system = Function_Action::part_syst;
  const int emitter = Function_Action::part_emit[0];
  ASSERT_TRUE(ParticleSystem_Emitter_Exists(system, emitter));
  const RParticleEmitter* e = partsystems[system]->emitters[emitter];
  EXPECT_EQ(e->shape, ps_shape_ellipse);
  EXPECT_EQ(e->posdistr, ps_distr_linear);
  EXPECT_EQ(e->xmin, 10.0f);
  EXPECT_EQ(e->xmax, 30.0f);
  EXPECT_EQ(e->ymin, 40.0f);
  EXPECT_EQ(e->ymax, 60.0f);
  // A second create keeps the slot's emitter and sets its region.
  Act("action_partemit_create", self, {0, ps_shape_line, 0, 1, 0, 1});
  EXPECT_EQ(Function_Action::part_emit[0], emitter);
  EXPECT_EQ(e->shape, ps_shape_line);

  // Type slot 0 has a life of 50, so the burst makes exactly 10 particles and reports nothing.
  out = CaptureErrorOutput([&] { Act("action_partemit_burst", self, {0, 0, 10}); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ParticleSystem_Particles_Count(system), 10);
  // Stream sets the emitter's continuous number instead of bursting.
  Act("action_partemit_stream", self, {0, 0, 3});
  EXPECT_EQ(e->number, 3);

  // Destroying empties the slot and removes the emitter, so bursting reports again.
  Act("action_partemit_destroy", self, {0});
  EXPECT_EQ(Function_Action::part_emit[0], -1);
  EXPECT_FALSE(ParticleSystem_Emitter_Exists(system, emitter));
  out = CaptureErrorOutput([&] { Act("action_partemit_burst", self, {0, 0, 10}); });
  EXPECT_TRUE(IsLoggedReport(out, kMessage)) << out;
}

TEST_F(ActionQuestions, SystemActionsKeepOneSystemAndForgetTheSlots) {
  EXPECT_EQ(Function_Action::part_syst, -1);
  Act("action_partsyst_clear", self, {});  // neither clear nor destroy make a system
  Act("action_partsyst_destroy", self, {});
  EXPECT_EQ(CountParticleSystems(), 0);

  // Slot 2's type and slot 1's emitter bring the system into being. Bursting 4 particles and then
  // clearing leaves 0.
  Act("action_parttype_life", self, {2, 10, 10});
  Act("action_partemit_create", self, {1, 0, 0, 10, 0, 10});
  Act("action_partemit_burst", self, {1, 2, 4});
  const int system = Function_Action::part_syst;
  EXPECT_EQ(ParticleSystem_Particles_Count(system), 4);
  Act("action_partsyst_clear", self, {});
  EXPECT_EQ(ParticleSystem_Particles_Count(system), 0);

  // Create again: the same system, cleared, at the depth; the slots forget their types without destroying
  // them.
  Act("action_partsyst_create", self, {-50});
  EXPECT_EQ(Function_Action::part_syst, system);
  EXPECT_FLOAT_EQ(partsystems[system]->depth, -50.0f);
  for (int i = 0; i < Function_Action::kSlots; ++i) {
    EXPECT_EQ(Function_Action::part_type[i], -1);
    EXPECT_EQ(Function_Action::part_emit[i], -1);
  }
  // The type made for slot 2 still exists though no slot names it, while every emitter is gone.
  EXPECT_EQ(CountParticleTypes(), 1);
  EXPECT_EQ(activeParticleEmitters, 0);

  // Destroy removes the system and returns the index to -1.
  Act("action_partsyst_destroy", self, {});
  EXPECT_EQ(Function_Action::part_syst, -1);
  EXPECT_EQ(CountParticleSystems(), 0);
  g_ParticleDepthChange.Clear();
}

TEST_F(ActionQuestions, EffectFiresAtTheRelativePointBehindOrInFront) {
  Argument_Relative = true;
  // The arguments are kind, x, y, size, colour and place. The relative flag shifts (5, -5) to
  // (105, 95). Place 1 puts the particles in ps_below, and place 0 in ps_above.
  Act("action_effect", self, {ef_explosion, 5, -5, 1, 0x0000FF, 1});
  ASSERT_NE(ps_below, -1);
  ASSERT_NE(ps_above, -1);
  ASSERT_GT(ParticleSystem_Particles_Count(ps_below), 0);
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_above), 0);
  const RParticle* p = partsystems[ps_below]->particles[0];
  EXPECT_FLOAT_EQ(p->x, 105.0f);
  EXPECT_FLOAT_EQ(p->y, 95.0f);
  Act("action_effect", self, {ef_spark, 0, 0, 0, 0xFFFFFF, 0});
  EXPECT_GT(ParticleSystem_Particles_Count(ps_above), 0);
}

// --- Drawing without a picture: missing resources ---

TEST_F(ActionQuestions, DrawingMissingResourcesIsReported) {
  // Neither sprite kMissing nor background 0 exists in the world, so drawing each one logs its
  // report.
  std::string out = CaptureErrorOutput([&] { Act("action_draw_sprite", self, {kMissing, 0, 0, 0}); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to draw a non-existing sprite.")) << out;
  out = CaptureErrorOutput([&] { Act("action_draw_background", self, {0, 0, 0, 1}); });
  EXPECT_TRUE(IsLoggedReport(out, "Trying to draw a non-existing background.")) << out;
}

TEST(ActionHealthColours, CodesChooseFromTheSixteenColours) {
  // Background codes 0 and 1 give 0, codes 4 and 16 give other colours, and 17 falls outside and
  // gives 0.
  EXPECT_EQ(Action_HealthBackColour(0), 0x000000u);
  EXPECT_EQ(Action_HealthBackColour(1), 0x000000u);
  EXPECT_EQ(Action_HealthBackColour(4), 0xFFFFFFu);
  EXPECT_EQ(Action_HealthBackColour(16), 0xFFFF00u);
  EXPECT_EQ(Action_HealthBackColour(17), 0x000000u);
  const struct {
    int code;
    uint32_t minimum, middle, maximum;
  } bars[] = {{0, 0x0000FF, 0x00FFFF, 0x00FF00}, {1, 0x000000, 0x808080, 0xFFFFFF}, {2, 0, 0, 0},
              {12, 0x0000FF, 0x0000FF, 0x0000FF},  {17, 0xFFFF00, 0xFFFF00, 0xFFFF00}, {18, 0, 0, 0},
              {-1, 0, 0, 0},                     {20, 0, 0, 0}};
  for (const auto& b : bars) {
    // The outputs start at 1, so every code must write all three. Codes 2, 18, -1 and 20 write 0
    // to each.
    uint32_t minimum = 1, middle = 1, maximum = 1;
    Action_HealthBarColours(b.code, &minimum, &middle, &maximum);
    EXPECT_EQ(minimum, b.minimum) << b.code;
    EXPECT_EQ(middle, b.middle) << b.code;
    EXPECT_EQ(maximum, b.maximum) << b.code;
  }
}

// --- Replacing resources ---

class ActionReplace : public ActionQuestions {
 protected:
  void SetUp() override {
    ActionQuestions::SetUp();
    // Writes an 8 x 4 picture, every byte 200, into the bundle area as new.png for the
    // replacements.
    RgbaImage picture(8, 4);
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = 200;
    ASSERT_TRUE(WritePngFile(areas.bundle() + "new.png", picture));
  }
  void TearDown() override {
    // Re-initializes the backgrounds and sounds that the tests added.
    Background_Init();
    Sound_Init();
    ActionQuestions::TearDown();
  }
  // Calls a replace action with no self. The arguments are resource index, file and frame count.
  static std::string Replace(const char* name, int index, const char* file, double frames = 1) {
    return CaptureErrorOutput([&] { ActCells(name, nullptr, {MakeReal(index), Text(file), MakeReal(frames)}); });
  }
  FileAreas areas;
};

TEST_F(ActionReplace, EachReplaceChecksTheResourceThenTheFile) {
  const char* kNoResource = "Trying to replace non-existing resource.";
  const char* kNoFile = "File does not exist.";
  for (const char* action : {"action_replace_sprite", "action_replace_sound", "action_replace_background"}) {
    // Resource 99 with a missing file and resource -1 with an existing file both give the resource
    // report. The resource is therefore checked before the file.
    std::string out = Replace(action, 99, "missing.png");
    EXPECT_TRUE(IsLoggedReport(out, kNoResource)) << action << ": " << out;
    out = Replace(action, -1, "new.png");
    EXPECT_TRUE(IsLoggedReport(out, kNoResource)) << action << ": " << out;
  }
  // Sprite 0 exists in the world; a missing file is refused and the sprite keeps its frames.
  CSprite* sprite = Sprite_Data(0);
  // Sprite 0 exists but the file does not, so the file report appears and the width stays 32.
  std::string out = Replace("action_replace_sprite", 0, "missing.png");
  EXPECT_TRUE(IsLoggedReport(out, kNoFile)) << out;
  EXPECT_EQ(sprite->m_width, 32);
  const int background = Background_AddEmpty();
  out = Replace("action_replace_background", background, "missing.png");
  EXPECT_TRUE(IsLoggedReport(out, kNoFile)) << out;
}

TEST_F(ActionReplace, SpritesAndBackgroundsKeepTheirFlags) {
  CSprite* sprite = Sprite_Data(0);
  sprite->m_transparent = true;
  sprite->m_smooth = true;
  sprite->SetCollisionChecking(true);
  sprite->m_xOrigin = 3;
  sprite->m_yOrigin = 1;
  // The 8-wide picture split into 2 frames gives 4 x 4 each. Transparency, smoothing, precise
  // collision and origin all stay as set before.
  EXPECT_EQ(Replace("action_replace_sprite", 0, "new.png", 2).find("ERROR"), std::string::npos);
  EXPECT_EQ(sprite->m_numb, 2);
  EXPECT_EQ(sprite->m_width, 4);
  EXPECT_EQ(sprite->m_height, 4);
  EXPECT_TRUE(sprite->m_transparent);
  EXPECT_TRUE(sprite->m_smooth);
  EXPECT_TRUE(sprite->m_preciseCollision);
  EXPECT_EQ(sprite->m_xOrigin, 3);
  EXPECT_EQ(sprite->m_yOrigin, 1);

  const int index = Background_Add("new.png", true, true, false);
  ASSERT_GE(index, 0);
  const CBackground* background = Background_Data(index);
  // The replaced background keeps transparent and smooth on and preload off.
  EXPECT_EQ(Replace("action_replace_background", index, "new.png").find("ERROR"), std::string::npos);
  EXPECT_TRUE(background->GetTransparent());
  EXPECT_TRUE(background->Smooth());
  EXPECT_FALSE(background->GetPreload());
}

TEST_F(ActionReplace, SoundsKeepTheirKindAndPreload) {
  areas.WriteBundle("old.wav", "RIFF");
  areas.WriteBundle("new.wav", "RIFF");
  const int index = Sound_Add("old.wav", 2, false);  // not preloaded: no sample is made
  ASSERT_GE(index, 0);
  // A missing file is refused and the old file name stays. Then new.wav replaces it without
  // output, keeping kind 2 and no preload.
  EXPECT_TRUE(IsLoggedReport(Replace("action_replace_sound", index, "gone.wav"), "File does not exist."));
  EXPECT_STREQ(Sound_Data(index)->m_pFileName, "old.wav");
  EXPECT_EQ(Replace("action_replace_sound", index, "new.wav"), "");
  const CSound* sound = Sound_Data(index);
  EXPECT_STREQ(sound->m_pFileName, "new.wav");
  EXPECT_EQ(sound->m_kind, 2);
  EXPECT_FALSE(sound->m_preload);
}

}  // namespace
