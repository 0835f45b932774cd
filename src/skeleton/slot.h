#pragma once
// A posable slot: colour, current attachment (owned by a skin) and deform vertices.
#include "skeleton/bone.h"
#include "skeleton/color.h"
#include "skeleton/slot_data.h"

struct spAttachment;

struct spSlot {
  spSlotData* data;
  spBone* bone;
  spColor color;
  spColor* darkColor;
  spAttachment* attachment;
  int deformCapacity;
  int deformCount;
  float* deform;
  float attachmentTime;
};

spSlot* spSlot_create(spSlotData* data, spBone* bone);
void spSlot_dispose(spSlot* self);
// Changing the attachment restarts its time and drops the deform vertices; setting the current one again
// changes nothing.
void spSlot_setAttachment(spSlot* self, spAttachment* attachment);
void spSlot_setAttachmentTime(spSlot* self, float time);
float spSlot_getAttachmentTime(const spSlot* self);
void spSlot_setToSetupPose(spSlot* self);
