#pragma once
// A named set of attachments keyed by slot index and name. Entries are kept newest first, in a list and in
// 100 buckets by slot index; a later entry of the same slot and name shadows an earlier one, and the skin
// owns both.
#include "skeleton/attachment.h"

struct spSkeleton;

struct spSkinEntry {
  int slotIndex;
  char* name;
  spAttachment* attachment;
  spSkinEntry* next;
};

struct spSkinBucketNode {
  spSkinEntry* entry;
  spSkinBucketNode* next;
};

inline constexpr int SP_SKIN_BUCKETS = 100;

struct spSkin {
  char* name;
  spSkinEntry* entries;
  spSkinBucketNode* buckets[SP_SKIN_BUCKETS];
};

spSkin* spSkin_create(const char* name);
void spSkin_dispose(spSkin* self);
void spSkin_addAttachment(spSkin* self, int slotIndex, const char* name, spAttachment* attachment);
spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name);
// The name of the n-th entry (newest first) of that slot, or none.
const char* spSkin_getAttachmentName(const spSkin* self, int slotIndex, int attachmentIndex);
// Moves every skeleton slot that shows an attachment of oldSkin to this skin's attachment of the same slot
// and name, when this skin has one.
void spSkin_attachAll(const spSkin* self, spSkeleton* skeleton, const spSkin* oldSkin);
