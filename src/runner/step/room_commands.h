#pragma once
// Room change requests relative to the room order: the room before or after the current one, or the current
// room again. Each sets New_Room and Transition_Kind 0; leaving the order's ends is a fatal action error that
// stops the game (New_Room -400). The other int argument is ignored.
void Command_PreviousRoom(int);
void Command_NextRoom(int);
void Command_CurrentRoom(int);
