// Runtime error entry points: the fatal error and the message display.
#include "code/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool g_fSuppressErrors = false;
bool Code_Error_Occured = false;

void Error_Show_Action(const char* message, bool fatal) {
  (void)fatal;
  fprintf(stderr, "%s\n", message ? message : "");
  fflush(stderr);
}

void QJError(const char* format, ...) {
  if (g_fSuppressErrors) {
    Code_Error_Occured = true;
    return;
  }
  char message[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  Error_Show_Action(message, true);
  exit(1);
}
