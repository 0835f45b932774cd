/*
 * Hands out ids from a process-wide table guarded by a mutex. The ids map goes from an address to
 * its id, while arrays and objects map an id back to an address of that kind. Assigning an id
 * installs hooks that erase an entry when its array is freed or its object is unregistered.
 * Forgetting all ids removes the hooks but leaves the id counter running.
 */
#include "net/debug_references.h"

#include <mutex>
#include <unordered_map>

#include "core/rvalue.h"
#include "runner/instance/instance.h"  // script objects (an instance is one) and the hook of their table

namespace {

struct ReferenceTable {
  std::mutex mutex;  // arrays and objects may be freed on the collector's thread
  std::unordered_map<const void*, uint64_t> ids;
  std::unordered_map<uint64_t, const void*> arrays;
  std::unordered_map<uint64_t, const void*> objects;
  // The counter is never reset, so no id is handed out twice in the process.
  uint64_t next = 1;
};

ReferenceTable& Table() {
  static ReferenceTable* table = new ReferenceTable();  // outlives every static that frees values
  return *table;
}

void Forget(const void* thing, std::unordered_map<uint64_t, const void*>& byId) {
  ReferenceTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.ids.find(thing);
  // Addresses that never received an id are ignored.
  if (it == t.ids.end()) return;
  byId.erase(it->second);
  t.ids.erase(it);
}

void ArrayFreed(const RefDynamicArrayOfRValue* array) { Forget(array, Table().arrays); }
void ObjectUnregistered(const QJObjectBase* obj) { Forget(obj, Table().objects); }

}  // namespace

uint64_t Debug_ReferenceId(const RValue* value) {
  const bool array = (value->kind & MASK_KIND_RVALUE) == VALUE_ARRAY;
  const void* thing =
      array ? static_cast<const void*>(value->pRefArray) : static_cast<const void*>(value->pObj);
  if (thing == nullptr) return 0;
  ReferenceTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.ids.find(thing);
  if (it != t.ids.end()) return it->second;
  const uint64_t id = t.next++;
  t.ids.emplace(thing, id);
  (array ? t.arrays : t.objects).emplace(id, thing);
  // The hooks are installed with every new id, so they come back once anything is sent after
  // Debug_ForgetReferences.
  g_pArrayFreedHook = ArrayFreed;
  g_pObjectUnregisteredHook = ObjectUnregistered;
  return id;
}

RefDynamicArrayOfRValue* Debug_FindArray(uint64_t id) {
  ReferenceTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.arrays.find(id);
  return it == t.arrays.end()
             ? nullptr
             : const_cast<RefDynamicArrayOfRValue*>(static_cast<const RefDynamicArrayOfRValue*>(it->second));
}

QJObjectBase* Debug_FindObject(uint64_t id) {
  ReferenceTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.objects.find(id);
  if (it == t.objects.end()) return nullptr;
  // An object that left the collector's table was forgotten then (ObjectUnregistered).
  return const_cast<QJObjectBase*>(static_cast<const QJObjectBase*>(it->second));
}

void Debug_ForgetReferences() {
  ReferenceTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.ids.clear();
  t.arrays.clear();
  t.objects.clear();
  g_pArrayFreedHook = nullptr;
  g_pObjectUnregisteredHook = nullptr;
}
