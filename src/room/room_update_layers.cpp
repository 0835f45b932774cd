// The per-step update of a room's layers (layer model): layer scrolling and element animation. It acts on the
// layers' elements, which come with the layer manager; until then a room's layers carry nothing to advance.
#include "room/room.h"

void CRoom::UpdateLayers() {}
