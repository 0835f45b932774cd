/*
 * Implements the interaction built-ins. The splash and show entries store their options in the
 * splash_opt_ globals and show nothing. Message and question entries pass their text through
 * MessageText, which converts any value to a string and applies String_Replace_Hash, and hand it
 * to ShowMessage or the InputQuery async calls, with the window caption as the title. The message
 * window and the file dialogs go through the g_DialogHostPanels hooks, and a missing hook gives 0
 * or "". The high-score entries set HighScore_ globals or call the high-score routines. Most
 * entries that stand for a dialog end with IO_Clear.
 */
#include "gameplay/interaction_functions.h"

#include <cstdio>
#include <string>

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/rvalue_conversions.h"
#include "core/load_save_whitelist.h"
#include "draw/window_settings.h"
#include "gameplay/high_score.h"
#include "gfx/string_replace_hash.h"
#include "gfx/text.h"
#include "input/io_state.h"
#include "os/message.h"
#include "resource/background.h"
#include "resource/sprite.h"
#include "runner/async/input_query.h"
#include "runner/run/run_state.h"

// Heap copy owned here: it is freed before each replacement and by Splash_ResetSettings, and null
// means no caption was set.
char* splash_opt_caption = nullptr;
bool splash_opt_fullscreen = false;
bool splash_opt_showborder = true;
// Defaults to 640 by 480; splash_set_size stores any integers unchecked.
int32_t splash_opt_width = 640, splash_opt_height = 480;
bool splash_opt_adapt = true;
bool splash_opt_ontop = true;
int32_t splash_opt_backcol = 0;
bool splash_opt_inmain = true;
double splash_opt_scale = -1.0;
bool splash_opt_showcursor = true;
// Set by splash_set_interrupt.
bool splash_opt_modal = true;
bool splash_opt_stop_key = true, splash_opt_stop_mouse = true;

// Restores every splash option to its initializer above. The caption is freed and then set to
// null, so a later free or reset does not release it a second time.
void Splash_ResetSettings() {
  MemoryManager::Free(splash_opt_caption);
  splash_opt_caption = nullptr;
  splash_opt_fullscreen = false;
  splash_opt_showborder = true;
  splash_opt_width = 640;
  splash_opt_height = 480;
  splash_opt_adapt = splash_opt_ontop = true;
  splash_opt_backcol = 0;
  splash_opt_inmain = true;
  splash_opt_scale = -1.0;
  splash_opt_showcursor = splash_opt_modal = true;
  splash_opt_stop_key = splash_opt_stop_mouse = true;
}

namespace {

// One buffer shared by every call of InteractiveFunctionDeprecated, so the pointer it returns is
// overwritten by the next call; snprintf cuts any message longer than 511 characters.
char deprecatedMessage[512];

// The title passed to every InputQuery call in this file.
const char* Caption() { return g_pWindowCaption; }

// A string argument as the string getter reads it ("" when missing).
std::string Text(int argc, RValue* args, int i) {
  // A null from the getter also gives "", and the copy into std::string keeps the text usable
  // after the argument changes.
  const char* text = i < argc ? QJGetString(args, i) : nullptr;
  return text != nullptr ? text : "";
}

}  // namespace

// A string argument is taken as is, and one without a RefString or with null contents gives "".
// Any other kind is printed by STRING_RValue; the result always goes through String_Replace_Hash,
// and an index past argc gives "" without that step.
std::string MessageText(int argc, RValue* args, int i) {
  if (i >= argc) return "";
  std::string text;
  const RValue& value = args[i];
  if ((value.kind & MASK_KIND_RVALUE) == VALUE_STRING) {
    if (value.pRefString != nullptr && value.pRefString->get() != nullptr) text = value.pRefString->get();
  } else {
    // STRING_RValue receives the cursor, the buffer and the 64-byte capacity by address, so the
    // buffer freed below is whichever one it leaves there.
    int capacity = 64;
    auto* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, false));
    buffer[0] = '\0';
    char* cursor = buffer;
    STRING_RValue(&cursor, &buffer, &capacity, &value);
    text = buffer;
    MemoryManager::Free(buffer);
  }
  // The replacement writes into the string's own characters without changing its size, so the
  // return below rebuilds the text up to the first terminator.
  String_Replace_Hash(text.data());
  return text.c_str();  // the rule may have shortened it
}

