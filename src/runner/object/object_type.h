#pragma once
// Object types: the template of instances (name, sprite, mask, depth, flags, parent, physics settings), their
// event map with the handlers inherited from ancestors and the collision events expanded to descendants, their
// own and all-instances lists, and the object table g_ObjectHash (object index -> object type).
#include <cstdint>

#include "core/hash_map.h"
#include "core/hash_table.h"
#include "runner/instance/spread_pointer_key.h"

class CEvent;
class CInstance;
class CObjectTW;

// Object flags.
enum : uint32_t {
  OBJECT_FLAG_SOLID = 0x01,
  OBJECT_FLAG_VISIBLE = 0x02,
  OBJECT_FLAG_PERSISTENT = 0x04,
  OBJECT_FLAG_COLLISION_EVENT = 0x08,    // owner or other object of a collision handler
  OBJECT_FLAG_COLLISIONS = 0x10,         // instances may enter the collision tree
  OBJECT_FLAG_COLLISION_TRACKED = 0x20,  // instances belong in the collision tree
  OBJECT_FLAG_EXPANDED = 0x40,           // collision events already expanded to descendants
  OBJECT_FLAGS_FRESH = OBJECT_FLAG_VISIBLE | OBJECT_FLAG_COLLISIONS,
};
static_assert(OBJECT_FLAG_SOLID == 0x01 && OBJECT_FLAG_VISIBLE == 0x02 && OBJECT_FLAG_PERSISTENT == 0x04 &&
              OBJECT_FLAG_COLLISION_EVENT == 0x08 && OBJECT_FLAG_COLLISIONS == 0x10 &&
              OBJECT_FLAG_COLLISION_TRACKED == 0x20 && OBJECT_FLAG_EXPANDED == 0x40 && OBJECT_FLAGS_FRESH == 0x12);

// Parent indices at or above this name no object.
constexpr int OBJECT_PARENT_LIMIT = 100000;
// The event type of collisions: the event number is the other object's index.
constexpr int EVENT_COLLISION = 4;

// The key of an event map: (type << 32) | number.
inline unsigned long long EventKey(int type, int number) {
  return (static_cast<unsigned long long>(static_cast<uint32_t>(type)) << 32) | static_cast<uint32_t>(number);
}
inline int EventKeyType(unsigned long long key) { return static_cast<int>(key >> 32); }
inline int EventKeyNumber(unsigned long long key) { return static_cast<int>(static_cast<uint32_t>(key)); }

// A node of an instance list (the instance may be null).
struct CObjectInstanceNode {
  CObjectInstanceNode* m_pNext;
  CObjectInstanceNode* m_pPrev;
  CInstance* m_pObj;
  CObjectInstanceNode* m_pNextSame;  // the next node of the same list holding the same instance
};

// A doubly linked list of instances appended at the tail. An index from each instance to the first node holding
// it makes removal independent of the list's length; the nodes of one instance are chained in list order.
struct CObjectInstanceList {
  using Index = CHashMap<SpreadPointerKey, CObjectInstanceNode*, 3>;

  CObjectInstanceNode* m_pFirst = nullptr;
  CObjectInstanceNode* m_pLast = nullptr;
  int32_t m_Count = 0;
  Index* m_pIndex = nullptr;  // made by the first append

  CObjectInstanceList() = default;
  ~CObjectInstanceList() { Clear(); }
  CObjectInstanceList(const CObjectInstanceList&) = delete;
  CObjectInstanceList& operator=(const CObjectInstanceList&) = delete;

  void Append(CInstance* inst);
  // Unlinks and frees the first node holding the instance; false when there is none.
  bool Remove(CInstance* inst);
  void Clear();
};

using CObjectEventMap = CHashMap<unsigned long long, CEvent*, 3>;
using CObjectChildrenMap = CHashMap<int, CObjectTW*, 2>;

