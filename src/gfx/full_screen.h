#pragma once
// Full-screen mode of the game window.

// Leaves full screen before an error window is shown.
void ExitFullScreen();
