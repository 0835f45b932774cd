/*
 * Creates and poses slots. Creation sets white colours, with a dark colour only when the setup
 * data has one, then applies the setup pose. The setup pose copies the setup colours and looks up
 * the setup attachment by name through the slot's skeleton. Attachment time is stored as the
 * skeleton time at which the attachment was set, and the getter and setter convert between that
 * moment and an elapsed time.
 */
#include "skeleton/slot.h"

#include "skeleton/extension.h"
#include "skeleton/skeleton.h"

spSlot* spSlot_create(spSlotData* data, spBone* bone) {
  spSlot* self = SP_NEW(spSlot);
  self->data = data;
  self->bone = bone;
  spColor_setFromFloats(&self->color, 1, 1, 1, 1);
  if (data->darkColor) {
    self->darkColor = spColor_create();
    spColor_setFromFloats(self->darkColor, 1, 1, 1, 1);
  }
  spSlot_setToSetupPose(self);
  return self;
}

void spSlot_dispose(spSlot* self) {
  SP_FREE(self->deform);
  spColor_dispose(self->darkColor);
  SP_FREE(self);
}

void spSlot_setAttachment(spSlot* self, spAttachment* attachment) {
  if (attachment == self->attachment) return;
  self->attachment = attachment;
  // Example: set at skeleton time 5, the getter reports 2 at skeleton time 7.
  self->attachmentTime = self->bone->skeleton->time;
  self->deformCount = 0;
}

void spSlot_setAttachmentTime(spSlot* self, float time) { self->attachmentTime = self->bone->skeleton->time - time; }

float spSlot_getAttachmentTime(const spSlot* self) { return self->bone->skeleton->time - self->attachmentTime; }

void spSlot_setToSetupPose(spSlot* self) {
  spColor_setFromColor(&self->color, &self->data->color);
  if (self->darkColor) spColor_setFromColor(self->darkColor, self->data->darkColor);
  if (!self->data->attachmentName) {
    spSlot_setAttachment(self, nullptr);
    return;
  }
  // The attachment is cleared first so the set below always counts as a change. That restarts the
  // time and drops the deform even when the same attachment is found again.
  self->attachment = nullptr;
  spSlot_setAttachment(self, spSkeleton_getAttachmentForSlotIndex(self->bone->skeleton, self->data->index,
                                                                  self->data->attachmentName));
}