namespace {

// The old shared string is released first, and an empty slot skips that; the slot then holds a new
// RefString of the text.
void ReplaceShared(RefString** slot, const std::string& text) {
  if (*slot != nullptr) (*slot)->dec();
  *slot = RefString::Create(text.c_str());
}

// The file-name dialogs: the chosen path is whitelisted and returned; a cancel gives "".
void FileNameDialog(RValue& result, bool save, const std::string& filter, const std::string& name,
                    const char* folder, const char* title) {
  // Without a host hook the path stays null, which gives the same "" result as a cancel and
  // whitelists nothing.
  const auto dialog = save ? g_DialogHostPanels.getSaveFileName : g_DialogHostPanels.getOpenFileName;
  char* path = dialog != nullptr ? dialog(filter.c_str(), name.c_str(), folder, title) : nullptr;
  // A path from the save dialog joins g_pSaveWhitelist and one from the open dialog joins
  // g_pLoadWhitelist.
  if (path != nullptr) AddToWhiteList(save ? &g_pSaveWhitelist : &g_pLoadWhitelist, path, false);
  QJCreateString(&result, path != nullptr ? path : "");
  MemoryManager::Free(path);
  IO_Clear();
}

// The line is passed as a %s argument, so a % sign inside it is printed rather than read as a
// format directive.
void ConsoleLine(const char* line) { dbg_csol->Output("%s", line); }

}  // namespace

// Used by show_question, get_integer and get_string, which open this notice instead of their
// dialog and set no result.
const char* InteractiveFunctionDeprecated(const char* name, const char* replacement) {
  std::snprintf(deprecatedMessage, sizeof deprecatedMessage,
                "'%s' has been deprecated on this platform.\nPlease use '%s' instead.", name, replacement);
  InputQuery::ShowMessageASync(Caption(), deprecatedMessage);
  return deprecatedMessage;
}

// -- splash and show -------------------------------------------------------------------------------------------

MX_BUILTIN(F_SplashSetCaption) {
  // The old caption is freed before the new copy is stored; a missing argument stores a copy of
  // "".
  MemoryManager::Free(splash_opt_caption);
  splash_opt_caption = QJStrDup(Text(argc, args, 0).c_str());
}
MX_BUILTIN(F_SplashSetFullscreen) { splash_opt_fullscreen = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetBorder) { splash_opt_showborder = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetSize) {
  splash_opt_width = ArgInt32(argc, args, 0);
  splash_opt_height = ArgInt32(argc, args, 1);
}
MX_BUILTIN(F_SplashSetAdapt) { splash_opt_adapt = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetTop) { splash_opt_ontop = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetColor) { splash_opt_backcol = ArgInt32(argc, args, 0); }
MX_BUILTIN(F_SplashSetMain) { splash_opt_inmain = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetScale) { splash_opt_scale = ArgReal(argc, args, 0); }
MX_BUILTIN(F_SplashSetCursor) { splash_opt_showcursor = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetInterrupt) { splash_opt_modal = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetStopKey) { splash_opt_stop_key = ArgBool(argc, args, 0); }
MX_BUILTIN(F_SplashSetStopMouse) { splash_opt_stop_mouse = ArgBool(argc, args, 0); }

namespace {
// The show entries show nothing on this platform: they read the file name and the number or flag at `last`
// (a bad argument stops the game), store what they set and clear the input. With a full-screen argument at 1
// they store full screen and its opposite, in-main-window.
void ShowEntry(int argc, RValue* args, int last, bool readsFlag, bool fullScreenArgument) {
  if (fullScreenArgument) {
    splash_opt_fullscreen = ArgBool(argc, args, 1);
    splash_opt_inmain = !splash_opt_fullscreen;
  }
  // The text is discarded, and only the argument read matters here.
  Text(argc, args, 0);
  if (readsFlag)
    ArgBool(argc, args, last);
  else
    ArgInt32(argc, args, last);
  IO_Clear();
}
}  // namespace

