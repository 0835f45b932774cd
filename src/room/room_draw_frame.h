#pragma once
// One frame of the room being played (Run_Room): the application surface, the pre-draw events, the room
// through each visible view (or once for the whole room), the post-draw events, the application surface
// shown in the window, the GUI events and the cursor sprite. The renderer is reached through
// g_RoomDrawBackend.

// Draws the frame. A surface target left set by the game's drawing is reported once per frame and ends that
// frame before the application surface is shown; the 3D mode, the perspective wish and Current_View are put
// back all the same.
void Draw_Room();
