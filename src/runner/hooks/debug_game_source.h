#pragma once
// Hands the debugger's game-structure record the parts that live on the runner's floor: each room's creation
// code with its placed instances' creation code, and the time lines with their moments' code.
void INITIALIZE_Debug_GameSource();
