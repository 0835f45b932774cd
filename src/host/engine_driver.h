#pragma once
// The headless host: drives the engine's life cycle without a window (start, second pass, frames while the
// game runs, end) and starts it again while a relaunch is asked for. The window host replaces it later.

// Runs the engine; at most `maxFrames` frames per run when it is not negative. Returns the exit code.
int RunEngine(int maxFrames);
