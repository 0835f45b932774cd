// Release and copy of values, the shared string holder, KindName and g_undefined.
#include "core/rvalue.h"

#include <cstring>
#include <vector>

#include "core/context_stack.h"
#include "core/memory_manager.h"
#include "core/mutex.h"
#include "script/garbage_collector.h"
#include "script/js_callable.h"

const RValue g_undefined = [] {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  return v;
}();

// ---- shared string holder ----

_RefThing<char const*>* _RefThing<char const*>::Assign(char* ownedText) {
  return Assign(ownedText, ownedText ? strlen(ownedText) : 0);
}

_RefThing<char const*>* _RefThing<char const*>::Assign(char* ownedText, size_t length) {
  auto* h = static_cast<_RefThing*>(MemoryManager::Alloc(sizeof(_RefThing), MX_TAG, true));
  h->m_thing = ownedText;
  h->m_refCount = 1;
  h->m_size = ownedText ? static_cast<int32_t>(length) : 0;
  return h;
}

_RefThing<char const*>* _RefThing<char const*>::Create(char const* text) { return Assign(QJStrDup(text)); }

_RefThing<char const*>* _RefThing<char const*>::Create(char const* text, size_t length) {
  // Null when the block cannot be had (the memory manager has reported it). A block the memory manager
  // serves is below 2 GiB, so the length fits beside the flag bit.
  auto* h = static_cast<_RefThing*>(MemoryManager::Alloc(sizeof(_RefThing) + length + 1, MX_TAG, false));
  if (h == nullptr) return nullptr;
  auto* copy = reinterpret_cast<char*>(h + 1);
  memcpy(copy, text, length);
  copy[length] = '\0';
  h->m_thing = copy;
  h->m_refCount = 1;
  h->m_size = static_cast<int32_t>(length) | kTextInHolder;
  return h;
}

void _RefThing<char const*>::dec() {
  LOCK_RVALUE_MUTEX();
  if (--m_refCount == 0) {
    if ((m_size & kTextInHolder) == 0) MemoryManager::Free(const_cast<char*>(m_thing));
    m_thing = nullptr;
    m_size = 0;
    MemoryManager::Free(this);
  }
  UNLOCK_RVALUE_MUTEX();
}

char* QJStrDup(char const* text) {
  if (!text) return nullptr;
  memLogPushContext("string copy");
  size_t n = strlen(text) + 1;
  auto* copy = static_cast<char*>(MemoryManager::Alloc(n, MX_TAG, false));
  if (copy != nullptr) memcpy(copy, text, n);  // else refused and reported: no copy
  memLogPopContext();
  return copy;
}

void QJStrFree(char const* text) { MemoryManager::Free(const_cast<char*>(text)); }

size_t QJstrnlen(char const* text, size_t n) {
  const void* end = memchr(text, 0, n);
  return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : n;
}

char* QJZSL_AddString(char const* a, char const* b) {
  if (!a) return QJStrDup(b);
  if (!b) return QJStrDup(a);
  size_t la = strlen(a), lb = strlen(b);
  auto* out = static_cast<char*>(MemoryManager::Alloc(la + lb + 1, MX_TAG, false));
  if (out == nullptr) return nullptr;  // refused and reported
  memcpy(out, a, la);
  memcpy(out + la, b, lb + 1);
  return out;
}

void QJSetString(RValue* value, char const* text) {
  value->pRefString = _RefThing<char const*>::Create(text);
  value->kind = VALUE_STRING;
}

void QJCreateString(RValue* value, char const* text) {
  FREE_RValue(value);
  QJSetString(value, text);
}

void QJSetString(RValue* value, _RefThing<char const*>* holder) {
  value->pRefString = holder;
  value->kind = VALUE_STRING;
  if (holder) holder->inc();
}

void QJCreateString(RValue* value, _RefThing<char const*>* holder) {
  // Take the reference first: the value may hold the last reference to this very holder.
  if (holder) holder->inc();
  FREE_RValue(value);
  value->pRefString = holder;
  value->kind = VALUE_STRING;
}

// ---- kind names ----

const char* KindName(RValue const* value) {
  static const char* const kNames[] = {"number", "string", "array",  "ptr",   "vec3",     "undefined", "object", "int32",
                                       "vec4",   "vec44",  "int64", "accessor", "null", "bool",      "iterator"};
  uint32_t k = KindOf(value);
  if (k > VALUE_ITERATOR) return "unknown";
  if (k == VALUE_OBJECT && JS_IsCallable_Object(value->pObj)) return "method";
  return kNames[k];
}

// ---- release and copy ----

