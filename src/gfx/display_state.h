#pragma once
// What the host reports about its window and screen, and the vertical-sync wish the host applies. The host
// writes the sizes when it opens its window (and the drawable size again when it changes); the renderer
// reads them.
#include <cstdint>

// The drawable (device) size in pixels; 1024 x 768 until the host reports its own.
extern int32_t g_DeviceWidth;
extern int32_t g_DeviceHeight;
// The client area (the drawable, as the device size) and the window's own size (its frame, in points) that the
// host's view reports; 0 until it does.
extern int32_t g_ClientWidth;
extern int32_t g_ClientHeight;
extern int32_t g_WindowWidth;
extern int32_t g_WindowHeight;
// The main screen's size in pixels; 1024 x 768 until the host reports its own.
extern int32_t g_DisplayWidth;
extern int32_t g_DisplayHeight;
// The configured swap interval: 0 no vertical sync, otherwise sync (the window asks for interval 1); 1 at
// start. The frame loop paces with it too.
extern int32_t g_Sync;

// Set once the window's GL state has been set up; most renderer operations do nothing before.
extern bool g_GraphicsInitialised;
// +1 while drawing to the window, -1 while a surface is the render target.
extern int32_t g_RenderTargetActive;
// The viewport rectangle the display last sent to GL.
extern int32_t old_view_port_x;
extern int32_t old_view_port_y;
extern int32_t old_view_port_w;
extern int32_t old_view_port_h;
