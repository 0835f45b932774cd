#pragma once
// Hands the interpreter the debugger's and the profiler's routines: the break condition's evaluation, the
// debugger's connection test and message loop, and the profiler's node push, pop and pause.
void INITIALIZE_Debugger_Hooks();
