#pragma once
// Debug toggles driven by a key: each takes the previous and current state of its key and acts only on the
// rising edge (previous 0, current not 0).

// Set by ProfileFrameRequest: the profiler is asked to capture a frame.
extern bool g_ProfileFrameRequested;

void ProfileFrameRequest(int previous, int current);
// Flips the interpreter's executor switch (g_fVMUse) and prints "VM ENABLED" or "VM DISABLED".
void VMFlipRequest(int previous, int current);
