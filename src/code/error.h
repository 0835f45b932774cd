#pragma once
// Runtime error reporting entry points.
#include <cstdarg>

template <typename T>
struct _RefThing;

// Errors are suppressed (the debugger's evaluator): QJError only sets Code_Error_Occured.
extern bool g_fSuppressErrors;
// An error happened in the code now running.
extern bool Code_Error_Occured;

// An error was shown, and the text of the last one (null while none); read and set by scripts.
extern bool Display_Error_Occurred;
extern _RefThing<char const*>* Display_Error_Message;

// A fatal runtime error: printf-style, bounded to 1024 bytes. Suppressed: sets Code_Error_Occured and
// returns; otherwise reports the message and ends the process with exit code 1.
void QJError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows an error message (null counts as empty).
void Error_Show_Action(const char* message, bool fatal);
