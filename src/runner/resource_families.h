#pragma once
// Hands the object model's resource object the families whose name tables the runner reaches: objects,
// sprites, audio assets, paths, time lines and rooms.
void INITIALIZE_ResourceFamilies();
