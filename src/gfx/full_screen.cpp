#include "gfx/full_screen.h"

// The window is never in an exclusive full-screen mode here, so there is nothing to leave.
void ExitFullScreen() {}
