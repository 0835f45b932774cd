#pragma once
// The start-up step that registers the runner's answers to the one scope resolver the variable system and the
// interpreter's with-blocks share (Runner_RegisterVariableScope: the room's active list, the id map, each
// object's instance lists, the object-change and activation lists, the instance flags).
void INITIALIZE_WithInstanceSource();
