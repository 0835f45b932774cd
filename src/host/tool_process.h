#pragma once
// Helper programs the host runs (the file chooser, the message box): found on PATH (os/helper_process.h) and
// run as a subprocess from an argument vector, never through a shell. The call blocks the calling thread
// until the program ends.
#include <string>
#include <vector>

#include "os/helper_process.h"

// Runs `program` with `args` (args[0] is the name it sees), its standard output read to the end into
// `output` (may be null: the output is dropped). With `errors`, its standard error goes to a file of its own,
// whose text is appended to `errors` and copied to the game's standard error once it ended; without, it is
// the game's. The exit status, or -1 when the program could not be started or did not exit normally (ended
// by a signal).
int RunTool(const std::string& program, const std::vector<std::string>& args, std::string* output,
            std::string* errors = nullptr);
