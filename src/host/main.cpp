// Program entry. The runner cannot load and start a game yet: until it can, the program brings up the
// runtime foundation that exists (clock, allocator pools, CRC table), says what it is, and exits.
#include "core/console.h"
#include "core/crc.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "host/device_id.h"
#include "host/launch_arguments.h"
#include "platform/host_providers.h"

int main(int argc, char** argv) {
  SetLaunchArguments(argc, argv);
  Timing_Init();
  MemoryManager::Init();
  InitFastCRC();
  Wexo_SetDeviceIdProvider(QJUDID);
  rel_csol->Output("Meteorax runner: the runtime foundation is built; loading and playing game.ios is not yet "
                   "available.\n");
  return 0;
}
