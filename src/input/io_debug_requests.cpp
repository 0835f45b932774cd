/*
 * Turns a key's previous and current state into a one-shot action: setting the profiler's
 * frame-capture request or flipping the executor switch with a console notice.
 */
#include "input/io_debug_requests.h"

#include "core/console.h"
#include "runner/run/startup_flags.h"

bool g_ProfileFrameRequested = false;

namespace {
// Only a change from 0 to non-zero counts, so a held key acts once.
bool Rising(int previous, int current) { return previous == 0 && current != 0; }
}  // namespace

void ProfileFrameRequest(int previous, int current) {
  if (Rising(previous, current)) g_ProfileFrameRequested = true;
}

void VMFlipRequest(int previous, int current) {
  if (!Rising(previous, current)) return;
  g_fVMUse = !g_fVMUse;
  dbg_csol->Output(g_fVMUse ? "VM ENABLED\n" : "VM DISABLED\n");
}
