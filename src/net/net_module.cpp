#include "net/net_module.h"

#include "net/net_lifecycle.h"
#include "net/vm_hooks.h"

namespace {

constexpr BuiltinFamily kFamilies[] = {{"Networking..", InitNetworkingFunctions}};

}  // namespace

// Start-up hands the debugger's and profiler's routines to the interpreter.
ModuleRecord const g_NetModule = {"net", INITIALIZE_Debugger_Hooks, nullptr, QuitNetworkingFunctions,
                                  kFamilies, {}, {}};
