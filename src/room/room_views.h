#pragma once
// The views of the room being played, before each frame is drawn: views following an instance, the window
// views they define and the display scale from their ports; and the rendering region set at room start.

// With views enabled: moves each visible view after the instance it follows (legacy model) or updates its
// camera (layer model), defines the window views again and derives the display scale from the union of the
// visible ports. With views disabled the window views are undefined.
void UpdateViews();
// Sets the rendering region (capped at the display size) to the room size, or with views enabled to the
// largest right and bottom port edges of the visible views (at least 8 each; 8 x 8 with none visible),
// changing it only when it differs.
void Draw_Room_SetSize();
