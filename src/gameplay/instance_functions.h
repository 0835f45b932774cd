#pragma once
// The instance built-ins: create (at the object's depth, at a depth, on a layer), copy, destroy, exist,
// count, find, nearest and furthest, change, set the sprite and read the active list by position. Instance
// results are ids (reals): -1 when instance_create or instance_create_depth made nothing, otherwise -4
// (noone) for none. With the script object model managing instances (g_fJSGarbageCollection) the create
// built-ins and instance_find give the instance itself as an object value, a null object for none.
#include "code/function_table.h"

struct QJRValue;

MX_BUILTIN(F_InstanceCreate);
MX_BUILTIN(F_InstanceCreateDepth);
MX_BUILTIN(F_InstanceCreateLayer);
MX_BUILTIN(F_InstanceCopy);
MX_BUILTIN(F_InstanceDestroy);
MX_BUILTIN(F_InstanceExists);
MX_BUILTIN(F_InstanceNumber);
MX_BUILTIN(F_InstanceFind);
MX_BUILTIN(F_InstanceNearest);
MX_BUILTIN(F_InstanceFurthest);
MX_BUILTIN(F_InstanceChange);
MX_BUILTIN(F_InstanceSprite);
MX_BUILTIN(F_InstanceIdGet);

// Entries of compiled scripts. instance_create's id, -1 when nothing was made.
int QJZSL_instance_create(float x, float y, int obj);
// instance_destroy with the same argument rules: none destroys self with its Destroy event, one names the
// target, a second says whether the Destroy event runs.
void QJZSL_instance_destroy(CInstance* self, CInstance* other, int argc, QJRValue** args);
bool QJZSL_instance_exists(CInstance* self, CInstance* other, int obj);
int QJZSL_instance_number(CInstance* self, CInstance* other, int obj);
void QJZSL_instance_change(CInstance* self, int obj, bool performEvents);
