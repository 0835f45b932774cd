#pragma once
// For the life of a scope the memory manager refuses every request above a size, the way it refuses memory it
// cannot have: the refusal is reported (here: recorded) and the request gives null, as in a run whose errors
// are suppressed. Growth paths are reached this way without exhausting memory.
#include <string>
#include <vector>

#include "core/memory_manager.h"

class MemoryRefusal {
 public:
  explicit MemoryRefusal(size_t limit) : saved_(g_MMErrorHandler) {
    Reports().clear();
    g_MMErrorHandler = [](const char* message) { Reports().emplace_back(message); };
    MemoryManager_SetRefusalLimitForTests(limit);
  }
  ~MemoryRefusal() {
    MemoryManager_SetRefusalLimitForTests(0);
    g_MMErrorHandler = saved_;
  }
  MemoryRefusal(const MemoryRefusal&) = delete;
  MemoryRefusal& operator=(const MemoryRefusal&) = delete;

  // The reports made since the scope began.
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }

 private:
  MMErrorHandlerFn saved_;
};
