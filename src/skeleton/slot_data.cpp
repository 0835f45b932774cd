/*
 * Creates slot setup data with a copied name and a white colour, frees it together with its owned
 * name, attachment name and dark colour, and replaces the attachment name with a fresh copy.
 */
#include "skeleton/slot_data.h"

#include "skeleton/extension.h"

spSlotData* spSlotData_create(int index, const char* name, spBoneData* boneData) {
  spSlotData* self = SP_NEW(spSlotData);
  self->index = index;
  self->name = _spStrDup(name);
  self->boneData = boneData;
  spColor_setFromFloats(&self->color, 1, 1, 1, 1);
  return self;
}

void spSlotData_dispose(spSlotData* self) {
  SP_FREE(self->name);
  SP_FREE(self->attachmentName);
  spColor_dispose(self->darkColor);
  SP_FREE(self);
}

void spSlotData_setAttachmentName(spSlotData* self, const char* attachmentName) {
  // The old name is freed before the copy is stored, so the slot data owns exactly one name.
  SP_FREE(self->attachmentName);
  self->attachmentName = _spStrDup(attachmentName);
}
