/*
 * Routes formatted fatal messages either to a routine registered at start-up or to stderr,
 * followed by process exit.
 */
#include "script/js_fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

TJSFatalErrorFunc g_pJSFatalError = nullptr;

void JS_FatalError(const char* format, ...) {
  char message[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  if (g_pJSFatalError != nullptr) {
    g_pJSFatalError(message);
    // A registered routine may return, and then the caller carries on after the call.
    return;
  }
  fprintf(stderr, "%s\n", message);
  fflush(stdout);
  fflush(stderr);
  exit(1);
}
