#pragma once
// The globals block of a saved game, read from and written to a buffer (variable_global_save.cpp).
#include <cstdint>

#include "core/rvalue.h"

class IBuffer;

// The globals block: count, the values of global slots 0 .. count - 1, the flag count and the flags.
void Variable_Global_Serialise(IBuffer* buffer);
// False when the block cannot be read (a changed global count also raises "Save game format has changed");
// the globals are then unchanged.
bool Variable_Global_DeSerialise(IBuffer* buffer);

// A globals block read but not yet applied: its values are owned until Apply takes them.
struct GlobalsSaved {
  GlobalsSaved() = default;
  GlobalsSaved(const GlobalsSaved&) = delete;
  GlobalsSaved& operator=(const GlobalsSaved&) = delete;
  ~GlobalsSaved();
  RValue* values = nullptr;  // g_nGlobalVariables values, memory-manager block
  int32_t count = 0;
  bool* flags = nullptr;  // declaration flags, memory-manager block
  int32_t flagCount = 0;
};
// Reads the block into `out` without touching a global (the same failures as Variable_Global_DeSerialise).
bool Variable_Global_Read(IBuffer* buffer, GlobalsSaved* out);
// Moves the read values into the global slots and the flags into the declaration table.
void Variable_Global_Apply(GlobalsSaved* saved);
