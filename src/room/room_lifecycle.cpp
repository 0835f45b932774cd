#include "room/room_lifecycle.h"

#include "room/layer_manager.h"
#include "room/room_load.h"
#include "room/room_table.h"
#include "runner/run/run_state.h"

// The rooms go first (their layers return to the pools), then the layer manager gives back its pools and
// the layer script instance.
void FINALIZE_Room_Main() {
  Room_Free();
  Cursor_Subimage = 0;
  CLayerManager::Finalize();
}
