// A stand-in for a library's once-only set-up that keeps a heap block for the life of the process: the block
// is pointed at only from this module's own static data and is never freed. Closing the module unloads that
// data, and with it the only pointer to the block.
#include <cstdlib>

extern "C" {
__attribute__((visibility("default"))) void* volatile g_staticBlock = nullptr;

__attribute__((visibility("default"))) void StaticBlock_Make() {
  if (g_staticBlock == nullptr) g_staticBlock = std::malloc(128);
}
}
