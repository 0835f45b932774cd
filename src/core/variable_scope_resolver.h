#pragma once
// How the variable system and the with-blocks reach instances from a target code: VARIABLE_TARGET_ALL, an
// object index (0..99999), an instance id (100000 and up), or a with-block's target seen from self and other.
// One resolver answers both: the with-blocks' name for it is g_VMInstanceSource (code/vm_instance_source.h).
// Instances,
// objects and rooms belong to the floors above, so their owner registers the answers
// (runner/hooks/variable_scope_provision.cpp, with the definition of the object table). Unregistered, no target
// reaches an instance, no object has a name and no script object is an instance, so the variable system and
// its tests run without the runner.
class CInstance;
class QJObjectBase;

// Visits one instance (as its script object); answering true stops the walk.
using VariableVisitInstance = bool (*)(QJObjectBase* inst, void* context);
// Visits one instance of a with-block's gathering (every one is visited).
using VMVisitInstance = void (*)(CInstance* inst, void* context);

struct VariableScopeResolver {
  // The instance a read of the target reaches, or null: VARIABLE_TARGET_ALL the first active instance of the
  // running room; an instance id that instance unless it is marked for removal (a deactivated one is
  // found); any other target null.
  QJObjectBase* (*first)(int target);
  // The first active instance of an object: from its own list, then from the instances whose object
  // changes this step, then from those being activated or deactivated (in the two queues an instance of a
  // descendant object counts when withAncestors); null when none.
  QJObjectBase* (*firstOfObject)(int objectIndex, bool withAncestors);
  // Visits every instance a write of the target reaches until a visit answers true, and answers how many
  // were visited: VARIABLE_TARGET_ALL the running room's active instances; an instance id the one instance
  // first finds; any other target, as an object index, the active instances of firstOfObject's lists, in
  // that order (the activation queue only when activationQueue).
  int (*each)(int target, bool withAncestors, bool activationQueue, VariableVisitInstance visit, void* context);
  // Visits the active instances a with-block over the target reaches from self and other (self, other,
  // all, an object index with its descendants, an instance id) until a visit answers true; whether one did.
  bool (*anyInScope)(int target, CInstance* self, CInstance* other, VariableVisitInstance visit, void* context);
  // The instance with an id whatever its flags; null for a negative id or none.
  QJObjectBase* (*byId)(int id);
  // The name of the object with an index, or null when there is none or it has no name.
  const char* (*objectName)(int objectIndex);
  // The object index of an instance, -1 for any other script object (or null).
  int (*objectIndexOf)(QJObjectBase* obj);
  // The id of an instance into *id; false (and *id untouched) for any other script object (or null).
  bool (*instanceIdOf)(QJObjectBase* obj, int* id);

  // The with-blocks' gatherings, which visit instances whatever their flags (chosenNever filters them):
  // every instance of the running room's list, in order.
  void (*forEachActive)(VMVisitInstance visit, void* context);
  // Every instance of an object and of its descendants (the object's recursive list); false when no object
  // has the index.
  bool (*forEachOfObject)(int objectIndex, VMVisitInstance visit, void* context);
  // The instances whose object changes this step, and those being activated or deactivated.
  void (*forEachChanging)(VMVisitInstance visit, void* context);
  void (*forEachActivating)(VMVisitInstance visit, void* context);
  // Deactivated or being destroyed: never chosen by a with-block.
  bool (*chosenNever)(CInstance* inst);
};

// The registered answers (every member set: unregistered ones keep the defaults above).
extern VariableScopeResolver g_VariableScope;

// Replaces the answers; a null member keeps (or restores) the default.
void Variable_RegisterScopeResolver(const VariableScopeResolver& resolver);
// Back to the defaults (nothing reaches an instance).
void Variable_ResetScopeResolver();
