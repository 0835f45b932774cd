/*
 * Sends each message to the registered handler, or else to standard error with a newline, flushing
 * at once; null text is dropped.
 */
#include "os/message.h"

#include <cstdio>

namespace {
ShowMessageHandler g_handler = nullptr;
}

void SetShowMessageHandler(ShowMessageHandler handler) { g_handler = handler; }

void ShowMessage(char const* text) {
  if (text == nullptr) return;
  if (g_handler != nullptr) {
    g_handler(text);
    return;
  }
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
}
