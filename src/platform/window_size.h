#pragma once
// The client size of the host's window in pixels: the drawable size the host last reported
// (g_DeviceWidth/g_DeviceHeight of gfx/display_state.h).
int GetBrowserWidthM();
int GetBrowserHeightM();
