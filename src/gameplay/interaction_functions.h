#pragma once
// The interaction family's own built-ins: messages, questions and text entry (the asynchronous ones through
// the dialog queue, runner/async/input_query.h), the error display, the in-game message window, file-name
// dialogs, the splash and show entries, the high-score entries with draw_highscore, the console-only
// entries and the GPIO entries. Registered by interaction_function_table.cpp.
#include <cstdint>
#include <string>

#include "code/function_table.h"

// The splash settings (stored for scripts; nothing on this platform reads them).
extern char* splash_opt_caption;
extern bool splash_opt_fullscreen;
extern bool splash_opt_showborder;
extern int32_t splash_opt_width, splash_opt_height;
extern bool splash_opt_adapt;
extern bool splash_opt_ontop;
extern int32_t splash_opt_backcol;
extern bool splash_opt_inmain;
extern double splash_opt_scale;
extern bool splash_opt_showcursor;
extern bool splash_opt_modal;
extern bool splash_opt_stop_key, splash_opt_stop_mouse;
// The text form of argument i (any value, "" when missing), through the hash rule of the older generation.
std::string MessageText(int argc, RValue* args, int i);

// The high-score table in the box (x1, y1) to (x2, y2): ten rows down from y1, each (y2 - y1) / 10 apart, the
// name at x1 and the score ending at x2, in the current font and colour (draw_highscore).
void Draw_Highscore(int x1, int y1, int x2, int y2);

// Puts the splash settings back to their starting values (tests).
void Splash_ResetSettings();

// Formats the deprecation notice of `name` (use `replacement`) into the one buffer, shows it as an
// asynchronous message titled with the window caption, and answers the buffer.
const char* InteractiveFunctionDeprecated(const char* name, const char* replacement);

MX_BUILTIN(F_SplashSetCaption);
MX_BUILTIN(F_SplashSetFullscreen);
MX_BUILTIN(F_SplashSetBorder);
MX_BUILTIN(F_SplashSetSize);
MX_BUILTIN(F_SplashSetAdapt);
MX_BUILTIN(F_SplashSetTop);
MX_BUILTIN(F_SplashSetColor);
MX_BUILTIN(F_SplashSetMain);
MX_BUILTIN(F_SplashSetScale);
MX_BUILTIN(F_SplashSetCursor);
MX_BUILTIN(F_SplashSetInterrupt);
MX_BUILTIN(F_SplashSetStopKey);
MX_BUILTIN(F_SplashSetStopMouse);
MX_BUILTIN(F_SplashShowVideo);
MX_BUILTIN(F_SplashShowImage);
MX_BUILTIN(F_SplashShowText);
MX_BUILTIN(F_ShowImage);
MX_BUILTIN(F_ShowVideo);
MX_BUILTIN(F_ShowText);
MX_BUILTIN(F_ShowMessage);
MX_BUILTIN(F_ShowQuestion);
MX_BUILTIN(F_ShowMessageASync);
MX_BUILTIN(F_ShowQuestionASync);
MX_BUILTIN(F_ShowError);
MX_BUILTIN(F_ShowInfo);
MX_BUILTIN(F_LoadInfo);
MX_BUILTIN(F_HighscoreShow);
MX_BUILTIN(F_HighscoreSetBackground);
MX_BUILTIN(F_HighscoreSetBorder);
MX_BUILTIN(F_HighscoreSetFont);
MX_BUILTIN(F_HighscoreSetStrings);
MX_BUILTIN(F_HighscoreSetColors);
MX_BUILTIN(F_HighscoreShowExt);
MX_BUILTIN(F_HighscoreClear);
MX_BUILTIN(F_HighscoreAdd);
MX_BUILTIN(F_HighscoreAddCurrent);
MX_BUILTIN(F_HighscoreValue);
MX_BUILTIN(F_HighscoreName);
MX_BUILTIN(F_DrawHighscore);
MX_BUILTIN(F_ShowMessageExt);
MX_BUILTIN(F_MessageBackground);
MX_BUILTIN(F_MessageButton);
MX_BUILTIN(F_MessageAlpha);
MX_BUILTIN(F_MessageTextFont);
MX_BUILTIN(F_MessageButtonFont);
MX_BUILTIN(F_MessageInputFont);
MX_BUILTIN(F_MessageMouseColor);
MX_BUILTIN(F_MessageInputColor);
MX_BUILTIN(F_MessagePosition);
MX_BUILTIN(F_MessageSize);
MX_BUILTIN(F_MessageCaption);
MX_BUILTIN(F_ShowMenu);
MX_BUILTIN(F_ShowMenuPos);
MX_BUILTIN(F_GetInteger);
MX_BUILTIN(F_GetIntegerAsync);
MX_BUILTIN(F_GetString);
MX_BUILTIN(F_GetStringAsync);
MX_BUILTIN(F_GetLoginAsync);
MX_BUILTIN(F_GetColor);
MX_BUILTIN(F_GetOpenFileName);
MX_BUILTIN(F_GetSaveFileName);
MX_BUILTIN(F_GetOpenFileNameExt);
MX_BUILTIN(F_GetSaveFileNameExt);
MX_BUILTIN(F_GetDirectory);
MX_BUILTIN(F_GetDirectoryAlt);
MX_BUILTIN(F_GPIO_Set);
MX_BUILTIN(F_GPIO_Clear);
MX_BUILTIN(F_GPIO_Get);
MX_BUILTIN(F_GPIO_Set_Mode);
MX_BUILTIN(F_GPIO_Set_Function);
