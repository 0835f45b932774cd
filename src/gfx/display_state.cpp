/*
 * Defines the host-reported window and screen sizes with their start values, the vsync wish, the
 * render-target flags and the last viewport.
 */
#include "gfx/display_state.h"

int32_t g_DeviceWidth = 1024;
int32_t g_DeviceHeight = 768;
int32_t g_ClientWidth = 0;
int32_t g_ClientHeight = 0;
int32_t g_WindowWidth = 0;
int32_t g_WindowHeight = 0;
int32_t g_DisplayWidth = 1024;
int32_t g_DisplayHeight = 768;
int32_t g_Sync = 1;

bool g_GraphicsInitialised = false;
int32_t g_RenderTargetActive = 1;
int32_t old_view_port_x = 0;
int32_t old_view_port_y = 0;
int32_t old_view_port_w = 1024;
int32_t old_view_port_h = 768;
