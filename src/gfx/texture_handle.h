#pragma once
// Texture handles: scripts and resources name a texture either by texture-table slot or by the address of a
// texture-page entry. A handle is resolved in one place: a slot in use is that slot, a value that is the
// start of a live page entry is that entry, anything else (a freed slot, a stray number, an address inside
// an entry) is no texture and is never dereferenced. Live entries are the data file's TPAG entries and every
// entry a sprite, background or font makes; each registers and unregisters its own. Main thread only.
#include <cstdint>

#include "gfx/texture_page.h"

struct TextureHandle {
  int slot = -1;                  // a slot in use, or -1
  QJTPageEntry* entry = nullptr;  // a live page entry, or null
  bool IsSlot() const { return slot >= 0; }
  bool IsEntry() const { return entry != nullptr; }
  bool IsNone() const { return slot < 0 && entry == nullptr; }
};

TextureHandle ResolveTextureHandle(int64_t value);
// The handle value of a page entry (its address).
inline int64_t TextureHandleOf(const QJTPageEntry* entry) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(entry));
}

// Registers an entry a resource made; every registration is undone by one unregistration, so an entry of
// the file that a resource also registers stays live when the resource lets it go.
void TPE_Register(QJTPageEntry* entry);
void TPE_Unregister(const QJTPageEntry* entry);
bool TPE_IsRegistered(const QJTPageEntry* entry);
// The data file's entries: replaces those of a previously loaded file (count 0 forgets them).
void TPE_SetLoadedEntries(QJTPageEntry* const* entries, int64_t count);

struct Texture;
// The back-end texture a handle names: a slot's texture, or the texture of an entry's page slot; null when
// the handle names no texture or the slot has none.
Texture* TextureOfHandle(int64_t value);