namespace {

// Drops one reference to the array held by `holder`: the array when that was its last reference, else null.
RefDynamicArrayOfRValue* DropArrayReference(RValue* holder) {
  RefDynamicArrayOfRValue* a = holder->pRefArray;
  if (!a) return nullptr;
  int32_t before = a->m_refCount--;
  if (a->m_Owner == holder) a->m_Owner = nullptr;
  return before <= 1 ? a : nullptr;
}

// Frees an array whose last reference is gone together with every array nested in it that loses its last
// reference too. Nesting is as deep as a script makes it, so nested arrays wait in a work list instead of
// being freed by recursion. Called under the value mutex.
void FreeArrayTree(RefDynamicArrayOfRValue* first) {
  std::vector<RefDynamicArrayOfRValue*> pending;  // allocates only when arrays are nested
  for (RefDynamicArrayOfRValue* a = first; a != nullptr;) {
    for (int r = 0; r < a->length; ++r) {
      DynamicArrayOfRValue& row = a->m_Array[r];
      for (int c = 0; c < row.length; ++c) {
        RValue* item = &row.arr[c];
        if (KindOf(item) == VALUE_ARRAY) {
          if (RefDynamicArrayOfRValue* nested = DropArrayReference(item)) pending.push_back(nested);
        } else if (NeedsRelease(item->kind)) {
          FREE_RValue__Pre(item);
        }
        item->v64 = 0;
        item->flags = 0;
        item->kind = VALUE_UNDEFINED;
      }
      MemoryManager::Free(row.arr);
    }
    MemoryManager::Free(a->m_Array);
    if (g_pArrayFreedHook != nullptr) g_pArrayFreedHook(a);
    MemoryManager::Free(a);
    a = nullptr;
    if (!pending.empty()) {
      a = pending.back();
      pending.pop_back();
    }
  }
}

}  // namespace

void (*g_pArrayFreedHook)(const RefDynamicArrayOfRValue* array) = nullptr;

void FREE_RValue__Pre(RValue* value) {
  switch (KindOf(value)) {
    case VALUE_STRING:
      if (value->pRefString) value->pRefString->dec();
      value->pRefString = nullptr;
      break;
    case VALUE_ARRAY: {
      if (!value->pRefArray) break;
      LOCK_RVALUE_MUTEX();
      if (RefDynamicArrayOfRValue* last = DropArrayReference(value)) {
        FreeArrayTree(last);
        value->pRefArray = nullptr;
      }
      UNLOCK_RVALUE_MUTEX();
      break;
    }
    case VALUE_PTR:
      if ((value->flags & RVALUE_FLAG_OWNS_PTR) && value->ptr) delete static_cast<RValueOwnedObject*>(value->ptr);
      break;
    default:
      break;
  }
}

void FREE_RValue(RValue* value) {
  if (NeedsRelease(value->kind)) FREE_RValue__Pre(value);
  value->flags = 0;
  value->kind = VALUE_UNDEFINED;
  value->v64 = 0;
}

// The payload that a copy of `src` carries, with the references it takes (no owner change).
static int64_t CopyPayload(RValue const* src) {
  switch (KindOf(src)) {
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_ITERATOR:
      return src->v64;
    case VALUE_INT32:
      return static_cast<uint32_t>(src->v32);
    case VALUE_STRING:
      if (src->pRefString) src->pRefString->inc();
      return src->v64;
    case VALUE_ARRAY:
      if (src->pRefArray) ++src->pRefArray->m_refCount;
      return src->v64;
    case VALUE_OBJECT:
      if (src->pObj) DeterminePotentialRoot(GetContextStackTop(), src->pObj);
      return src->v64;
    default:
      return 0;
  }
}

void COPY_RValue(RValue* dest, RValue const* src) {
  if (dest == src) return;
  // References are taken before dest is released, so a source that lives inside what dest holds survives.
  RValue copy;
  copy.v64 = CopyPayload(src);
  copy.flags = src->flags;
  copy.kind = src->kind;
  FREE_RValue(dest);
  *dest = copy;
  if (KindOf(dest) == VALUE_ARRAY && dest->pRefArray && !dest->pRefArray->m_Owner)
    dest->pRefArray->m_Owner = const_cast<RValue*>(src);
}

void DEEP_COPY_RValue(RValue* dest, RValue const* src) {
  dest->kind = src->kind;
  if (KindOf(src) == VALUE_ARRAY) {
    RefDynamicArrayOfRValue* a = src->pRefArray;
    // The copy gives up one reference of the source; the source keeps its own, so take one for it.
    if (a) ++a->m_refCount;
    dest->pRefArray = CopyRefArrayAndUnref(a, dest);
  } else {
    dest->v64 = CopyPayload(src);
  }
}
