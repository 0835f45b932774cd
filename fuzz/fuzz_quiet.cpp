// The discarding console of the fuzz targets and the script object world the script targets share.
#include <cstdarg>
#include <cstdio>

#include "core/code_variable.h"
#include "core/context_stack.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "script/garbage_collector.h"
#include "runner/error/error_context.h"
#include "script/slot_table.h"
#include "fuzz_target.h"

namespace {

class FormattingSink : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3))) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
  }
};

FormattingSink g_sink;

}  // namespace

void FuzzQuietConsoles() {
  dbg_csol = rel_csol = init_csol = &g_sink;
  // Error reports name and do what the runner's do (its context, the stop of the game), as at start-up.
  INITIALIZE_ErrorReport_Hooks();
}

void FuzzStartScriptObjects() {
  static const bool started = [] {
    FuzzQuietConsoles();
    MemoryManager::Init();
    // The object model runs only in games that set the collector flag; without it FreeAllObjects keeps every
    // object, and each input's objects would stay for the rest of the run.
    g_fJSGarbageCollection = true;
    INITIALIZE_GarbageCollector();
    INITIALIZE_SlotObjects();
    // Slots 0 and 1 are the internal slots of objects (an Array's element store is slot 1).
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 0]]");
    Code_Variable_FindAlloc_Slot_From_Name(nullptr, "[[internal slot 1]]");
    g_nInstanceVariables = 4;
    return true;
  }();
  (void)started;
}
