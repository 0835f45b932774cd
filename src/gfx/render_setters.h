#pragma once
// The engine-level state setters: blend modes, fog, depth, culling, alpha test, texture filtering and
// repeat. Each records wanted values in the render-state manager; some also remember the wish so that a
// display reset can apply it again.
#include <cstdint>

// 3D mode (the legacy 3D layer switches it); the depth test is on only in 3D mode with the wish on.
extern bool GR_3DMode;
// The depth (z) 2D drawing writes its vertices at.
extern float GR_Depth;
// In 3D mode or for a data file of the newer generation the depth clamped to -16000..16000, else 0.
void GR_3D_Set_Depth(float depth);
// The lighting wish of the scripts (read by the lights and by user-shader selection).
extern bool g_LightingEnabled;

// Remembered wishes, re-applied after a display reset.
extern bool set_zbuffer;
extern bool set_texlinear[8];
extern bool set_texrepeat[8];
extern bool set_perspective;
extern bool set_fog;
extern uint32_t set_fog_color;
extern float set_fog_near;
extern float set_fog_far;

// Back to their defaults (the manager's Reset calls this).
void ResetRememberedRenderSettings();

// 0 normal, 1 add, 2 max, 3 subtract (any other mode normal).
void GR_D3D_Set_Blend(int mode);
void GR_D3D_Set_Blend_Ext(int src, int dest);
void GR_D3D_Set_Colour_Write_Enable(bool red, bool green, bool blue, bool alpha);
void GR_D3D_Set_Culling(bool on);
void SetZBuffer(bool on);
void GR_D3D_Set_Z_Write_Enable(bool on);
void GR_D3D_Set_Lighting(bool on);
void GR_D3D_Set_Shading(bool smooth);
void GR_D3D_Set_Fog(bool on, int colour, short start, short end);
void _SetFogDistances();
void GR_D3D_Set_Alpha_Test_Enable(bool on);
void GR_D3D_Set_Alpha_Test_Ref(unsigned ref);
void GR_D3D_Set_Alpha_Test_Func(unsigned func);
bool GR_D3D_Get_Alpha_Test_Enable();
unsigned GR_D3D_Get_Alpha_Test_Ref();
unsigned GR_D3D_Get_Alpha_Test_Func();
void GR_D3D_Set_Texture_Interpolation(bool on);
void GR_D3D_Set_Texture_Interpolation_Ext(int stage, bool on);
void GR_D3D_Set_Texture_Repeat(bool on);
void GR_D3D_Set_Texture_Repeat_Ext(int stage, bool on);
bool GR_D3D_Get_Texture_Interpolation();
bool GR_D3D_Get_Texture_Repeat();
// True (interpolation) and false (repeat) for a stage outside 0..7.
bool GR_D3D_Get_Texture_Interpolation_Ext(int stage);
bool GR_D3D_Get_Texture_Repeat_Ext(int stage);
// Flushes the batch; the built-in shaders always multiply texture and vertex colour.
void GR_D3D_Set_Texture_Blending(bool on);
void GR_D3D_Set_Perspective(bool on);
// Enters or leaves 3D mode: nothing when already so; otherwise flushes, stores the mode and sets the
// perspective and depth-test wishes to the mode. Always true.
bool GR_3D_Set_Mode(bool on);
