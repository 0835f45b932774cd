#pragma once
// QJObjectBase: the storage of every object script code can hold a reference to (plain objects, the global
// object, locals frames, accessor records, script references, instances). Properties live in a slot array
// (objects that know their property count) or a slot map of pooled value cells keyed by slot number; a slot
// number names the same property in every object.
#include <cstdint>

#include "core/hash_map.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"

class QJObjectBase;
class CGCGeneration;

// The three property hooks of the object model (null until the object model sets an object up).
using TGetOwnPropertyFunc = void (*)(QJObjectBase* obj, RValue* out, char const* name);
using TDeletePropertyFunc = void (*)(QJObjectBase* obj, RValue* out, char const* name, bool strict);
using TDefineOwnPropertyFunc = int (*)(QJObjectBase* obj, char const* name, RValue* desc, bool shouldThrow);

using CSlotMap = CHashMap<int, RValue*, 3>;

// Object kinds.
enum : int32_t {
  OBJECT_KIND_PLAIN = 0,
  OBJECT_KIND_INSTANCE = 1,
  OBJECT_KIND_ACCESSOR = 2,
  OBJECT_KIND_SCRIPTREF = 3,
};

static_assert(OBJECT_KIND_PLAIN == 0 && OBJECT_KIND_INSTANCE == 1 && OBJECT_KIND_ACCESSOR == 2 &&
              OBJECT_KIND_SCRIPTREF == 3);

// m_flags bits.
enum : uint8_t {
  QJOBJ_FLAG_EXTENSIBLE = 1,
  QJOBJ_FLAG_DISPOSED = 2,
};

class CInstanceBase {
 public:
  virtual ~CInstanceBase() = default;
  virtual RValue& InternalGetQJVarRef(int slot) = 0;
};

class QJObjectBase : public CInstanceBase {
 public:
  QJObjectBase(int numSlots, int newSlotKind);
  ~QJObjectBase() override;
  QJObjectBase(const QJObjectBase&) = delete;
  QJObjectBase& operator=(const QJObjectBase&) = delete;
  static void* operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
  static void operator delete(void* p) { MemoryManager::Free(p); }

  // A registered object with room for n slots: from the pool when it holds one (keeping m_flags, hooks and
  // mark counter of its previous life), else new. withSlots gives it a slot array of n cells.
  static QJObjectBase* Alloc(unsigned n, int newSlotKind, bool withSlots);
  // Unregisters the object, calls its "dispose" when required, releases its properties and pools it; a script
  // reference is deleted instead.
  static void Free(QJObjectBase* obj, bool keepSmallMap);
  // Releases the slot array, the slot map and the regular expression. Cells go to the list given by
  // cellHead/cellTail (see FreeRValue), or to g_pRValueFreeList when cellHead is null. The variable-entry
  // list arguments are accepted and not used.
  static void FreeVars(QJObjectBase* obj, bool keepSmallMap, RValue** cellHead, RValue** cellTail, void** varHead,
                       void** varTail);
  // FreeVars with the routine that releases each value (FREE_RValue, or the collector thread's deferral).
  using TValueRelease = void (*)(RValue* cell);
  static void FreeVarsWith(QJObjectBase* obj, bool keepSmallMap, RValue** cellHead, RValue** cellTail,
                           TValueRelease release);
  // Deletes every pooled object.
  static void FreeAll();
  // The callable "dispose" of a plain object without slot array that was not disposed yet; else unset.
  static RValue GetDispose(QJObjectBase* obj);

  void AllocVars();
  // Makes room in the slot map for `count` properties beyond those it holds, ahead of adding many.
  void ReserveProperties(int count);
  RValue* InternalGetQJVar(int slot);
  RValue& InternalGetQJVarRef(int slot) override { return *InternalGetQJVar(slot); }
  void AssignVars(QJObjectBase* other);
  bool HasValue(char const* name);
  RValue* FindValue(char const* name);
  RValue* FindOrAllocValue(char const* name);
  bool IsExtensible() const { return (m_flags & QJOBJ_FLAG_EXTENSIBLE) != 0; }

  void Add(char const* name, QJObjectBase* value, int flags);
  void Add(char const* name, bool value, int flags);
  void Add(char const* name, int value, int flags);
  void Add(char const* name, double value, int flags);
  void Add(char const* name, long long value, int flags);
  void Add(char const* name, char const* value, int flags);
  void Add(char const* name, void* value, int flags);
  void Add(char const* name, RValue& value, int flags);
  void AddNull(char const* name, int flags);

  // Collector marking (see garbage_collector.h).
  void Mark4GC(uint32_t* bitmap, int size);
  void MarkThisOnly4GC(uint32_t* bitmap, int size);
  void MarkOnlyChildren4GC(uint32_t* bitmap, int size);
  void Mark4GenGC(uint32_t** bitmaps, int size);

  RValue* m_slots = nullptr;
  QJObjectBase* m_pNextObject = nullptr;
  QJObjectBase* m_pScope = nullptr;
  QJObjectBase* m_pPrototype = nullptr;
  void* m_pRegex = nullptr;       // pcre2_code*
  void* m_pRegexExtra = nullptr;  // pcre2_match_data*
  char const* m_pClassName = nullptr;
  TGetOwnPropertyFunc m_getOwnProperty = nullptr;
  TDeletePropertyFunc m_deleteProperty = nullptr;
  TDefineOwnPropertyFunc m_defineOwnProperty = nullptr;
  CSlotMap* m_slotMap = nullptr;
  uint32_t m_numSlots = 0;
  uint8_t m_flags = QJOBJ_FLAG_EXTENSIBLE;
  uint32_t m_capacity = 0;
  int32_t m_markCounter = 0;
  int32_t m_generation = 0;
  int32_t m_createCounter = 0;
  int32_t m_slotIndex = -1;
  int32_t m_kind = OBJECT_KIND_PLAIN;
  int32_t m_newSlotKind = VALUE_UNSET;

  static int32_t ms_currentCounter;
  static QJObjectBase* ms_pFreeList;

 protected:
  // Enters the object in g_slotObjects as a fresh generation-0 object (Alloc step 4 and 5).
  void Register();

 private:
  RValue* SlotCell(int slot);
  RValue* AddCell(char const* name);
  // Releases every slot-map value and hands its cell on (see FreeVars); the map is kept empty when small
  // and keepSmallMap is set, else freed.
  void ReleaseSlotMap(bool keepSmallMap, RValue** cellHead, RValue** cellTail, TValueRelease release);
  void ReleaseProperties(bool keepSmallMap, RValue** cellHead, RValue** cellTail, TValueRelease release);
};

// Off only while every object is freed at shutdown: "dispose" methods are then not called.
extern bool g_ShouldDispose;

// Removes a registered object from g_slotObjects (entry null, hint lowered, count decremented, index -1).
void UnregisterObject(QJObjectBase* obj);
// Called with each registered object as it leaves g_slotObjects, when set: the debugger forgets the ids it
// handed out for it.
extern void (*g_pObjectUnregisteredHook)(const QJObjectBase* obj);

// Frees every object (registered or pooled), empties the slot table and gives the value-cell pages back.
void FINALIZE_ScriptObjects();

static_assert(sizeof(CSlotMap::Element) == 16, "slot-map entry: cell pointer, key, hash");

// Makes a value an object value holding a new plain object / script reference with the instance-variable
// count as slot count and unset new-slot kind. Neither releases what the value held.
void QJSetInstance(RValue* value);
void QJSetScriptRef(RValue* value);
