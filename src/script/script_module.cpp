#include "script/script_module.h"

#include "script/garbage_collector.h"
#include "script/gc_thread.h"

namespace {

void Quit() {
  FreeAllObjects();
  ResetGC();
}

// The collector stopped and reset, then every object it owns (while the collector switch still says they are
// its own). The objects freed to the free list later in the reset are swept by the runner's reset, which frees
// the last of them.
void Reset() {
  EndGCThread();  // a header that asks for the collector starts its thread
  ResetGC();
  FreeAllObjects();
}

}  // namespace

ModuleRecord const g_ScriptModule = {"script", nullptr, Reset, Quit, {}, {}, {}};
