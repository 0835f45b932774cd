#pragma once
// The program's host on SDL: opens the window and its view, runs the launch sequence, then pumps every
// pending SDL event to the input feed and the window handlers and runs one tick of the engine's state
// machine, until the application terminates. Returns the engine's return code.
#include <SDL.h>

class EngineHost;

// Hands one event to the state machine's termination paths, the window handlers or the input feed.
void SdlHost_Dispatch(const SDL_Event& event, EngineHost& host);
// Runs the loop on a state machine made elsewhere until it terminates. A tick that does no work waits up to
// 10 ms for the next event instead of spinning; a working tick never sleeps here.
void SdlHost_Loop(EngineHost& host);
int RunSdlHost();
