// Value encoding and hex framing of the ds text form.
#include "data/ds_text.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/ds_value.h"

namespace {

// Arrays nested deeper than this are neither written (they become undefined) nor read (keeps hostile texts
// off the machine stack).
constexpr int kMaxNesting = 4096;

void WriteValueAt(CStream& stream, RValue& value, int depth);

// Writes the row count, then each row's length followed by its cells, each cell one nesting level
// deeper. For example, [[1,2],[3]] gives 2, 2, cell, cell, 1, cell. A null array writes only a 0
// row count, which reads back as an array with no rows.
void WriteArray(CStream& stream, RValue& value, int depth) {
  RefDynamicArrayOfRValue* array = value.pRefArray;
  if (array == nullptr) {
    stream.WriteInteger(0);
    return;
  }
  stream.WriteInteger(array->length);
  for (int r = 0; r < array->length; ++r) {
    DynamicArrayOfRValue& row = array->m_Array[r];
    stream.WriteInteger(row.length);
    for (int c = 0; c < row.length; ++c) WriteValueAt(stream, row.arr[c], depth + 1);
  }
}

// `depth` counts the array levels above this value. When an array reaches kMaxNesting, its kind is
// switched to undefined before anything is written, so the kind and its payload stay consistent.
void WriteValueAt(CStream& stream, RValue& value, int depth) {
  uint32_t kind = value.kind & DS_KIND_MASK;
  if (kind == VALUE_ARRAY && depth >= kMaxNesting) {
    // The reader refuses arrays this deep: the array is written as undefined, and said so.
    dbg_csol->Output("Arrays nested deeper than %d levels are written as undefined\n", kMaxNesting);
    kind = VALUE_UNDEFINED;
  }
  stream.WriteInteger(static_cast<int>(kind));
  switch (kind) {
    case VALUE_REAL:
    // Bools share the real payload, and ReadValueAt reads VALUE_BOOL back with ReadReal as well.
    case VALUE_BOOL:
      stream.WriteReal(value.val);
      break;
    case VALUE_STRING:
      stream.WriteString(value.pRefString != nullptr ? value.pRefString->m_thing : nullptr);
      break;
    case VALUE_ARRAY:
      WriteArray(stream, value, depth);
      break;
    case VALUE_PTR:
    case VALUE_INT64:
      stream.WriteInteger64(value.v64);
      break;
    case VALUE_UNDEFINED:
      break;
    case VALUE_INT32:
      stream.WriteInteger(value.v32);
      break;
    // Only the kind goes out, with no payload. The reader's default branch also consumes nothing,
    // so the values that follow stay aligned.
    default:
      dbg_csol->Output("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(value.kind));
      break;
  }
}

// A string payload: the count, then that many bytes (fewer when the data ends). A count of 0 or below gives
// the empty string when `empty` is set, else a string without text. False (target untouched) when the
// memory manager refused the text's block (reported by it).
bool ReadString(RValue& target, CStream& stream, bool empty) {
  int n = stream.ReadInteger();
  char* text = nullptr;
  if (n > 0) {
    // The count is clipped to the bytes left. A text claiming 1000 bytes with only 10 remaining
    // allocates 11 and reads 10. The extra byte is the terminator, which is zero because the block
    // is requested zero-filled.
    int count = static_cast<int>(std::min<int64_t>(n, DS_BytesLeft(stream)));
    text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(count) + 1, MX_TAG, true));
    if (text == nullptr) return false;
    stream.Read(text, count);
  } else if (empty) {
    // Only current-mode texts get an empty string here. Legacy and older texts keep a string value
    // with null text.
    text = static_cast<char*>(MemoryManager::Alloc(1, MX_TAG, true));
  }
  target.kind = VALUE_STRING;
  target.pRefString = _RefThing<char const*>::Assign(text);
  return true;
}

bool ReadValueAt(RValue& target, CStream& stream, int mode, int depth);

bool ReadArray(RValue& target, CStream& stream, int mode, int depth) {
  int rows = stream.ReadInteger();
  // The rows are checked before any allocation. Bounding them by the bytes left caps the block at
  // what the text could describe. A text with 5 bytes left that claims 1000 rows is refused with
  // the target untouched.
  if (depth >= kMaxNesting || !DS_CountFits(stream, rows)) return false;
  target.kind = VALUE_ARRAY;
  // The target becomes an array before its rows are read, so a failure part way through leaves a
  // partly filled array that ReadValueAt releases.
  target.pRefArray = ARRAY_RefAlloc(&target);
  RefDynamicArrayOfRValue* array = target.pRefArray;
  if (rows > 0) {
    // A refused block (reported by the memory manager) ends the read.
    void* grown = MemoryManager::ReAlloc(
        array->m_Array, sizeof(DynamicArrayOfRValue) * static_cast<size_t>(rows), MX_TAG, true);
    if (grown == nullptr) return false;
    array->m_Array = static_cast<DynamicArrayOfRValue*>(grown);
    array->length = rows;
  }
  for (int r = 0; r < rows; ++r) {
    int count = stream.ReadInteger();
    if (!DS_CountFits(stream, count)) return false;
    DynamicArrayOfRValue& row = array->m_Array[r];
    if (count > 0) {
      void* cells =
          MemoryManager::ReAlloc(row.arr, sizeof(RValue) * static_cast<size_t>(count), MX_TAG, true);
      if (cells == nullptr) return false;
      row.arr = static_cast<RValue*>(cells);
      row.length = count;
    }
    for (int c = 0; c < count; ++c) {
      // Nested cells are read one level deeper, so a chain of kMaxNesting arrays is refused
      // instead of recursing further.
      if (!ReadValueAt(row.arr[c], stream, mode, depth + 1)) return false;
    }
  }
  return true;
}

