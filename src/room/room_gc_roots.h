#pragma once
// The running room's roots for the script object collector (script/gc_roots.h): its active and deactivated
// instances, the layer manager's and camera manager's script instances, then every ds container; nothing
// while no room runs. Registered when room/room.cpp is initialised, so every program that can run a room
// has them before its first collection.
void Room_RegisterGCRoots();
