#pragma once
// Setup values of one slot: its bone, setup attachment name, colours and blend mode.
#include "skeleton/bone_data.h"
#include "skeleton/color.h"

enum spBlendMode { SP_BLEND_MODE_NORMAL = 0, SP_BLEND_MODE_ADDITIVE, SP_BLEND_MODE_MULTIPLY, SP_BLEND_MODE_SCREEN };

struct spSlotData {
  int index;
  char* name;
  spBoneData* boneData;
  char* attachmentName;
  spColor color;
  spColor* darkColor;
  spBlendMode blendMode;
};

spSlotData* spSlotData_create(int index, const char* name, spBoneData* boneData);
void spSlotData_dispose(spSlotData* self);
// Frees the old name and copies the new one (none clears it).
void spSlotData_setAttachmentName(spSlotData* self, const char* attachmentName);
