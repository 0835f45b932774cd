#pragma once
// The client size of the host's window in pixels; 0 while there is no window.
int GetBrowserWidthM();
int GetBrowserHeightM();
