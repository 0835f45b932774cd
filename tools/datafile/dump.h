#pragma once
// datafile-dump: loads a game data file as the runner does, through the real chunk readers with every check
// they make and the game's descriptor bound as the runner binds it, and prints on standard output "FORM <n>",
// then per chunk the walk's "Process Chunk" line and the chunk's summary lines ("  <name>: <value>").

namespace datafile {

// Dumps the file; 0 when the load succeeds, 1 when it fails (the load error as the runner prints it, then
// "Failed to load the game"). A missing file ends the process with status 1 as the runner does.
int DumpGameFile(const char* path);

}  // namespace datafile
