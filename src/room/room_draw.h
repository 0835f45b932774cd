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
// The layer model: every visible layer from the deepest, at its depth (or the forced depth), with its shader
// and its begin and end scripts (draw event 8, 0) around its elements; the walk of a layer ends at a
// deactivated instance element.
void DrawRoomLayers(const tagQJRECT& rect);
// A draw event over a layered room: every visible layer from the deepest, its shader and scripts around its
// instance elements that may be drawn and have the event; with `clear` the target is cleared with the window
// colour just before the first event that runs. Whether it cleared. Without a layer script instance the
// object lists narrow the walk: no layer when no object type with the event has an instance, only the
// instance's layer when one object type has the event and exactly one instance.
bool ExecuteLayeredDrawEvent(int type, int number, bool clear);
// ExecuteDrawEvent that clears with the window colour, when `clear`, just before the first event that
// actually runs; whether it cleared.
bool ExecutePreDrawEvent(const tagQJRECT& rect, int type, int number, bool clear);
// Runs a layer's begin or end script (nothing for -1) with the layer id and the event as the current object
// and event: on the global object with the collector on, else on the layer script instance (marked as on
// that layer for the call; nothing without it).
void ExecuteLayerScript(int layerId, int script, int type, int number);
// Whether a tile's box from (x, y) to (x + w x xscale, y + h x yscale), in either orientation, meets the
// rectangle (edges included).
bool TileBoxMeets(float x, float y, int w, int h, float xscale, float yscale, const tagQJRECT& rect);
// Whether an instance may be drawn: visible, not marked for removal, not deactivated.
bool Instance_Drawable(const CInstance* inst);
// Draws one instance: its draw event when its object has one, else its sprite (the plain form when the
// plain-draw flag is set).
void DrawInstance(CInstance* inst);
