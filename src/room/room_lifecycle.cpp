#include "room/room_lifecycle.h"

void FINALIZE_Room_Main() {}
