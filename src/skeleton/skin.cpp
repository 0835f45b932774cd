/*
 * Builds and queries skins. Each added attachment becomes one entry pushed on the front of the
 * entry list and one node pushed on the front of its slot's bucket, so both run newest first.
 * Lookups by slot and name walk only that bucket, while lookups by position walk the whole entry
 * list. Disposal frees every entry with its attachment and name, then the bucket nodes, which only
 * point at entries.
 */
#include "skeleton/skin.h"

#include <cstring>

#include "skeleton/extension.h"
#include "skeleton/skeleton.h"

namespace {

// The cast to unsigned stops a negative index from giving a negative bucket. Example: slot 205
// goes to bucket 5, and slot -1 becomes 4294967295, which goes to bucket 95.
int BucketOf(int slotIndex) { return static_cast<int>(static_cast<unsigned>(slotIndex) % SP_SKIN_BUCKETS); }

}  // namespace

spSkin* spSkin_create(const char* name) {
  spSkin* self = SP_NEW(spSkin);
  self->name = _spStrDup(name);
  return self;
}

void spSkin_dispose(spSkin* self) {
  spSkinEntry* entry = self->entries;
  while (entry) {
    // The next pointer is saved first because the entry is freed before the walk moves on.
    spSkinEntry* next = entry->next;
    spAttachment_dispose(entry->attachment);
    SP_FREE(entry->name);
    SP_FREE(entry);
    entry = next;
  }
  for (spSkinBucketNode* node : self->buckets) {
    while (node) {
      spSkinBucketNode* next = node->next;
      SP_FREE(node);
      node = next;
    }
  }
  SP_FREE(self->name);
  SP_FREE(self);
}

void spSkin_addAttachment(spSkin* self, int slotIndex, const char* name, spAttachment* attachment) {
  spSkinEntry* entry = SP_NEW(spSkinEntry);
  entry->slotIndex = slotIndex;
  entry->name = _spStrDup(name);
  entry->attachment = attachment;
  entry->next = self->entries;
  self->entries = entry;

  spSkinBucketNode* node = SP_NEW(spSkinBucketNode);
  int bucket = BucketOf(slotIndex);
  node->entry = entry;
  node->next = self->buckets[bucket];
  self->buckets[bucket] = node;
}

spAttachment* spSkin_getAttachment(const spSkin* self, int slotIndex, const char* name) {
  for (const spSkinBucketNode* node = self->buckets[BucketOf(slotIndex)]; node; node = node->next) {
    if (node->entry->slotIndex == slotIndex && strcmp(node->entry->name, name) == 0) return node->entry->attachment;
  }
  return nullptr;
}

const char* spSkin_getAttachmentName(const spSkin* self, int slotIndex, int attachmentIndex) {
  int i = 0;
  for (const spSkinEntry* entry = self->entries; entry; entry = entry->next) {
    // attachmentIndex counts only this slot's entries, newest first, so index 0 is the most
    // recently added entry of the slot.
    if (entry->slotIndex != slotIndex) continue;
    if (i == attachmentIndex) return entry->name;
    ++i;
  }
  return nullptr;
}

void spSkin_attachAll(const spSkin* self, spSkeleton* skeleton, const spSkin* oldSkin) {
  for (const spSkinEntry* entry = oldSkin->entries; entry; entry = entry->next) {
    // Entries whose slot index lies outside the skeleton's slots are skipped.
    if (entry->slotIndex < 0 || entry->slotIndex >= skeleton->slotsCount) continue;
    spSlot* slot = skeleton->slots[entry->slotIndex];
    // Only slots still showing the old skin's own attachment are switched; a slot changed since
    // then keeps what it shows.
    if (slot->attachment != entry->attachment) continue;
    spAttachment* attachment = spSkin_getAttachment(self, entry->slotIndex, entry->name);
    if (attachment) spSlot_setAttachment(slot, attachment);
  }
}