class CObjectTW {
 public:
  // A cleared object type with this index (and a copy of `name` when given); not entered in g_ObjectHash.
  explicit CObjectTW(int index, const char* name = nullptr);
  ~CObjectTW();
  CObjectTW(const CObjectTW&) = delete;
  CObjectTW& operator=(const CObjectTW&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Back to a fresh object: frees the name and the events it owns, empties both maps and instance lists,
  // flags 0x12, sprite -1, depth 0, no parent, mask -1, no physics.
  void Clear();
  void SetName(const char* name);

  // The event under the key only when this object owns it.
  CEvent* GetEventDirect(int type, int number);
  // The event under the key, own or inherited.
  CEvent* GetEventRecursive(int type, int number);
  bool HasEventRecursive(int type, int number) { return GetEventRecursive(type, number) != nullptr; }
  // Inserts or replaces a handler; the object does not take ownership unless the event's owner is this index.
  void SetEvent(int type, int number, CEvent* event);

  // Whether the index is this object's parent, grandparent and so on (not the object itself).
  bool IsDecendentOf(int index) const;

  // The instance joins the own list and the all-instances lists of this object and every ancestor.
  void AddInstance(CInstance* inst);
  void RemoveInstance(CInstance* inst);
  void ClearInstanceInfo();

  // Copies the ancestors' handlers for keys this object lacks (the nearest ancestor wins).
  void CopyParentEvents();
  // Removes every handler this object does not own (inherited and expanded ones).
  void ClearParentEvents();
  // Makes each collision handler with an object that has children also serve the children's descendants.
  void ExpandCollisionEvents();
  // Sets 0x20 on this object and its descendants, stopping at objects with 0x08 or 0x20.
  void SetInCollisionRecursive();

  char* m_pName = nullptr;
  CObjectTW* m_pParent = nullptr;
  CObjectChildrenMap m_childrenMap;
  CObjectEventMap m_eventsMap;
  float* m_pPhysicsShapePoints = nullptr;  // (x, y) pairs, m_physicsShapePointCount of them
  bool m_physicsObject = false;
  bool m_physicsSensor = false;
  bool m_physicsAwake = false;
  bool m_physicsKinematic = false;
  int32_t m_physicsShape = 0;  // 0 circle, 1 and 2 polygon, other values no shape
  int32_t m_physicsGroup = 0;
  float m_physicsDensity = 0.0f;
  float m_physicsRestitution = 0.0f;
  float m_physicsLinearDamping = 0.0f;
  float m_physicsAngularDamping = 0.0f;
  float m_physicsFriction = 0.0f;
  int32_t m_physicsShapePointCount = 0;
  CObjectInstanceList m_Instances;           // instances whose object is exactly this one
  CObjectInstanceList m_InstancesRecursive;  // instances of this object and of all its descendants
  uint32_t m_Flags = OBJECT_FLAGS_FRESH;
  int32_t m_spriteindex = -1;
  int32_t m_depth = 0;
  int32_t m_parent = -1;
  int32_t m_maskindex = -1;
  int32_t m_ID;
};

// Object index -> object type (512 buckets: walking it is ascending index up to 512 objects).
extern Hash<CObjectTW> g_ObjectHash;
// Number of object indices: the count of the objects chunk plus one per Object_Add.
extern int g_ObjectNumber;

bool Object_Exists(int index);
// The object's name, or "<undefined>".
const char* Object_Name(int index);
// The first object in table order whose name equals the text exactly, or -1.
int Object_Find(const char* name);
// A new empty object with index g_ObjectNumber named "__newobject<index>"; returns the index.
int Object_Add();
// Enters an object type under its index (g_ObjectNumber grows to cover it).
void Object_Insert(CObjectTW* object);
// Removes the object from the table and destroys it: its instances are left without object, descendants lose
// their link to it and inherit again from the rest of their chains, other maps drop the handlers it owned,
// and the per-event lists and collision pairs are rebuilt. False when there was none.
bool Object_Delete(int index);
// Empties both instance lists of every object.
void Object_ClearAllInstanceInfo();
// Destroys every object and the table; g_ObjectNumber 0.
void FINALIZE_Object_Main();
void FINALIZE_Object_Class();
