/*
 * Resolves handle values to a slot in use or a live page entry. Live counts registrations in a
 * multiset, so an entry stays live until each registration is undone; Loaded remembers the data
 * file's entries so that loading another file removes one count for each of them.
 */
#include "gfx/texture_handle.h"

#include <unordered_set>
#include <vector>

#include "gfx/texture_table.h"

namespace {
// How often each live entry is registered (the file's set counts once, a resource's entry once more).
std::unordered_multiset<const QJTPageEntry*>& Live() {
  static std::unordered_multiset<const QJTPageEntry*> live;
  return live;
}
std::vector<const QJTPageEntry*>& Loaded() {
  static std::vector<const QJTPageEntry*> loaded;
  return loaded;
}
}  // namespace

TextureHandle ResolveTextureHandle(int64_t value) {
  TextureHandle handle;
  // Slots are tried first, so a value that is both a slot in use and a live entry's address
  // resolves as the slot.
  if (value >= 0 && value <= INT32_MAX && GR_Texture_Exists(static_cast<int>(value))) {
    handle.slot = static_cast<int>(value);
    return handle;
  }
  const auto* entry = reinterpret_cast<const QJTPageEntry*>(static_cast<intptr_t>(value));
  // Only the address is compared against the set, so a stray value is never dereferenced.
  if (value != 0 && Live().count(entry) != 0) handle.entry = const_cast<QJTPageEntry*>(entry);
  return handle;
}

void TPE_Register(QJTPageEntry* entry) {
  if (entry != nullptr) Live().insert(entry);
}

void TPE_Unregister(const QJTPageEntry* entry) {
  auto it = Live().find(entry);
  // Erasing through the iterator drops one registration; erase(entry) would drop every count of
  // that entry.
  if (it != Live().end()) Live().erase(it);
}

bool TPE_IsRegistered(const QJTPageEntry* entry) { return entry != nullptr && Live().count(entry) != 0; }

void TPE_SetLoadedEntries(QJTPageEntry* const* entries, int64_t count) {
  // One count per old entry is removed, so an entry a resource also registered stays live.
  for (const QJTPageEntry* e : Loaded()) {
    auto it = Live().find(e);
    if (it != Live().end()) Live().erase(it);
  }
  Loaded().clear();
  for (int64_t i = 0; i < count; ++i) {
    if (entries[i] == nullptr) continue;
    Loaded().push_back(entries[i]);
    Live().insert(entries[i]);
  }
}

Texture* TextureOfHandle(int64_t value) {
  const TextureHandle handle = ResolveTextureHandle(value);
  const int slot = handle.IsSlot() ? handle.slot : handle.IsEntry() ? handle.entry->tp : -1;
  if (!GR_Texture_Exists(slot)) return nullptr;
  return GR_Texture_Get_Surface(slot);
}
