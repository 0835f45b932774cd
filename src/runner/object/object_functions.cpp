/*
 * Implements the object_* built-ins over g_ObjectHash, each taking the object index as its first
 * argument. Getters write a real result through SetReal, with a fallback value when the index
 * names no object. Setters change the object's fields or flags and leave the result alone. A
 * successful parent change, or an event clear that finds a handler, rebuilds the per-event lists
 * through Create_Object_Lists. The rows at the end bind each name to its handler and argument
 * count; object_name and object_get_name share a handler.
 */
#include "runner/object/object_functions.h"

#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"

namespace {
// Null when the i-th argument, read as an integer, names no object.
CObjectTW* ObjectArg(RValue* args, int i) { return g_ObjectHash.Find(QJGetInt32(args, i)); }

void SetReal(RValue& result, double value) {
  // The old value is freed first, so a string held in the result is released before it is
  // overwritten.
  FREE_RValue(&result);
  result.kind = VALUE_REAL;
  result.flags = 0;
  result.val = value;
}

// A getter of one object field, with the value for a missing object.
template <typename Read>
void Get(RValue& result, RValue* args, double missing, Read read) {
  CObjectTW* object = ObjectArg(args, 0);
  // read runs only for a found object. For example, object_get_sprite of a missing index gives -1
  // and object_get_solid gives 0.
  SetReal(result, object != nullptr ? static_cast<double>(read(object)) : missing);
}

// A setter of one object field; a missing object changes nothing. The result is left as it was.
template <typename Write>
void Set(RValue* args, Write write) {
  if (CObjectTW* object = ObjectArg(args, 0)) write(object);
}

void SetFlag(CObjectTW* object, uint32_t flag, bool on) {
  if (on) object->m_Flags |= flag; else object->m_Flags &= ~flag;
}

// Every handler has the built-ins' shared signature; these handlers ignore self, other and argc.
#define MX_OBJECT_FUNCTION(Name) void Name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

MX_OBJECT_FUNCTION(F_ObjectExists) {
  (void)self, (void)other, (void)argc;
  SetReal(result, ObjectArg(args, 0) != nullptr ? 1.0 : 0.0);
}
MX_OBJECT_FUNCTION(F_ObjectGetName) {
  (void)self, (void)other, (void)argc;
  FREE_RValue(&result);
  result.kind = VALUE_UNDEFINED;
  // Object_Name takes the raw index, so what a missing object yields is up to Object_Name.
  QJCreateString(&result, Object_Name(QJGetInt32(args, 0)));
}
MX_OBJECT_FUNCTION(F_ObjectGetSprite) {
  (void)self, (void)other, (void)argc;
  Get(result, args, -1, [](CObjectTW* o) { return o->m_spriteindex; });
}
MX_OBJECT_FUNCTION(F_ObjectGetSolid) {
  (void)self, (void)other, (void)argc;
  Get(result, args, 0, [](CObjectTW* o) { return (o->m_Flags & OBJECT_FLAG_SOLID) != 0 ? 1 : 0; });
}
MX_OBJECT_FUNCTION(F_ObjectGetVisible) {
  (void)self, (void)other, (void)argc;
  Get(result, args, 0, [](CObjectTW* o) { return (o->m_Flags & OBJECT_FLAG_VISIBLE) != 0 ? 1 : 0; });
}
MX_OBJECT_FUNCTION(F_ObjectGetDepth) {
  (void)self, (void)other, (void)argc;
  Get(result, args, -1, [](CObjectTW* o) { return o->m_depth; });
}
MX_OBJECT_FUNCTION(F_ObjectSetDepth) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { o->m_depth = QJGetInt32(args, 1); });
}
MX_OBJECT_FUNCTION(F_ObjectGetPersistent) {
  (void)self, (void)other, (void)argc;
  Get(result, args, 0, [](CObjectTW* o) { return (o->m_Flags & OBJECT_FLAG_PERSISTENT) != 0 ? 1 : 0; });
}
MX_OBJECT_FUNCTION(F_ObjectGetMask) {
  (void)self, (void)other, (void)argc;
  Get(result, args, -1, [](CObjectTW* o) { return o->m_maskindex; });
}
MX_OBJECT_FUNCTION(F_ObjectGetParent) {
  (void)self, (void)other, (void)argc;
  Get(result, args, -1, [](CObjectTW* o) { return o->m_parent; });
}
MX_OBJECT_FUNCTION(F_ObjectGetPhysics) {
  (void)self, (void)other, (void)argc;
  Get(result, args, 0, [](CObjectTW* o) { return o->m_physicsObject ? 1 : 0; });
}
MX_OBJECT_FUNCTION(F_ObjectIsAncestor) {
  (void)self, (void)other, (void)argc;
  const int ancestor = QJGetInt32(args, 1);
  // The ancestor index is read before the lookup; a missing object gives 0.
  Get(result, args, 0, [&](CObjectTW* o) { return o->IsDecendentOf(ancestor) ? 1 : 0; });
}
MX_OBJECT_FUNCTION(F_ObjectSetSprite) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { o->m_spriteindex = QJGetInt32(args, 1); });
}
MX_OBJECT_FUNCTION(F_ObjectSetSolid) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { SetFlag(o, OBJECT_FLAG_SOLID, QJGetBool(args, 1)); });
}
MX_OBJECT_FUNCTION(F_ObjectSetVisible) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { SetFlag(o, OBJECT_FLAG_VISIBLE, QJGetBool(args, 1)); });
}
MX_OBJECT_FUNCTION(F_ObjectSetPersistent) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { SetFlag(o, OBJECT_FLAG_PERSISTENT, QJGetBool(args, 1)); });
}
MX_OBJECT_FUNCTION(F_ObjectSetMask) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { o->m_maskindex = QJGetInt32(args, 1); });
}
MX_OBJECT_FUNCTION(F_ObjectSetCollisions) {
  (void)result, (void)self, (void)other, (void)argc;
  Set(args, [&](CObjectTW* o) { SetFlag(o, OBJECT_FLAG_COLLISIONS, QJGetBool(args, 1)); });
}

