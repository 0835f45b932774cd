#pragma once
// The trace runner's compiled-game descriptor: code index i is a function that writes one line to standard
// output,
//   code <i>: self <id> other <id> event <type>,<number> object <object>
// (self and other are instance ids, -1 for none or a non-instance; the event and object are the current-event
// globals: a room's creation code shows event -2,-1 object -1, a time-line moment event 100000,<step> and the
// time line's index as object), and then carries out the action its data-file code name asks for after a
// double underscore:
//   alarm<k>_<n>  set self's alarm k to n       goto_<room>  request a change to that room
//   restart       request a game restart        end          request the end of the game
//   input         print the step's latched input: "input: down <keys> pressed <keys> released <keys> key <current>
//                 last <key> char <unit> text "<typed>" buttons <held>/<pressed>/<released> wheel <up><down>
//                 mouse <x>,<y>" (key lists blank-separated or "-", button fields left then right as 0 or 1)
// Names without a double underscore only log.
#include <string>

struct SLLVMVars;

constexpr int TRACE_CODE_ENTRIES = 64;

// Fills the descriptor: no data image, no variables or function references, TRACE_CODE_ENTRIES code entries.
void TraceInitLLVM(SLLVMVars* vars);
// The action part of a code name ("" without one).
std::string TraceAction(const char* codeName);