MX_BUILTIN(F_SplashShowVideo) { ShowEntry(argc, args, 1, true, false); }
MX_BUILTIN(F_SplashShowImage) { ShowEntry(argc, args, 1, false, false); }
MX_BUILTIN(F_SplashShowText) { ShowEntry(argc, args, 1, false, false); }
// show_image(file, 1, n) stores full screen true and in-main-window false, then reads argument 2
// as an integer.
MX_BUILTIN(F_ShowImage) { ShowEntry(argc, args, 2, false, true); }
MX_BUILTIN(F_ShowVideo) { ShowEntry(argc, args, 2, true, true); }
MX_BUILTIN(F_ShowText) {
  // show_text(file, 1, col, n) stores col as the background color and full screen true with
  // in-main-window false, then reads argument 3 as an integer.
  splash_opt_backcol = ArgInt32(argc, args, 2);
  ShowEntry(argc, args, 3, false, true);
}

// -- messages, questions, entry --------------------------------------------------------------------------------

MX_BUILTIN(F_ShowMessage) {
  // Unlike the async entries, this passes the text straight to ShowMessage and returns no value.
  ShowMessage(MessageText(argc, args, 0).c_str());
  IO_Clear();
}
MX_BUILTIN(F_ShowQuestion) {
  InteractiveFunctionDeprecated("show_question", "show_question_async");
  IO_Clear();
}
MX_BUILTIN(F_ShowMessageASync) {
  const std::string text = MessageText(argc, args, 0);
  // The result is InputQuery's return value as a real, and the same holds for the question, input
  // and login entries below.
  Result_SetReal(result, InputQuery::ShowMessageASync(Caption(), text.c_str()));
  IO_Clear();
}
MX_BUILTIN(F_ShowQuestionASync) {
  const std::string text = MessageText(argc, args, 0);
  Result_SetReal(result, InputQuery::QuestionAsync(Caption(), text.c_str()));
  IO_Clear();
}
// The only message entry here that leaves the input state alone; the second argument goes to
// Error_Show_Action as a flag.
MX_BUILTIN(F_ShowError) { Error_Show_Action(Text(argc, args, 0).c_str(), ArgBool(argc, args, 1)); }
MX_BUILTIN(F_ShowInfo) {
  ConsoleLine("show_info(str) not supported\n");
  IO_Clear();
}
MX_BUILTIN(F_LoadInfo) {
  ConsoleLine("load_info(str) not supported\n");
  Result_SetReal(result, 0.0);
}
MX_BUILTIN(F_GetInteger) {
  InteractiveFunctionDeprecated("get_integer", "get_integer_async");
  IO_Clear();
}
MX_BUILTIN(F_GetString) {
  InteractiveFunctionDeprecated("get_string", "get_string_async");
  IO_Clear();
}
MX_BUILTIN(F_GetStringAsync) {
  const std::string prompt = Text(argc, args, 0);
  // Only the default text goes through MessageText, so a non-string default is converted and
  // replaced while the prompt is read as plain text.
  const std::string defaultText = MessageText(argc, args, 1);
  Result_SetReal(result, InputQuery::InputAsync(Caption(), prompt.c_str(), defaultText.c_str()));
}
// Shares every argument rule and the result with get_string_async.
MX_BUILTIN(F_GetIntegerAsync) { F_GetStringAsync(result, self, other, argc, args); }
MX_BUILTIN(F_GetLoginAsync) {
  const std::string user = Text(argc, args, 0);
  const std::string password = Text(argc, args, 1);
  Result_SetReal(result, InputQuery::LoginASync(user.c_str(), password.c_str()));
}

// -- the in-game message window --------------------------------------------------------------------------------

