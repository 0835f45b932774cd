/*
 * Gives the save folder's path, or the empty text while none is set.
 */
#include "host/save_prepend.h"

#include "data/load_save.h"

char const* sysGetSavePrePend() {
  char const* folder = LoadSave::GetSaveDirectory();
  return folder != nullptr ? folder : "";
}
