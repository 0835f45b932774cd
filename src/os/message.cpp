#include "os/message.h"

#include <cstdio>

void ShowMessage(char const* text) {
  if (text == nullptr) return;
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}
