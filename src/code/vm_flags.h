#pragma once
// Switches of the bytecode interpreter that scripts can flip through debug_event.

// Trace every instruction the interpreter runs ("-vmtrace"; debug_event "VMTraceOn" / "VMTraceOff").
extern bool g_fVMDebug;
// Pushes, pops and calls ignore references to missing instances instead of raising errors
// (debug_event "VMBadRefsIgnore" / "VMBadRefsCrash").
extern bool g_fJSIgnoreBadRefs;
