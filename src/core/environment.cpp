/*
 * Copies environment values into memory-manager texts and states the machine's byte order as
 * little-endian.
 */
#include "core/environment.h"

#include <cstdlib>
#include <cstring>

#include "core/text_block.h"

char* EnvironmentGetVariable(char* name) {
  if (name == nullptr) return nullptr;
  char const* value = std::getenv(name);
  return value != nullptr ? NewTextBlock(value, std::strlen(value)) : nullptr;
}

bool IsBigEndian() { return false; }
