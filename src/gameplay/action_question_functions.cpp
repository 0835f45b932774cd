// The action built-ins for questions, code, variables, score, lives and health, the window-caption settings,
// the CD, the cursor, web pages and the replacement of resources from files.
#include <climits>
#include <cmath>
#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/code.h"
#include "code/error.h"
#include "code/math_epsilon.h"
#include "code/random.h"
#include "code/script.h"
#include "core/cd_audio.h"
#include "core/file_support.h"
#include "core/value_compare.h"
#include "draw/window_settings.h"
#include "gameplay/action_functions.h"
#include "gameplay/action_relative.h"
#include "gameplay/high_score.h"
#include "gameplay/interaction_functions.h"
#include "input/io_state.h"
#include "resource/background.h"
#include "resource/game_options.h"
#include "resource/sprite.h"
#include "runner/async/input_query.h"
#include "runner/collision/spatial_queries.h"
#include "runner/event/event_functions.h"
#include "runner/event/event_perform.h"
#include "runner/functions/action_sound.h"
#include "runner/instance/instance.h"
#include "runner/instance/motion_commands.h"
#include "runner/run/run_state.h"

namespace {
using action_relative::Rel;
using action_relative::RelX;
using action_relative::RelY;

constexpr int kNoEvent = -1;
constexpr int kEventNoMoreLives = 6;   // other event
constexpr int kEventNoMoreHealth = 9;  // other event
constexpr int kDiceScale = 1000;
constexpr int kDiceChance = 1001;
constexpr double kAlignTolerance = 0.001;

void SetTruth(RValue& result, bool truth) { Result_SetReal(result, truth ? 1.0 : 0.0); }

// The comparison codes of the number questions: 1 smaller, 2 larger, anything else equal.
bool Compare(double value, double against, int code) {
  switch (code) {
    case 1: return value < against;
    case 2: return value > against;
    default: return value == against;
  }
}

// The if-actions of score, lives and health: the current value against argument 0 by the code of argument 1.
bool CompareArguments(double current, int argc, RValue* args) {
  const double value = ArgReal(argc, args, 0);
  return Compare(current, value, ArgInt32(argc, args, 1));
}

// Score, lives (integers) or health (a double) set, or added to when relative; falling from above 0 to 0 or
// less raises the other event in every instance once.
template <typename T>
void SetCounter(T& field, T value, int event) {
  const T before = field;
  field = Rel(value, field);
  if (event != kNoEvent && before > 0 && field <= 0) Perform_Event_All(EVENT_OTHER, event);
}

// Whether self would be free at the point: of every instance with all, else of solid ones.
bool EmptyAt(CInstance* self, int argc, RValue* args) {
  const float x = ArgFloat(argc, args, 0), y = ArgFloat(argc, args, 1);
  const bool all = ArgBool(argc, args, 2);
  if (self == nullptr) return false;
  return Contact_TestFree(self, RelX(self, x), RelY(self, y), all);
}

// The aligned test of one coordinate: within 0.001 of a multiple of the grid (the quotient rounded to even).
bool OnGrid(double coordinate, double grid) {
  const double k = std::nearbyint(coordinate / grid);
  return std::fabs(coordinate - k * grid) < kAlignTolerance;
}

void ReplaceCaption(RefString** slot, const std::string& text) {
  if (*slot != nullptr) (*slot)->dec();
  *slot = RefString::Create(text.c_str());
}

// The file name of a replace action (argument 1), "" for a string without text.
std::string FileArgument(int argc, RValue* args) {
  const char* file = ArgString(argc, args, 1);
  return file != nullptr ? file : "";
}

// The shared checks of the replace actions: the resource exists, then the file; each failure is reported.
bool ReplaceAllowed(bool exists, const char* file) {
  if (!exists) {
    Error_Show_Action("Trying to replace non-existing resource.", false);
    return false;
  }
  if (!FileExists(file)) {
    Error_Show_Action("File does not exist.", false);
    return false;
  }
  return true;
}
}  // namespace

// --- Resources ---

