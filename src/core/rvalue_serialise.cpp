// The byte form of a value in a buffer. Every item goes through the buffer's typed access, which applies
// its alignment and little-endian order. Reading never trusts counts: a negative count, or more rows or
// items than the bytes left could hold, stops the read with an empty array.
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer.h"

namespace {

// Nested arrays deeper than this are neither written nor read (protects the stack from hostile saved data).
constexpr int kMaxNesting = 4096;

void WriteInt32(IBuffer* b, int32_t v) {
  RValue t;
  t.v64 = 0;
  t.flags = 0;
  t.kind = VALUE_INT32;
  t.v32 = v;
  b->Write(eBuffer_S32, &t);
}

bool ReadInt32(IBuffer* b, int32_t* out) {
  RValue t = g_undefined;
  int rc = b->Read(eBuffer_S32, &t);
  *out = t.v32;
  FREE_RValue(&t);
  return rc == 0;
}

// Minimum bytes any further element needs: items and row lengths are at least 4 bytes each.
bool CountFits(IBuffer* b, int32_t count) {
  if (count < 0) return false;
  int64_t left = static_cast<int64_t>(b->m_Size) - b->m_Position;
  return static_cast<int64_t>(count) * 4 <= (left < 0 ? 0 : left);
}

bool DeSerialiseValue(RValue* v, IBuffer* b, int depth);

void EmptyArray(RValue* v) {
  FREE_RValue(v);
  v->kind = VALUE_ARRAY;
  v->pRefArray = ARRAY_RefAlloc(v);
}

bool DeSerialiseArray(RValue* v, IBuffer* b, int depth) {
  v->pRefArray = ARRAY_RefAlloc(v);
  RefDynamicArrayOfRValue* a = v->pRefArray;
  int32_t rows = 0;
  if (depth >= kMaxNesting || !ReadInt32(b, &rows) || !CountFits(b, rows)) {
    EmptyArray(v);
    return false;
  }
  // A refused block (reported by the memory manager) ends the read as bad data does.
  if (rows > 0) {
    void* grown = MemoryManager::ReAlloc(a->m_Array, static_cast<size_t>(rows) * sizeof(DynamicArrayOfRValue),
                                         MX_TAG, true);
    if (grown == nullptr) {
      EmptyArray(v);
      return false;
    }
    a->m_Array = static_cast<DynamicArrayOfRValue*>(grown);
  }
  a->length = rows;
  for (int r = 0; r < rows; ++r) {
    int32_t len = 0;
    if (!ReadInt32(b, &len) || !CountFits(b, len)) {
      EmptyArray(v);
      return false;
    }
    DynamicArrayOfRValue* row = &a->m_Array[r];
    if (len > 0) {
      void* cells = MemoryManager::ReAlloc(row->arr, static_cast<size_t>(len) * sizeof(RValue), MX_TAG, true);
      if (cells == nullptr) {
        EmptyArray(v);
        return false;
      }
      row->arr = static_cast<RValue*>(cells);
    }
    row->length = len;
    for (int c = 0; c < len; ++c) {
      if (!DeSerialiseValue(&row->arr[c], b, depth + 1)) {
        EmptyArray(v);
        return false;
      }
    }
  }
  return true;
}

bool DeSerialiseValue(RValue* v, IBuffer* b, int depth) {
  v->v64 = 0;
  int32_t kindWord = 0;
  if (!ReadInt32(b, &kindWord)) {
    v->kind = VALUE_UNDEFINED;
    return false;
  }
  v->kind = static_cast<uint32_t>(kindWord);
  RValue t = g_undefined;
  bool ok = true;
  switch (v->kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      ok = b->Read(eBuffer_F64, &t) == 0;
      v->val = t.val;
      break;
    case VALUE_STRING: {
      // A text without its terminator before the end of the data reads up to the end and steps past it.
      const int end = b->m_UsedSize < b->m_Size ? b->m_UsedSize : b->m_Size;
      ok = b->m_Position < end;
      char* text = b->ReadString();
      ok = ok && text != nullptr && b->m_Position <= end;
      v->pRefString = _RefThing<char const*>::Assign(text);
      break;
    }
    case VALUE_ARRAY:
      ok = DeSerialiseArray(v, b, depth);
      break;
    case VALUE_PTR:
    case VALUE_INT64:
      ok = b->Read(eBuffer_U64, &t) == 0;
      v->v64 = t.v64;
      break;
    case VALUE_INT32:
      ok = b->Read(eBuffer_S32, &t) == 0;
      v->v64 = static_cast<uint32_t>(t.v32);
      break;
    default:
      break;
  }
  FREE_RValue(&t);
  return ok;
}

void SerialiseValue(const RValue& v, IBuffer* b, int depth) {
  if (v.kind == VALUE_ARRAY && depth >= kMaxNesting) {
    // The reader refuses arrays this deep: the array is saved as undefined, and said so.
    WriteInt32(b, VALUE_UNDEFINED);
    dbg_csol->Output("Arrays nested deeper than %d levels are saved as undefined\n", kMaxNesting);
    return;
  }
  WriteInt32(b, static_cast<int32_t>(v.kind));
  RValue t;
  t.flags = 0;
  switch (v.kind) {  // the whole word: marked kinds write nothing more
    case VALUE_REAL:
    case VALUE_BOOL:
      t.kind = VALUE_REAL;
      t.val = v.val;
      b->Write(eBuffer_F64, &t);
      break;
    case VALUE_STRING:
      b->Write(v.pRefString ? v.pRefString->m_thing : nullptr);
      break;
    case VALUE_ARRAY:
      if (!v.pRefArray) break;
      WriteInt32(b, v.pRefArray->length);
      for (int r = 0; r < v.pRefArray->length; ++r) {
        DynamicArrayOfRValue& row = v.pRefArray->m_Array[r];
        WriteInt32(b, row.length);
        for (int c = 0; c < row.length; ++c) SerialiseValue(row.arr[c], b, depth + 1);
      }
      break;
    case VALUE_PTR:
    case VALUE_INT64:
      t.kind = VALUE_INT64;
      t.v64 = v.v64;
      b->Write(eBuffer_U64, &t);
      break;
    case VALUE_INT32:
      WriteInt32(b, v.v32);
      break;
    default:
      break;
  }
}

}  // namespace

void RValue::Serialise(IBuffer* b) { SerialiseValue(*this, b, 0); }

bool RValue::DeSerialise(IBuffer* b) {
  // A string read replaces what the value held; other kinds overwrite the payload as stored.
  return DeSerialiseValue(this, b, 0);
}
