#pragma once
// Instance and game commands: destroying and changing instances (one, or every instance covering a point),
// setting a sprite, and the requests to end or restart the game.
#include <cstdint>

class CInstance;

// True while the game-end scripts run.
extern bool g_InEndGame;

// A new instance of obj at (x, y) in the current room (at a depth, or on a layer given by id), which then
// gets its Pre-Create and Create events and the create-performed flag. Null with the non-fatal "Creating
// instance for non-existing object: N" for a missing object, and without a room. A layer id that names no
// layer of the room writes "Specified layer does not exist" on the debug console and gives null.
CInstance* Command_Create(int obj, float x, float y);
CInstance* Command_Create_Depth(int obj, float x, float y, int depth);
// As Command_Create, the new instance given speed, then direction, before its creation events run.
CInstance* Command_Create_Moving(int obj, float x, float y, float speed, float direction);
CInstance* Command_Create_Layer(int obj, float x, float y, int layerId);
// On a layer given by name (ignoring case): an unknown name raises the fatal error "instance_create_layer ::
// specified layer \"<name>\" does not exist" and gives null.
CInstance* Command_Create_Layer(int obj, float x, float y, const char* layerName);
// Destroy once: Destroy then Clean Up events, marked destroyed, the room's list marked for the removal.
void Command_Destroy(CInstance* inst);
// Change the object type (non-fatal "Asking to change into non-existing object: N" for a missing one; nothing
// when it is the instance's own); with `perform`, Destroy and Clean Up before and Pre-Create and Create after.
void Command_Change(CInstance* inst, int obj, bool perform);
// The same for every active instance whose precise shape covers the point.
void Command_DestroyAt(float x, float y);
void Command_ChangeAt(float x, float y, int obj, bool perform);
// Non-fatal "Setting instance to non-existing sprite: N" for a missing sprite.
void Command_SetSprite(CInstance* inst, int sprite);
// Runs the game-end scripts once (as the global instance) and requests the end of the game (-100); nothing
// while the debugger restarts the game.
void Command_EndGame();
// Requests a restart (-200); a newer-generation game also tags the debugger log "Game restarted".
void Command_RestartGame();
// Saves the window region as a 32-bit PNG file under the name mapped into the save area (non-fatal "Trying to
// save screen to empty image file name." for a missing or empty name); nothing is written when the window
// cannot be read or the name leads out of the save area.
// True when a file was written.
bool Command_ScreenShot(const char* fileName);