MX_BUILTIN(F_ShowMessageExt) {
  const std::string text = Text(argc, args, 0);
  const std::string b1 = Text(argc, args, 1), b2 = Text(argc, args, 2), b3 = Text(argc, args, 3);
  const auto show = g_DialogHostPanels.messageShowMessage;
  // Without the host hook the result is 0 and nothing is shown.
  const int clicked = show != nullptr ? show(text.c_str(), b1.c_str(), b2.c_str(), b3.c_str()) : 0;
  Result_SetReal(result, clicked);
  IO_Clear();
}
MX_BUILTIN(F_MessageBackground) {
  const int index = ArgInt32(argc, args, 0);
  // A background index that does not exist passes null to the hook.
  if (g_DialogHostPanels.messageSetBackground != nullptr)
    g_DialogHostPanels.messageSetBackground(Background_Exists(index) ? Background_Data(index) : nullptr);
}
MX_BUILTIN(F_MessageButton) {
  const int index = ArgInt32(argc, args, 0);
  // A missing sprite does nothing at all, unlike message_background, which passes null.
  if (Sprite_Exists(index) && g_DialogHostPanels.messageSetButtonSprite != nullptr)
    g_DialogHostPanels.messageSetButtonSprite(Sprite_Data(index));
}
// Each of these message setters only prints its line to the debug console and leaves the result
// preset.
MX_BUILTIN(F_MessageAlpha) { ConsoleLine("message_alpha(alpha) not impleneted\n"); }
MX_BUILTIN(F_MessageTextFont) { ConsoleLine("message_text_font(name,size,color,style) not impleneted\n"); }
MX_BUILTIN(F_MessageButtonFont) { ConsoleLine("message_button_font(name,size,color,style) not impleneted\n"); }
MX_BUILTIN(F_MessageInputFont) { ConsoleLine("message_input_font(name,size,color,style) not impleneted\n"); }
MX_BUILTIN(F_MessageMouseColor) { ConsoleLine("message_mouse_color(col) not impleneted\n"); }
MX_BUILTIN(F_MessageInputColor) { ConsoleLine("message_input_color(col) not impleneted\n"); }
MX_BUILTIN(F_MessagePosition) { ConsoleLine("message_position(x,y) not impleneted\n"); }
MX_BUILTIN(F_MessageSize) { ConsoleLine("message_size(w,h)not impleneted\n"); }
MX_BUILTIN(F_MessageCaption) { ConsoleLine("message_caption(show,str) not impleneted\n"); }
// Prints to the console and answers 0, as do show_menu_pos and get_color below.
MX_BUILTIN(F_ShowMenu) {
  ConsoleLine("show_menu(str,default) not implemented.\n");
  Result_SetReal(result, 0.0);
  IO_Clear();
}
MX_BUILTIN(F_ShowMenuPos) {
  ConsoleLine("show_menu_pos(X,Y,str,default) not implemented.\n");
  Result_SetReal(result, 0.0);
  IO_Clear();
}
MX_BUILTIN(F_GetColor) {
  ConsoleLine("get_color(def) is not implemented\n");
  Result_SetReal(result, 0.0);
  IO_Clear();
}

// -- file names --------------------------------------------------------------------------------------------------

MX_BUILTIN(F_GetOpenFileName) {
  // Argument 0 is the filter and argument 1 the default name; folder and title are null.
  FileNameDialog(result, false, Text(argc, args, 0), Text(argc, args, 1), nullptr, nullptr);
}
MX_BUILTIN(F_GetSaveFileName) {
  FileNameDialog(result, true, Text(argc, args, 0), Text(argc, args, 1), nullptr, nullptr);
}
MX_BUILTIN(F_GetOpenFileNameExt) {
  // Folder and title are held in locals so that their c_str pointers stay valid for the whole
  // dialog call.
  const std::string folder = Text(argc, args, 2), title = Text(argc, args, 3);
  FileNameDialog(result, false, Text(argc, args, 0), Text(argc, args, 1), folder.c_str(), title.c_str());
}
MX_BUILTIN(F_GetSaveFileNameExt) {
  const std::string folder = Text(argc, args, 2), title = Text(argc, args, 3);
  FileNameDialog(result, true, Text(argc, args, 0), Text(argc, args, 1), folder.c_str(), title.c_str());
}
MX_BUILTIN(F_GetDirectory) {
  ConsoleLine("get_directory(dname) not implemented.\n");
  QJCreateString(&result, "");
  IO_Clear();
}
MX_BUILTIN(F_GetDirectoryAlt) {
  ConsoleLine("get_directory_alt(capt,root) not implemented.\n");
  QJCreateString(&result, "");
  IO_Clear();
}

// -- high scores -------------------------------------------------------------------------------------------------

