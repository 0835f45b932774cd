/*
 * Creates and disposes the three constraint setup records through one pair of templates. Creation
 * zero-fills the record and copies the name. Disposal frees the bones array, the name and the
 * record.
 */
#include "skeleton/constraint_data.h"

#include "skeleton/extension.h"

namespace {

template <typename Data>
Data* CreateNamed(const char* name) {
  Data* self = SP_NEW(Data);
  self->name = _spStrDup(name);
  return self;
}

template <typename Data>
void DisposeNamed(Data* self) {
  SP_FREE(self->bones);
  SP_FREE(self->name);
  SP_FREE(self);
}

}  // namespace

spIkConstraintData* spIkConstraintData_create(const char* name) {
  spIkConstraintData* self = CreateNamed<spIkConstraintData>(name);
  // IK data starts with bend direction 1 and full mix; the transform and path kinds keep every
  // field zero after creation.
  self->bendDirection = 1;
  self->mix = 1;
  return self;
}

void spIkConstraintData_dispose(spIkConstraintData* self) { DisposeNamed(self); }

spTransformConstraintData* spTransformConstraintData_create(const char* name) {
  return CreateNamed<spTransformConstraintData>(name);
}

void spTransformConstraintData_dispose(spTransformConstraintData* self) { DisposeNamed(self); }

spPathConstraintData* spPathConstraintData_create(const char* name) { return CreateNamed<spPathConstraintData>(name); }

void spPathConstraintData_dispose(spPathConstraintData* self) { DisposeNamed(self); }