MX_BUILTIN(F_ActionReplaceSprite) {
  const int index = ArgInt32(argc, args, 0);
  const std::string file = FileArgument(argc, args);
  const int frames = ArgInt32(argc, args, 2);
  if (!ReplaceAllowed(Sprite_Exists(index), file.c_str())) return;
  const CSprite* sprite = Sprite_Data(index);
  Sprite_Replace(index, file.c_str(), frames, sprite->m_preciseCollision, sprite->m_transparent, sprite->m_smooth,
                 sprite->m_preload, sprite->m_xOrigin, sprite->m_yOrigin);
}

MX_BUILTIN(F_ActionReplaceSound) {
  const int index = ArgInt32(argc, args, 0);
  const std::string file = FileArgument(argc, args);
  if (!ReplaceAllowed(Action_LegacySoundExists(index), file.c_str())) return;
  Action_ReplaceLegacySound(index, file.c_str());
}

MX_BUILTIN(F_ActionReplaceBackground) {
  const int index = ArgInt32(argc, args, 0);
  const std::string file = FileArgument(argc, args);
  if (!ReplaceAllowed(Background_Exists(index), file.c_str())) return;
  const CBackground* background = Background_Data(index);
  Background_Replace(index, file.c_str(), background->GetTransparent(), background->Smooth(),
                     background->GetPreload());
}

// --- Questions ---

MX_BUILTIN(F_ActionIfEmpty) { SetTruth(result, EmptyAt(self, argc, args)); }

MX_BUILTIN(F_ActionIfCollision) { SetTruth(result, self != nullptr && !EmptyAt(self, argc, args)); }

// The argument itself (a copy: strings and arrays gain a reference).
MX_BUILTIN(F_ActionIf) { COPY_RValue(&result, ArgValue(argc, args, 0)); }

MX_BUILTIN(F_ActionIfNumber) {
  const int object = ArgInt32(argc, args, 0);
  const double number = ArgReal(argc, args, 1);
  SetTruth(result, QJZSL_action_if_number(object, number, ArgInt32(argc, args, 2)));
}

MX_BUILTIN(F_ActionIfObject) {
  const int object = ArgInt32(argc, args, 0);
  const float x = ArgFloat(argc, args, 1), y = ArgFloat(argc, args, 2);
  SetTruth(result, self != nullptr && Command_IsMeeting(self, object, RelX(self, x), RelY(self, y)));
}

// The blocking yes/no question with an empty caption.
MX_BUILTIN(F_ActionIfQuestion) {
  const std::string text = MessageText(argc, args, 0);
  const bool yes = InputQuery::Question("", text.c_str());
  SetTruth(result, yes);
  IO_Clear();
}

// A chance of 1001 in sides x 1000 (rounded); one side or fewer always answer 1. The draw is bounded to the
// generator's 32-bit range, so a huge number of sides cannot overflow it.
MX_BUILTIN(F_ActionIfDice) {
  const double sides = ArgReal(argc, args, 0);
  if (!(sides > 1.0)) {
    SetTruth(result, true);
    return;
  }
  const double n = std::nearbyint(sides * kDiceScale);
  const int range = n >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(n);
  SetTruth(result, QJRandom(range) < static_cast<unsigned int>(kDiceChance));
}

// Buttons 1 to 3 of mouse device 0: held or released this step; any other value: no button is current.
MX_BUILTIN(F_ActionIfMouse) {
  const int button = ArgInt32(argc, args, 0);
  if (button >= 1 && button <= 3)
    SetTruth(result, IO_Button_Down(button, 0) || IO_Button_Released(button, 0));
  else
    SetTruth(result, IO_Button_Current_Get(0) == 0);
}

MX_BUILTIN(F_ActionIfAligned) {
  const double h = ArgReal(argc, args, 0), v = ArgReal(argc, args, 1);
  if (self == nullptr) {
    SetTruth(result, false);
    return;
  }
  const bool aligned = (!(h > 0.0) || OnGrid(self->i_x, h)) && (!(v > 0.0) || OnGrid(self->i_y, v));
  SetTruth(result, aligned);
}

// --- Code, variables, score, lives and health ---