MX_BUILTIN(F_HighscoreShow) {
  // The board index is read and discarded; nothing is shown.
  ArgInt32(argc, args, 0);
  IO_Clear();
}
MX_BUILTIN(F_HighscoreSetBackground) { HighScore_Background = ArgInt32(argc, args, 0); }
MX_BUILTIN(F_HighscoreSetBorder) { HighScore_Border = ArgBool(argc, args, 0); }
MX_BUILTIN(F_HighscoreSetFont) {
  const char* name = argc > 0 ? QJGetString(args, 0) : nullptr;
  // A missing or null name changes neither the font name nor the size, and the size argument is
  // not even read then.
  if (name != nullptr) {
    ReplaceShared(&HighScore_Fontname, name);
    HighScore_Fontsize = ArgInt32(argc, args, 1);
  }
}
MX_BUILTIN(F_HighscoreSetStrings) {
  ReplaceShared(&HighScore_Caption, Text(argc, args, 0));
  ReplaceShared(&HighScore_Nobody, Text(argc, args, 1));
  ReplaceShared(&HighScore_Esc, Text(argc, args, 2));
}
MX_BUILTIN(F_HighscoreSetColors) {
  HighScore_BackColor = ArgInt32(argc, args, 0);
  HighScore_Color1 = ArgInt32(argc, args, 1);
  HighScore_Color2 = ArgInt32(argc, args, 2);
}
MX_BUILTIN(F_HighscoreShowExt) {
  // Argument 0 is read and discarded, and the background color is left unchanged by this entry.
  ArgInt32(argc, args, 0);
  HighScore_Background = ArgInt32(argc, args, 1);
  HighScore_Border = ArgBool(argc, args, 2);
  HighScore_Color1 = ArgInt32(argc, args, 3);
  HighScore_Color2 = ArgInt32(argc, args, 4);
  ReplaceShared(&HighScore_Fontname, Text(argc, args, 5));
  HighScore_Fontsize = ArgInt32(argc, args, 6);
  IO_Clear();
}
MX_BUILTIN(F_HighscoreClear) { HighScore_Clear(); }
MX_BUILTIN(F_HighscoreAdd) { HighScore_Add(Text(argc, args, 0).c_str(), ArgInt32(argc, args, 1)); }
MX_BUILTIN(F_HighscoreAddCurrent) {
  // Adds the global Score under the fixed name "DEFAULT".
  HighScore_Add("DEFAULT", Score);
  IO_Clear();
}
MX_BUILTIN(F_HighscoreValue) { Result_SetReal(result, HighScore_Value(ArgInt32(argc, args, 0))); }
MX_BUILTIN(F_HighscoreName) {
  const char* name = nullptr;
  // HighScore_Name fills the pointer; when it leaves null the result is "".
  HighScore_Name(&name, ArgInt32(argc, args, 0));
  QJCreateString(&result, name != nullptr ? name : "");
}

MX_BUILTIN(F_DrawHighscore) {
  const int x1 = ArgInt32(argc, args, 0), y1 = ArgInt32(argc, args, 1);
  const int x2 = ArgInt32(argc, args, 2), y2 = ArgInt32(argc, args, 3);
  Draw_Highscore(x1, y1, x2, y2);
}

// Draws HIGHSCORE_PLACES rows from place 1, one step apart, where the step is a tenth of the
// height by integer division. For y1 0 and y2 205 the step is 20, so rows fall at 0, 20, 40 and so
// on. Names are left-aligned at x1, and each score is cut to an int and right-aligned so that it
// ends at x2 by its measured width.
void Draw_Highscore(int x1, int y1, int x2, int y2) {
  const int step = (y2 - y1) / 10;
  int y = y1;
  for (int place = 1; place <= HIGHSCORE_PLACES; ++place, y += step) {
    const char* name = nullptr;
    HighScore_Name(&name, place);
    std::string copy = name != nullptr ? name : "";
    // The name is copied because GR_Text_Draw takes a non-const pointer.
    GR_Text_Draw(static_cast<float>(x1), static_cast<float>(y), copy.data(), -1, -1);
    char score[256];
    std::snprintf(score, sizeof score, "%d", static_cast<int>(HighScore_Value(place)));
    const int width = GR_Text_Width(score, -1, -1);
    GR_Text_Draw(static_cast<float>(x2 - width), static_cast<float>(y), score, -1, -1);
  }
}

// -- GPIO: nothing on this platform --------------------------------------------------------------------------------

MX_BUILTIN(F_GPIO_Set) {}
// These read no arguments and leave the result preset.
MX_BUILTIN(F_GPIO_Clear) {}
MX_BUILTIN(F_GPIO_Get) {}
MX_BUILTIN(F_GPIO_Set_Mode) {}
MX_BUILTIN(F_GPIO_Set_Function) {}
