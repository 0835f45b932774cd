#pragma once
// datafile-dump: loads a game data file as the runner does, through the real chunk readers with every check
// they make and the game's descriptor bound as the runner binds it, and prints on standard output "FORM <n>",
// then per chunk the walk's "Process Chunk" line and the chunk's summary lines ("  <name>: <value>").

namespace datafile {

// Dumps the file at exactly `path` (its options file and debug-information file are looked for beside it as
// the runner does); 0 when the load succeeds, 1 when it fails (the load error as the runner prints it, then
// "Failed to load the game"). A file that cannot be read gives "Unable to find game!!: <path>" and 1.
int DumpGameFile(const char* path);

}  // namespace datafile
