#pragma once
// Hands the object model's resource object the families whose name tables the runner reaches (objects,
// sprites, audio assets, paths, time lines and rooms), and the code floor the tables a constant can name and
// the lines of the resource count dump.
void INITIALIZE_ResourceFamilies();