// The five arguments after the script index go to the script as copies, which the run releases; a runtime
// error of the run is shown on the error display.
MX_BUILTIN(F_ActionExecuteScript) {
  constexpr int kArguments = 5;
  const int script = ArgInt32(argc, args, 0);
  RValue copies[kArguments] = {};
  for (int i = 0; i < kArguments; ++i) {
    copies[i].kind = VALUE_UNDEFINED;
    COPY_RValue(&copies[i], ArgValue(argc, args, i + 1));
  }
  DynamicArrayOfRValue arguments{kArguments, copies};
  Code_Error_Occured = false;  // only an error of this run is shown
  Script_Perform(script, self, other, kArguments, &result, &arguments);
  if (Code_Error_Occured) {
    Code_Error_Occured = false;
    Error_Show(Code_Error_String != nullptr && Code_Error_String->get() != nullptr ? Code_Error_String->get() : "",
               false);
  }
}

MX_BUILTIN(F_ActionInherited) { QJZSL_event_inherited(self, other); }

MX_BUILTIN(F_ActionIfVariable) {
  SetTruth(result, QJZSL_action_if_variable(*ArgValue(argc, args, 0), *ArgValue(argc, args, 1),
                                            ArgInt32(argc, args, 2)));
}

MX_BUILTIN(F_ActionSetScore) { SetCounter(Score, ArgInt32(argc, args, 0), kNoEvent); }
MX_BUILTIN(F_ActionIfScore) { SetTruth(result, CompareArguments(Score, argc, args)); }

MX_BUILTIN(F_ActionHighscoreClear) { HighScore_Clear(); }

MX_BUILTIN(F_ActionSetLife) { SetCounter(Lives, ArgInt32(argc, args, 0), kEventNoMoreLives); }
MX_BUILTIN(F_ActionIfLife) { SetTruth(result, CompareArguments(Lives, argc, args)); }
MX_BUILTIN(F_ActionSetHealth) { SetCounter(Health, ArgReal(argc, args, 0), kEventNoMoreHealth); }
MX_BUILTIN(F_ActionIfHealth) { SetTruth(result, CompareArguments(Health, argc, args)); }

MX_BUILTIN(F_ActionSetCaption) {
  Score_ShowCaption = ArgBool(argc, args, 0);
  ReplaceCaption(&Score_Caption, MessageText(argc, args, 1));
  Lives_ShowCaption = ArgBool(argc, args, 2);
  ReplaceCaption(&Lives_Caption, MessageText(argc, args, 3));
  Health_ShowCaption = ArgBool(argc, args, 4);
  ReplaceCaption(&Health_Caption, MessageText(argc, args, 5));
  Score_ShowCaptionSet = true;
}

// --- The CD, the cursor and web pages ---

MX_BUILTIN(F_ActionCDPlay) { CD_Play(ArgInt32(argc, args, 0), ArgInt32(argc, args, 1)); }
MX_BUILTIN(F_ActionCDStop) { CD_Stop(); }
MX_BUILTIN(F_ActionCDPause) { CD_Pause(); }
MX_BUILTIN(F_ActionCDResume) { CD_Resume(); }
MX_BUILTIN(F_ActionCDPresent) { SetTruth(result, CD_Present()); }
MX_BUILTIN(F_ActionCDPlaying) { SetTruth(result, CD_Playing()); }

MX_BUILTIN(F_ActionSetCursor) {
  const int sprite = ArgInt32(argc, args, 0);
  const bool show = ArgReal(argc, args, 1) > 0.0;
  Cursor_Sprite = sprite;
  option_showcursor = show;
  GR_Window_Set_Cursor(show ? 0 : -1);
}

// Opening a web page is not available on this platform.
MX_BUILTIN(F_ActionWebpage) {
  ArgString(argc, args, 0);
  Error_Show_Action("Failed to open the webpage.", false);
}

// --- Entries of compiled scripts ---

bool QJZSL_action_if_number(int object, double number, int code) {
  return Compare(Command_InstanceNumber(object), number, code);
}

// 1 smaller, 2 larger, 3 smaller or equal, 4 larger or equal, anything else equal.
bool QJZSL_action_if_variable(const RValue& a, const RValue& b, int code) {
  const int order = QJCompareVal(a, b, g_ZSLMathEpsilon, false);
  switch (code) {
    case 1: return order < 0;
    case 2: return order > 0;
    case 3: return order <= 0;
    case 4: return order >= 0;
    default: return order == 0;
  }
}
