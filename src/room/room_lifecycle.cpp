#include "room/room_lifecycle.h"

#include "room/layer_manager.h"

// The layer manager gives back its pools and the layer script instance.
void FINALIZE_Room_Main() { CLayerManager::Finalize(); }
