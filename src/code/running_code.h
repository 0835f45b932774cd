#pragma once
// The bytecode context that is running, as seen by the variable lookups (completed by the interpreter).
struct VMExec;

// The running bytecode context, or null when no bytecode runs.
extern VMExec* g_pCurrentExec;
// The name of the code block a context runs, or null.
const char* VMExec_CodeName(VMExec* exec);
