#pragma once
// The headless host: drives the engine's life cycle without a window (start, second pass, frames while the
// game runs, end) and starts it again while a relaunch is asked for. Tests and tools run games with it; the
// program itself runs the SDL host (host/sdl_host.h).

// Runs the engine; at most `maxFrames` frames per run when it is not negative. Returns the exit code.
int RunEngine(int maxFrames);
