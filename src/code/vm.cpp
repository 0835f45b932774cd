// Entry points of the bytecode interpreter. The interpreter loop is not part of this build yet: running
// bytecode does nothing and no statement table is consulted.
#include "code/vm.h"

RValue* Argument = nullptr;
int g_ArgumentCount = 0;

void VM::Exec(CCode*, QJObjectBase*, QJObjectBase*, RValue*, QJObjectBase*, int, RValue*, int,
              QJObjectBase*) {}

VMDebugInfo* VM::DebugInfo(VMBuffer*, int) { return nullptr; }

const char* VM::DebugLine(VMDebugInfo*, const char*) { return "<unknown source line>"; }

int VM::DebugLineNumber(VMDebugInfo*, const char*, char** name) {
  if (name != nullptr) *name = nullptr;
  return -1;
}
