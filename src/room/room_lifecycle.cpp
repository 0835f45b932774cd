#include "room/room_lifecycle.h"

#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/run_state.h"

void FINALIZE_Room_Main() {
  Room_Free();
  Cursor_Subimage = 0;
}
