#pragma once
// The phone live-tile built-ins. The desktop has no live tiles: each call prints the phone notice, or its
// usage text when the arguments do not fit, and answers 0 (count and background colour set no result).
#include "code/function_table.h"

MX_BUILTIN(F_Wexo_WinPhone_SetTile_Common_Title);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Common_Count);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackTitle);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackContent);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackContentWide);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_FrontImage);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_FrontImageSmall);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_FrontImageWide);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackImage);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackImageWide);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_BackgroundColour);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_IconImage);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_SmallIconImage);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_WideContent);
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Cycle_CycleImages);  // 1 to 9 file names, else "Illegal argument count"
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Cycle_SmallBackgroundImage);

// winphone_tile_title ... winphone_tile_small_background_image.
void Wexo_RegisterWinPhoneFunctions();
