#pragma once
// Drawing the room being played (Run_Room) into the current target: the clear, the draw-begin and draw-end
// events, and the legacy order (backgrounds, then instances, particles and tiles merged by depth, then
// foregrounds). The renderer, sprites, backgrounds and particles are reached through g_RoomDrawBackend.
struct tagQJRECT;
class CInstance;

// The room for `rect`: g_roomExtents, clear, draw begin (8, 72), the room, draw end (8, 73).
void DrawTheRoom(const tagQJRECT& rect);
// The three passes of the legacy order between backgrounds and foregrounds.
void DoSlowDrawRoom(const tagQJRECT& rect);
void DrawInstancesParticlesOnly(const tagQJRECT& rect);
void DrawInstancesOnly(const tagQJRECT& rect);
// Runs a draw-type event (type, number) for every drawable instance that has it, from the deepest
// (legacy model); sets g_roomExtents to `rect` first.
void ExecuteDrawEvent(const tagQJRECT& rect, int type, int number);
// Draws a surface (the application surface) into the rectangle (x, y, w, h) of the window: with `keepAspect`
// at the surface's aspect ratio, centred; with `setStates` the render states it needs are set first and the
// display rectangle and window client offset follow the drawn rectangle. Nothing without a texture.
void RenderSurface_AspectAdjusted(int surface, int x, int y, int w, int h, bool keepAspect, bool unused,
                                  bool setStates);
// Whether an instance may be drawn: visible, not marked for removal, not deactivated.
bool Instance_Drawable(const CInstance* inst);
// Draws one instance: its draw event when its object has one, else its sprite (the plain form when the
// plain-draw flag is set).
void DrawInstance(CInstance* inst);
