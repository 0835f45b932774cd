#pragma once
// For the life of a scope the memory manager refuses every request above a chosen size, as it would a
// request it cannot serve, and its failure reports are recorded instead of handled. Lift() makes memory
// available again within the scope, so that a test can show a refused growth leaves a structure usable.
#include <cstddef>
#include <string>

#include "core/memory_manager.h"

class RefusedMemory {
 public:
  explicit RefusedMemory(size_t limit) : saved_(g_MMErrorHandler) {
    Reports().clear();
    g_MMErrorHandler = [](const char* message) { Reports() += message; };
    MemoryManager_SetRefusalLimitForTests(limit);
  }
  ~RefusedMemory() {
    MemoryManager_SetRefusalLimitForTests(0);
    g_MMErrorHandler = saved_;
  }
  RefusedMemory(const RefusedMemory&) = delete;
  RefusedMemory& operator=(const RefusedMemory&) = delete;

  void Lift() { MemoryManager_SetRefusalLimitForTests(0); }
  // The failure reports sent so far.
  static std::string& Reports() {
    static std::string reports;
    return reports;
  }
  bool Reported() const { return Reports().find("Memory allocation failed") != std::string::npos; }

 private:
  MMErrorHandlerFn saved_;
};
