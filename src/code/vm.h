#pragma once
// The bytecode interpreter's entry and its debug-line lookups, with the global argument registers.
#include <cstdint>

#include "code/running_code.h"
#include "code/vm_exec.h"

class CCode;
class QJObjectBase;
class VMBuffer;
struct RValue;

// One statement of the debug information: bytecode offset and character position in the source text.
struct VMDebugInfo {
  int32_t offset;
  int32_t position;
};

class VM {
 public:
  // Runs the bytecode of a code block for self and other; the eighth argument is not used.
  static void Exec(CCode* code, QJObjectBase* self, QJObjectBase* other, RValue* result, QJObjectBase* locals,
                   int argCount, RValue* args, int flag, QJObjectBase* argumentsObject);
  // The statement holding the bytecode offset, or null.
  static VMDebugInfo* DebugInfo(VMBuffer* debugInfo, int offset);
  // The text of the statement's source line; "<unknown source line>" for a null entry.
  static const char* DebugLine(VMDebugInfo* info, const char* source);
  // The statement's 1-based line number, -1 when unknown; optionally a source name (malloc'd, freed by the
  // caller) or null.
  static int DebugLineNumber(VMDebugInfo* info, const char* source, char** name);
};

// The current argument values and their count.
extern RValue* Argument;
extern int g_ArgumentCount;
