/*
 * Holds the process's single FreeType library handle. FreeType_Open initialises it once and
 * returns a failed initialisation's error again without retrying. It also registers CloseAtExit,
 * so the library is released at exit and never reopened.
 */
#include "resource/font_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

FT_LibraryRec_* g_FreeTypeLibrary = nullptr;

namespace {
int s_initCalls = 0;
int s_openError = 0;
bool s_closed = false;

void CloseAtExit() {
  if (g_FreeTypeLibrary != nullptr) FT_Done_FreeType(g_FreeTypeLibrary);
  g_FreeTypeLibrary = nullptr;
  s_closed = true;
}
}  // namespace

int FreeType_Open() {
  if (g_FreeTypeLibrary != nullptr || s_closed) return 0;
  if (s_openError != 0) return s_openError;
  ++s_initCalls;
  FT_Library library = nullptr;
  s_openError = FT_Init_FreeType(&library);
  if (s_openError != 0) return s_openError;
  g_FreeTypeLibrary = library;
  std::atexit(CloseAtExit);
  return 0;
}

int FreeType_InitCalls() { return s_initCalls; }
