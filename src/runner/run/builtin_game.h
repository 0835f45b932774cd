#pragma once
// The game-wide built-in variables that read the run state, the data file's flags and texts and the event
// being performed; the runner provides them to the built-in variable registry before it is filled.
#include "core/builtin_variable_value.h"

MX_GETVAR(GV_DebugMode);
MX_GETVAR(GV_PointerInvalid);
MX_GETVAR(GV_PointerNull);
MX_GETVAR(GV_Undefined);
MX_GETVAR(GV_Room);
MX_GETVAR(GV_RoomFirst);
MX_GETVAR(GV_RoomLast);
MX_GETVAR(GV_TransitionKind);
MX_GETVAR(GV_TransitionSteps);
MX_GETVAR(GV_Score);
MX_GETVAR(GV_Lives);
MX_GETVAR(GV_Health);
MX_GETVAR(GV_GameId);
MX_GETVAR(GV_GameGuId);
MX_GETVAR(GV_GameDisplayName);
MX_GETVAR(GV_GameProjectName);
MX_GETVAR(GV_SaveDirectory);
MX_GETVAR(GV_TempDirectory);
MX_GETVAR(GV_CursorSprite);
MX_GETVAR(GV_ShowScore);
MX_GETVAR(GV_ShowLives);
MX_GETVAR(GV_ShowHealth);
MX_GETVAR(GV_CaptionScore);
MX_GETVAR(GV_CaptionLives);
MX_GETVAR(GV_CaptionHealth);
MX_GETVAR(GV_Fps);
MX_GETVAR(GV_FpsReal);
MX_GETVAR(GV_EventType);
MX_GETVAR(GV_EventNumber);
MX_GETVAR(GV_EventObject);
MX_GETVAR(GV_EventAction);
MX_GETVAR(GV_SecureMode);
MX_GETVAR(GV_ErrorOccurred);
MX_GETVAR(GV_ErrorLast);
MX_GETVAR(GV_ApplicationSurface);
MX_GETVAR(GV_FontTexturePageSize);
MX_SETVAR(SV_Room);
MX_SETVAR(SV_TransitionKind);
MX_SETVAR(SV_TransitionSteps);
MX_SETVAR(SV_Score);
MX_SETVAR(SV_Lives);
MX_SETVAR(SV_Health);
MX_SETVAR(SV_CursorSprite);
MX_SETVAR(SV_ShowScore);
MX_SETVAR(SV_ShowLives);
MX_SETVAR(SV_ShowHealth);
MX_SETVAR(SV_CaptionScore);
MX_SETVAR(SV_CaptionLives);
MX_SETVAR(SV_CaptionHealth);
MX_SETVAR(SV_ErrorOccurred);
MX_SETVAR(SV_ErrorLast);
MX_SETVAR(SV_FontTexturePageSize);

// Hands every variable above, the instance variables and the code and input floors' variables to the registry
// (Variable_BuiltIn_Provide); module set-up does it first.
void Runner_ProvideBuiltinVariables();
