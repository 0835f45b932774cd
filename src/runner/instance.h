#pragma once
// CInstance: an instance of an object type in a room, a script object of kind 1 whose instance variables
// live in a slot array.
#include <cstdint>

#include "core/hash_table.h"
#include "script/handled_instances.h"
#include "script/object_base.h"

class CObjectTW;

// m_InstFlags bits: an instance with neither is active.
enum : uint32_t {
  INSTANCE_FLAG_MARKED = 0x1,       // marked for removal
  INSTANCE_FLAG_DEACTIVATED = 0x2,
};

class CInstance : public QJObjectBase {
 public:
  // An instance with the given id and object index at (x, y), its slot array sized by the instance-variable
  // count with every slot unset. It is not registered anywhere.
  CInstance(float x, float y, int id, int objectIndex, bool flag);
  ~CInstance() override;

  CObjectTW* m_pObject = nullptr;
  uint32_t m_InstFlags = 0;
  int32_t i_id = 0;
  int32_t i_objectindex = -1;
  float i_x = 0.0f;
  float i_y = 0.0f;
  CInstance* m_pNext = nullptr;  // links in the room's active or deactivated list
  CInstance* m_pPrev = nullptr;
  CHandledInstanceLink m_handledLink;

  bool IsMarked() const { return (m_InstFlags & INSTANCE_FLAG_MARKED) != 0; }
  bool IsDeactivated() const { return (m_InstFlags & INSTANCE_FLAG_DEACTIVATED) != 0; }
  bool IsActive() const { return (m_InstFlags & (INSTANCE_FLAG_MARKED | INSTANCE_FLAG_DEACTIVATED)) == 0; }

  // Instance id (100000 and above) -> instance; 512 buckets.
  static Hash<CInstance> ms_ID2Instance;
};

// Deletes every instance held by the id map and frees the map's nodes.
void FINALIZE_Instance_Class();
