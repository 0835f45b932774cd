// Variable lists: the saved form and the printed form, and the value printer.
#include <cinttypes>
#include <cmath>
#include <cstdint>

#include "code/variable_name_of_id.h"
#include "core/code_variable.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "data/variable_list.h"

// The saved form's type constants must equal the buffer's codes: the count goes through the 32-bit
// signed type and each name through the string type.
static_assert(eBuffer_S32 == VARIABLE_LIST_COUNT_TYPE && eBuffer_String == VARIABLE_LIST_NAME_TYPE);

namespace {

constexpr int kPrintedItems = 30;  // rows and elements printed per array level
constexpr int kPrintedDepth = 64;  // array levels printed; deeper arrays show as "{ ... }"

// Array levels open in the printer of this thread: printing recurses, so the depth is cut.
thread_local int t_printedDepth = 0;

// Pointers print as "0x" and lowercase hex, null as "0x0", whatever the C library's "%p" does.
void OutputPointer(tagIConsole* console, char const* before, void const* p, char const* after) {
  // Casting to uintptr_t lets PRIxPTR format any pointer the same way on every platform.
  console->Output("%s0x%" PRIxPTR "%s", before, reinterpret_cast<uintptr_t>(p), after);
}

void OutputReal(tagIConsole* console, double d) {
  // Only a non-whole real uses "%f" (2.5 gives "2.500000"); 3.0 gives "3", and 5e9, past int32,
  // gives "5000000000" through "%.0f".
  if (d != std::rint(d)) {
    console->Output("%f", d);
  } else if (d >= INT32_MIN && d <= INT32_MAX) {
    console->Output("%d", static_cast<int32_t>(d));
  } else {
    console->Output("%.0f", d);  // a whole number an int32 cannot hold
  }
}

void OutputArray(tagIConsole* console, RefDynamicArrayOfRValue const* array) {
  // The depth is checked before it is raised, so at 64 open levels a nested array prints as "{ ...
  // }" and the recursion through OutputValue stops there.
  if (t_printedDepth >= kPrintedDepth) {
    console->Output("{ ... }");
    return;
  }
  ++t_printedDepth;
  console->Output("{ ");
  // A null array has no rows and prints as "{  }".
  int rows = array != nullptr ? array->length : 0;
  for (int r = 0; r < rows && r < kPrintedItems; ++r) {
    DynamicArrayOfRValue const& row = array->m_Array[r];
    console->Output("{ ");
    // A row of 40 items prints its first 30, joined by " ,", then " ... ".
    for (int c = 0; c < row.length && c < kPrintedItems; ++c) {
      if (c > 0) console->Output(" ,");
      OutputValue(console, &row.arr[c]);
    }
    if (row.length > kPrintedItems) console->Output(" ... ");
    console->Output("},  ");
  }
  if (rows > kPrintedItems) console->Output(" ... ");
  console->Output(" }");
  // This must pair with the increment above, or later prints on this thread would be cut short too
  // early.
  --t_printedDepth;
}

}  // namespace

void OutputValue(tagIConsole* console, RValue* value) {
  switch (value->kind) {
    case VALUE_REAL: OutputReal(console, value->val); break;
    case VALUE_STRING: {
      // A missing string or missing text prints as "" in quotes.
      char const* text = value->pRefString != nullptr ? value->pRefString->m_thing : nullptr;
      console->Output("\"%s\"", text != nullptr ? text : "");
      break;
    }
    case VALUE_ARRAY: OutputArray(console, value->pRefArray); break;
    case VALUE_PTR: OutputPointer(console, "", value->ptr, ""); break;
    case VALUE_UNDEFINED: console->Output("undefined"); break;
    case VALUE_OBJECT: OutputPointer(console, "[[Object ", value->pObj, "]]"); break;
    case VALUE_INT32: console->Output("%d", value->v32); break;
    case VALUE_INT64: console->Output("%" PRId64, value->v64); break;
    // A bool is held in the double field, so any nonzero value prints "true".
    case VALUE_BOOL: console->Output("%s", value->val != 0.0 ? "true" : "false"); break;
    case VALUE_ITERATOR: console->Output("iterator"); break;
    case VALUE_UNSET: console->Output("unset"); break;
    default: console->Output("UNKNOWN TYPE!!!"); break;
  }
}

void OutputVariable(tagIConsole* console, RVariable* cell) {
  // Only string keys print their text; every other key is read as an id from v32 and printed with
  // its variable name, as "name(12) = ".
  if (KindOf(&cell->m_key) == VALUE_STRING) {
    char const* text = cell->m_key.pRefString != nullptr ? cell->m_key.pRefString->m_thing : nullptr;
    if (text != nullptr)
      console->Output("%s = ", text);
    else
      console->Output("NULL = ");
  } else {
    int id = cell->m_key.v32;
    console->Output("%s(%d) = ", Code_Variable_Find_Name(nullptr, VARIABLE_TARGET_SELF, id), id);
  }
  OutputValue(console, &cell->m_value);
  console->Output("\n");
}

void CVariableList::Dump(tagIConsole* console) {
  // Output goes bucket by bucket, each chain from its head, not in the order the cells were added.
  for (RVariable* bucket : m_buckets)
    for (RVariable* c = bucket; c != nullptr; c = c->m_pNext) OutputVariable(console, c);
}

void CVariableList::Serialise(IBuffer* buffer) {
  RValue count{};
  count.val = m_count;
  count.kind = VALUE_REAL;
  buffer->Write(eBuffer_S32, &count);
  for (RVariable* bucket : m_buckets) {
    for (RVariable* c = bucket; c != nullptr; c = c->m_pNext) {
      // Each cell is saved under the name of the id in its key, so loading can map the name back
      // to an id.
      buffer->Write(Code_Variable_Find_Name(nullptr, VARIABLE_TARGET_SELF, c->m_key.v32));
      c->m_value.Serialise(buffer);
    }
  }
}

void CVariableList::DeSerialise(IBuffer* buffer) {
  // Loading replaces the list's contents; nothing already in it is kept.
  Clear();
  RValue countValue{};
  buffer->Read(eBuffer_S32, &countValue);
  int count = INT32_RValue(&countValue);
  FREE_RValue(&countValue);
  for (int i = 0; i < count; ++i) {
    char* name = buffer->ReadString();
    if (name == nullptr) break;  // the buffer ended early: nothing more to read
    int id = Variable_FindNameNoAlloc(name);
    // A name with no variable still has its value read, into a scratch value that is then freed,
    // so the next read starts at the next name.
    if (id < 0) {
      dbg_csol->Output("WARNING: Load game failed to find variable \"%s\"\n", name);
      RValue scratch{};
      scratch.DeSerialise(buffer);
      FREE_RValue(&scratch);
    } else {
      RVariable* cell = Alloc(id);
      // The hash is the id, so the cell's bucket is id & 3.
      cell->m_hash = id;
      cell->m_value.DeSerialise(buffer);
      Add(cell);
    }
    QJStrFree(name);
  }
}
