/*
 * Reports the display state's device size as the window's client size.
 */
#include "platform/window_size.h"

#include "gfx/display_state.h"

int GetBrowserWidthM() { return g_DeviceWidth; }
int GetBrowserHeightM() { return g_DeviceHeight; }
