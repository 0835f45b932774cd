#include "host/engine_driver.h"

#include "code/error.h"
#include "host/builtin_paths.h"
#include "host/http_bridge.h"
#include "runner/run/main_loop.h"
#include "runner/run/run_state.h"
#include "runner/startup.h"

int RunEngine(int maxFrames) {
  // Without a window there is no swap interval to pace frames with: frames sleep.
  g_UseSleepTiming = true;
  Host_ProvideBuiltinVariables();
  HttpBridge_Init();
  do {
    g_ReStart = false;
    Mac_Startup();
    BeginToEnd();
    for (int frame = 0; Run_Running && (maxFrames < 0 || frame < maxFrames); ++frame) {
      HttpBridge_Pump();
      Mac_Process();
    }
    Mac_End();
    if (g_ReStart) g_FirstRun = false;
  } while (g_ReStart);
  HttpBridge_Shutdown();
  return g_ReturnCode;
}
