#pragma once
// Hands the interpreter's with-blocks the runner's instance lists (the room's active list, the id map, each
// object's instance list, the object-change and activation lists, the instance flags).
void INITIALIZE_WithInstanceSource();
