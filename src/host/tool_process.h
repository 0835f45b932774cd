#pragma once
// Helper programs the host runs (the file chooser, the message box): found on PATH (os/helper_process.h) and
// run as a subprocess from an argument vector, never through a shell. The call blocks the calling thread
// until the program ends.
#include <cstddef>
#include <string>
#include <vector>

#include "os/helper_process.h"

// How much of a helper's error output `RunTool` keeps for its caller: enough for the lines a helper says
// first when it fails, however much it writes after them.
inline constexpr size_t kToolErrorsKept = 4096;

// Runs `program` with `args` (args[0] is the name it sees), its standard output read to the end into
// `output` (may be null: the output is dropped). With `errors`, its standard error is a pipe of its own, read
// while it runs: every byte is passed on to the game's standard error as it comes, and the first
// kToolErrorsKept bytes are also appended to `errors`; when that pipe cannot be made the program is not
// started (a caller that tells the program's end by what it says could not tell it). Without `errors`, its
// standard error is the game's. Once the program ended, its pipes are read only as far as they already hold
// (a program it started may keep them open). The exit status, or -1 when the program was not started or did
// not exit normally (ended by a signal).
int RunTool(const std::string& program, const std::vector<std::string>& args, std::string* output,
            std::string* errors = nullptr);
