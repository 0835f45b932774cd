#pragma once
// Instance activation and deactivation: by object, all at once, or by a rectangle of the room. A change hits
// the instance's deactivated flag at once and queues the instance; UpdateActiveLists moves it between the
// room's active and deactivated lists after the current pass. The walks below look at the queue, so an
// instance changed earlier in the step is seen in its new state.
#include <cstdint>

#include "code/function_table.h"
#include "core/rvalue.h"

class CInstance;

MX_BUILTIN(F_InstanceDeactivateAll);
MX_BUILTIN(F_InstanceDeactivateObject);
MX_BUILTIN(F_InstanceDeactivateRegion);
MX_BUILTIN(F_InstanceDeactivateRegionSpecial);
MX_BUILTIN(F_InstanceActivateAll);
MX_BUILTIN(F_InstanceActivateObject);
MX_BUILTIN(F_InstanceActivateRegion);

// instance_activate_object: -3 everything, -1 / -2 the caller / other, an object index its deactivated
// instances (descendants too), an instance id that instance; other negative values nothing.
void QJZSL_instance_activate_object(CInstance* self, CInstance* other, int obj);
// The activation queue holds a live instance of obj (its object or an ancestor of it).
bool QJZSL_instance_waiting_for_activation(int obj);

// A growable array of instances: room for 32 at first, doubled when full.
struct InstanceArray {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  void Push(CInstance* inst);
};

// Called for each instance a walk visits; it may change that instance's state.
using InstanceWalk = void (*)(CInstance* inst);
// The live instances of the current room: its active list, then (while the activation queue is not empty)
// the live instances still on its deactivated list. Without a walk, the cached array (rebuilt first when
// marked dirty); with one, the walk is called for each and the array is rebuilt with those visited.
const InstanceArray& GetActiveList(InstanceWalk walk);
// The deactivated instances: (while the queue is not empty) those still on the room's active list, then
// those on its deactivated list; destroyed instances are left out.
const InstanceArray& GetDeactiveList(InstanceWalk walk);

// The objects and instances named by a value: the entries of an array's first row (as reals). Any other
// value makes an unset set, which matches nothing. The set holds a counted reference to the array.
class CObjectSet {
 public:
  explicit CObjectSet(const RValue* value);
  ~CObjectSet();
  CObjectSet(const CObjectSet&) = delete;
  CObjectSet& operator=(const CObjectSet&) = delete;

  bool IsSet() const;
  // A member equals the instance's object index or id, or names an existing object the instance's object
  // descends from; members are tried in array order.
  bool Contains(const CInstance* inst) const;

 private:
  RValue m_array;
};
