#pragma once
// Rooms and layers: the routines shut-down calls.

// Frees the room table (Room_Free), then puts the cursor sprite's sub-image back to 0.
void FINALIZE_Room_Main();
