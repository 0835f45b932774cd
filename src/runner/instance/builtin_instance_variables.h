#pragma once
// The accessors of the instance built-in variables (getters GV_, setters SV_), and the game values registered
// among them; the runner provides them to the built-in variable registry before it is filled.
#include "core/builtin_variable_value.h"

// The check of the physics setters: raises the fatal error when the room has no physics world (needsWorld)
// or the instance no body (needsBody); true when it raised one.

// Getters.
MX_GETVAR(GV_X);
MX_GETVAR(GV_Y);
MX_GETVAR(GV_XPrevious);
MX_GETVAR(GV_YPrevious);
MX_GETVAR(GV_XStart);
MX_GETVAR(GV_YStart);
MX_GETVAR(GV_Hspeed);
MX_GETVAR(GV_Vspeed);
MX_GETVAR(GV_Direction);
MX_GETVAR(GV_Speed);
MX_GETVAR(GV_Friction);
MX_GETVAR(GV_Gravity);
MX_GETVAR(GV_GravityDir);
MX_GETVAR(GV_InCollisionTree);
MX_GETVAR(GV_ObjectIndex);
MX_GETVAR(GV_Id);
MX_GETVAR(GV_Alarm);
MX_GETVAR(GV_Solid);
MX_GETVAR(GV_Visible);
MX_GETVAR(GV_Persistent);
MX_GETVAR(GV_Depth);
MX_GETVAR(GV_Bbl);
MX_GETVAR(GV_Bbr);
MX_GETVAR(GV_Bbt);
MX_GETVAR(GV_Bbb);
MX_GETVAR(GV_SpriteIndex);
MX_GETVAR(GV_ImageIndex);
MX_GETVAR(GV_ImageSingle);
MX_GETVAR(GV_ImageNumber);
MX_GETVAR(GV_SpriteWidth);
MX_GETVAR(GV_SpriteHeight);
MX_GETVAR(GV_SpriteXOffset);
MX_GETVAR(GV_SpriteYOffset);
MX_GETVAR(GV_ImageXScale);
MX_GETVAR(GV_ImageYScale);
MX_GETVAR(GV_ImageAngle);
MX_GETVAR(GV_ImageAlpha);
MX_GETVAR(GV_ImageBlend);
MX_GETVAR(GV_ImageSpeed);
MX_GETVAR(GV_MaskIndex);
MX_GETVAR(GV_Layer);
MX_GETVAR(GV_PathIndex);
MX_GETVAR(GV_PathPosition);
MX_GETVAR(GV_PathPositionPrevious);
MX_GETVAR(GV_PathSpeed);
MX_GETVAR(GV_PathScale);
MX_GETVAR(GV_PathOrientation);
MX_GETVAR(GV_PathEndAction);
MX_GETVAR(GV_TimelineIndex);
MX_GETVAR(GV_TimelinePosition);
MX_GETVAR(GV_TimelineSpeed);
MX_GETVAR(GV_TimelineRunning);
MX_GETVAR(GV_TimelineLoop);
MX_GETVAR(GV_AsyncLoad);
MX_GETVAR(GV_EventData);
MX_GETVAR(GV_GetDisplayAA);
MX_GETVAR(GV_GetDeltaTime);
MX_GETVAR(GV_GetWebGLEnabled);

// Setters.
MX_SETVAR(SV_X);
MX_SETVAR(SV_Y);
MX_SETVAR(SV_XPrevious);
MX_SETVAR(SV_YPrevious);
MX_SETVAR(SV_XStart);
MX_SETVAR(SV_YStart);
MX_SETVAR(SV_HSpeed);
MX_SETVAR(SV_VSpeed);
MX_SETVAR(SV_Direction);
MX_SETVAR(SV_Speed);
MX_SETVAR(SV_Friction);
MX_SETVAR(SV_Gravity);
MX_SETVAR(SV_GravityDir);
MX_SETVAR(SV_Alarm);
MX_SETVAR(SV_Solid);
MX_SETVAR(SV_Visible);
MX_SETVAR(SV_Persistent);
MX_SETVAR(SV_Depth);
MX_SETVAR(SV_SpriteIndex);
MX_SETVAR(SV_ImageIndex);
MX_SETVAR(SV_ImageSingle);
MX_SETVAR(SV_ImageXScale);
MX_SETVAR(SV_ImageYScale);
MX_SETVAR(SV_ImageAngle);
MX_SETVAR(SV_ImageAlpha);
MX_SETVAR(SV_ImageBlend);
MX_SETVAR(SV_ImageSpeed);
MX_SETVAR(SV_MaskIndex);
MX_SETVAR(SV_Layer);
MX_SETVAR(SV_PathPosition);
MX_SETVAR(SV_PathPositionPrevious);
MX_SETVAR(SV_PathSpeed);
MX_SETVAR(SV_PathScale);
MX_SETVAR(SV_PathOrientation);
MX_SETVAR(SV_PathEndAction);
MX_SETVAR(SV_TimelineIndex);
MX_SETVAR(SV_TimelinePosition);
MX_SETVAR(SV_TimelineSpeed);
MX_SETVAR(SV_TimelineRunning);
MX_SETVAR(SV_TimelineLoop);

// Hands every variable above, and the physics body variables, to the registry (Variable_BuiltIn_Provide).
void Runner_ProvideInstanceVariables();
