// Runtime error entry points: the fatal error and the message display.
#include "code/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/console.h"

bool g_fSuppressErrors = false;
bool Code_Error_Occured = false;

// Writes the message to the release console; a fatal error also goes to standard error and ends the process
// with exit code 1.
void Error_Show_Action(const char* message, bool fatal) {
  const char* text = message ? message : "";
  rel_csol->Output("ERROR!!! :: %s\n", text);
  if (!fatal) return;
  fprintf(stderr, "%s\n", text);
  fflush(stderr);
  exit(1);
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