// The new parent is refused when missing or when it descends from the object; inheritance is restored from
// whatever parent chain the object then has, before the per-event lists are rebuilt so they list the
// inherited handlers at once.
MX_OBJECT_FUNCTION(F_ObjectSetParent) {
  (void)result, (void)self, (void)other, (void)argc;
  const int index = QJGetInt32(args, 0), parent = QJGetInt32(args, 1);
  CObjectTW* object = g_ObjectHash.Find(index);
  // Naming the object as its own parent, or a missing object, returns before anything is cleared,
  // without an error.
  if (index == parent || object == nullptr) return;
  // Inherited handlers are cleared first. Every branch below, refusals included, then copies again
  // from whatever m_parent is left, so a refused parent keeps the old parent's handlers.
  object->ClearParentEvents();
  bool rebuild = false;
  if (parent < 0) {
    object->m_parent = -1;
    object->m_pParent = nullptr;
  } else if (CObjectTW* record = g_ObjectHash.Find(parent); record == nullptr) {
    Error_Show_Action("Setting a non-existing parent.", false);
  } else if (record->IsDecendentOf(index)) {
    Error_Show_Action("Creating a cycle in the parent relation.", false);
  } else {
    object->m_parent = parent;
    // Above this index m_parent changes but m_pParent keeps its previous value.
    if (parent <= 999999) object->m_pParent = record;
    rebuild = true;
  }
  object->CopyParentEvents();
  // Only a newly set parent rebuilds the lists; clearing the parent with a negative index does
  // not.
  if (rebuild) Create_Object_Lists();
}

MX_OBJECT_FUNCTION(F_ObjectAdd) {
  (void)self, (void)other, (void)argc, (void)args;
  SetReal(result, Object_Add());
}
MX_OBJECT_FUNCTION(F_ObjectDelete) {
  (void)self, (void)other, (void)argc;
  // 1 when Object_Delete succeeds; otherwise an error is shown and the result is 0.
  if (Object_Delete(QJGetInt32(args, 0))) {
    SetReal(result, 1);
    return;
  }
  Error_Show_Action("Trying to delete non-existing object.", false);
  SetReal(result, 0);
}
// The handler stays in place and keeps running; only the per-event lists are rebuilt.
MX_OBJECT_FUNCTION(F_ObjectEventClear) {
  (void)result, (void)self, (void)other, (void)argc;
  CObjectTW* object = ObjectArg(args, 0);
  // GetEventDirect looks only at the object's own handler; nothing is removed here.
  if (object != nullptr && object->GetEventDirect(QJGetInt32(args, 1), QJGetInt32(args, 2)) != nullptr)
    Create_Object_Lists();
}
MX_OBJECT_FUNCTION(F_ObjectEventAdd) {
  (void)result, (void)self, (void)other, (void)argc, (void)args;
  dbg_csol->Output("object_event_add :: deprecated function\n");
}

}  // namespace

// Each row gives the name, handler and argument count, plus a condition. kOldGeneration limits the
// depth pair; the rest are always registered.
const ConditionalRegistration g_ObjectFunctionRows[OBJECT_FUNCTION_COUNT] = {
    {{"object_name", F_ObjectGetName, 1, false}, kAlways},
    {{"object_exists", F_ObjectExists, 1, false}, kAlways},
    {{"object_get_name", F_ObjectGetName, 1, false}, kAlways},
    {{"object_get_sprite", F_ObjectGetSprite, 1, false}, kAlways},
    {{"object_get_solid", F_ObjectGetSolid, 1, false}, kAlways},
    {{"object_get_visible", F_ObjectGetVisible, 1, false}, kAlways},
    {{"object_get_depth", F_ObjectGetDepth, 1, false}, kOldGeneration},
    {{"object_set_depth", F_ObjectSetDepth, 2, true}, kOldGeneration},
    {{"object_get_persistent", F_ObjectGetPersistent, 1, false}, kAlways},
    {{"object_get_mask", F_ObjectGetMask, 1, false}, kAlways},
    {{"object_get_parent", F_ObjectGetParent, 1, false}, kAlways},
    {{"object_get_physics", F_ObjectGetPhysics, 1, false}, kAlways},
    {{"object_is_ancestor", F_ObjectIsAncestor, 2, false}, kAlways},
    {{"object_set_sprite", F_ObjectSetSprite, 2, true}, kAlways},
    {{"object_set_solid", F_ObjectSetSolid, 2, true}, kAlways},
    {{"object_set_visible", F_ObjectSetVisible, 2, true}, kAlways},
    {{"object_set_persistent", F_ObjectSetPersistent, 2, true}, kAlways},
    {{"object_set_mask", F_ObjectSetMask, 2, true}, kAlways},
    {{"object_set_parent", F_ObjectSetParent, 2, true}, kAlways},
    {{"object_set_collisions", F_ObjectSetCollisions, 2, true}, kAlways},
    {{"object_add", F_ObjectAdd, 0, true}, kAlways},
    {{"object_delete", F_ObjectDelete, 1, true}, kAlways},
    {{"object_event_clear", F_ObjectEventClear, 3, true}, kAlways},
    {{"object_event_add", F_ObjectEventAdd, 4, true}, kAlways},
};
