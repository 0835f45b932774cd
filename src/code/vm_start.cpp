#include "code/vm_start.h"

namespace VM {
void Init() {}
void Quit() {}
}  // namespace VM
