#include "host/window_size.h"

// The program opens no window yet.
int GetBrowserWidthM() { return 0; }
int GetBrowserHeightM() { return 0; }