// Older texts keep a kind they carry no payload for, with a zero payload, only where a zero payload is a
// sound value; anything else (objects, accessors, iterators, vectors, unknown kinds) reads as undefined.
bool KeepsZeroPayload(uint32_t kind) {
  return kind == VALUE_PTR || kind == VALUE_UNDEFINED || kind == VALUE_INT32 || kind == VALUE_INT64 ||
         kind == VALUE_BOOL;
}

// Every read starts by releasing the target and zeroing its payload and flags. A kind that is kept
// without a payload therefore reads as zero.
bool ReadValueAt(RValue& target, CStream& stream, int mode, int depth) {
  DsValue_Release(&target);
  target.v64 = 0;
  target.flags = 0;
  // Masking drops any mark bits a text carries in the top byte.
  uint32_t kind = static_cast<uint32_t>(stream.ReadInteger()) & DS_KIND_MASK;
  // Legacy texts store each value as a real followed by a string. The real is read and discarded,
  // whatever the kind said, and the value becomes a string.
  if (mode == DS_READ_LEGACY) {
    stream.ReadReal();
    return ReadString(target, stream, false);
  }
  bool ok = true;
  switch (kind) {
    case VALUE_REAL:
      target.kind = kind;
      target.val = stream.ReadReal();
      return true;
    case VALUE_STRING:
      return ReadString(target, stream, mode == DS_READ_CURRENT);
    case VALUE_ARRAY:
      ok = ReadArray(target, stream, mode, depth);
      if (!ok) DsValue_Release(&target);
      return ok;
    default:
      break;
  }
  // Older texts carry payloads only for reals, strings and arrays, so nothing more is read here.
  if (mode == DS_READ_OLD) {
    if (KeepsZeroPayload(kind)) target.kind = kind;
    return true;
  }
  // Current-mode payloads mirror WriteValueAt: 64-bit for pointers and int64, 32-bit for int32,
  // and a real for bools.
  switch (kind) {
    case VALUE_PTR:
    case VALUE_INT64:
      target.kind = kind;
      target.v64 = stream.ReadInteger64();
      break;
    case VALUE_UNDEFINED:
      break;
    case VALUE_INT32:
      target.kind = kind;
      target.v32 = stream.ReadInteger();
      break;
    case VALUE_BOOL:
      target.kind = kind;
      target.val = stream.ReadReal();
      break;
    default:
      dbg_csol->Output("Attempting to ReadValue for unsupported type %d\n", static_cast<int>(kind));
      break;
  }
  return true;
}

}  // namespace

// Top-level values start at depth 0.
void WriteValue(CStream& stream, RValue& value) { WriteValueAt(stream, value, 0); }

bool ReadValue(RValue& target, CStream& stream, int mode) { return ReadValueAt(target, stream, mode, 0); }

// For example, a stack text with version 101 and oldVersion 101 gives mode 2, and version 102
// gives mode 0. Legacy wins over both.
int DS_ReadMode(bool legacy, int version, int oldVersion) {
  if (legacy) return DS_READ_LEGACY;
  return version == oldVersion ? DS_READ_OLD : DS_READ_CURRENT;
}

int DS_OpenText(CStream& stream, const char* text, bool legacy, int version, int oldVersion) {
  stream.ConvertFromString(text);
  int found = stream.ReadInteger();
  // Any other first integer, such as a queue's 202 offered to a stack reader, refuses the text
  // before anything is read into the container.
  if (found != version && found != oldVersion) return -1;
  return DS_ReadMode(legacy, found, oldVersion);
}

int64_t DS_BytesLeft(const CStream& stream) {
  // A stream without data, or with a position outside 0..m_Size, counts as having no bytes left.
  // Every positive count then fails DS_CountFits.
  if (stream.m_pData == nullptr || stream.m_Position < 0 || stream.m_Position > stream.m_Size) return 0;
  return stream.m_Size - stream.m_Position;
}

bool DS_CountFits(const CStream& stream, int64_t count) {
  return count >= 0 && count <= DS_BytesLeft(stream);
}

const char* DS_StreamText(CStream& stream) {
  const char* text = nullptr;
  stream.ConvertToString(text);
  return text;
}

bool DS_ReadValues(CStream& stream, int count, int mode, RValue** cells) {
  *cells = nullptr;
  if (!DS_CountFits(stream, count)) return false;
  // A zero count succeeds with *cells left null, and nothing is allocated.
  if (count == 0) return true;
  auto* block =
      static_cast<RValue*>(MemoryManager::Alloc(sizeof(RValue) * static_cast<size_t>(count), MX_TAG, true));
  if (block == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (!ReadValue(block[i], stream, mode)) {
      // Cells already read, together with the block, are released before the refusal, so the
      // caller gets null and has nothing to free.
      DS_FreeValues(block, count);
      return false;
    }
  }
  *cells = block;
  return true;
}

void DS_FreeValues(RValue* cells, int count) {
  // Null cells, as left by a zero count, are ignored.
  if (cells == nullptr) return;
  for (int i = 0; i < count; ++i) DsValue_Release(&cells[i]);
  MemoryManager::Free(cells);
}

void DS_ReturnText(RValue& result, const char* text) {
  // The result's earlier contents are released before it takes over the text, so a string it held
  // is not leaked.
  DsValue_Release(&result);
  result.flags = 0;
  result.kind = VALUE_STRING;
  result.pRefString = _RefThing<char const*>::Assign(
      text != nullptr ? const_cast<char*>(text) : static_cast<char*>(MemoryManager::Alloc(1, MX_TAG, true)));
}
