#pragma once
// Fatal runtime errors raised by the script object model. The object model sits below the code subsystem,
// so the code subsystem registers its fatal-error routine here at start-up; until then a fatal error prints
// the message and ends the process with exit code 1.
using TJSFatalErrorFunc = void (*)(const char* message);

extern TJSFatalErrorFunc g_pJSFatalError;

// Formats the message (printf-style, cut to 1024 bytes) and hands it to the registered routine.
void JS_FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
