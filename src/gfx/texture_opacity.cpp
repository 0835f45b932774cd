#include "gfx/texture_opacity.h"

#include <climits>
#include <unordered_map>
#include <vector>

#include "core/memory_manager.h"
#include "gfx/image_png_read.h"
#include "gfx/texture.h"
#include "gfx/texture_page.h"
#include "gfx/texture_payload.h"

namespace {

// Inset of the core from the opaque texels: a linear sample reads the texels within one texel of its point,
// and the half texel more absorbs the rounding of interpolated coordinates.
constexpr float kInset = 1.5f;
// A core narrower than this (in texels, after the inset) covers too little to be worth keeping.
constexpr float kSmallestCore = 2.0f;

// Which texels of a page are fully opaque, read once from its encoded payload (empty when unreadable).
struct PageOpacity {
  int width = 0, height = 0;
  std::vector<uint8_t> opaque;
};

struct CachedCore {
  const Texture* page;
  int16_t x, y, w, h;
  bool found;
  EntryCore core;
};

std::unordered_map<const Texture*, PageOpacity> g_pages;
std::unordered_map<const QJTPageEntry*, CachedCore> g_cores;

const PageOpacity& OpacityOf(const Texture* page) {
  auto found = g_pages.find(page);
  if (found != g_pages.end()) return found->second;
  PageOpacity& p = g_pages[page];
  if (page->sourceSize > static_cast<uint32_t>(INT_MAX) ||
      ReadTexturePayload(page->source, page->sourceSize).kind != TexturePayloadKind::Png)
    return p;
  int width = 0, height = 0;
  unsigned char* rgba = ReadPNGFile(page->source, static_cast<int>(page->sourceSize), &width, &height, false);
  if (rgba == nullptr) return p;
  // The texture must hold these very pixels (a page reduced by the texture scale does not).
  if (width == page->width && height == page->height && width > 0 && height > 0) {
    p.width = width;
    p.height = height;
    p.opaque.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < p.opaque.size(); ++i) p.opaque[i] = rgba[i * 4 + 3] == 255 ? 1 : 0;
  }
  MemoryManager::Free(rgba);
  return p;
}

// The largest all-opaque rectangle of the entry's texels (row by row, the largest rectangle under the
// histogram of opaque runs ending at that row), inset; false when too small.
bool LargestOpaqueRectangle(const PageOpacity& p, const QJTPageEntry* e, EntryCore& core) {
  const int w = e->w, h = e->h;
  std::vector<int> run(static_cast<size_t>(w) + 1, 0), stack;
  int bestArea = 0, bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  for (int j = 0; j < h; ++j) {
    const uint8_t* row = p.opaque.data() + static_cast<size_t>(e->y + j) * static_cast<size_t>(p.width) + e->x;
    for (int i = 0; i < w; ++i) run[static_cast<size_t>(i)] = row[i] != 0 ? run[static_cast<size_t>(i)] + 1 : 0;
    stack.clear();
    for (int i = 0; i <= w; ++i) {  // run[w] stays 0 and empties the stack
      while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= run[static_cast<size_t>(i)]) {
        const int height = run[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (height * (i - left) > bestArea) {
          bestArea = height * (i - left);
          bx0 = left, bx1 = i, by0 = j + 1 - height, by1 = j + 1;
        }
      }
      stack.push_back(i);
    }
  }
  const float l = bx0 + kInset, r = bx1 - kInset, t = by0 + kInset, b = by1 - kInset;
  if (r - l < kSmallestCore || b - t < kSmallestCore) return false;
  core = {l / w, t / h, r / w, b / h};
  return true;
}

CachedCore Compute(const QJTPageEntry* e, const Texture* page) {
  CachedCore c{page, e->x, e->y, e->w, e->h, false, {}};
  const PageOpacity& p = OpacityOf(page);
  if (p.opaque.empty() || e->w <= 0 || e->h <= 0 || e->x < 0 || e->y < 0 || e->x + e->w > p.width ||
      e->y + e->h > p.height)
    return c;
  c.found = LargestOpaqueRectangle(p, e, c.core);
  return c;
}

}  // namespace

const EntryCore* GetEntryCore(const QJTPageEntry* entry, Texture* page) {
  if (entry == nullptr || page == nullptr || page->source == nullptr) return nullptr;
  // Mipmaps mix texels from further away than the inset.
  if ((page->flags & (kTextureFlagHasMips | kTextureFlagWantsMips)) != 0) return nullptr;
  auto found = g_cores.find(entry);
  if (found == g_cores.end() || found->second.page != page || found->second.x != entry->x ||
      found->second.y != entry->y || found->second.w != entry->w || found->second.h != entry->h)
    found = g_cores.insert_or_assign(entry, Compute(entry, page)).first;
  return found->second.found ? &found->second.core : nullptr;
}

void ForgetTextureOpacity(const Texture* texture) {
  g_pages.erase(texture);
  for (auto i = g_cores.begin(); i != g_cores.end();) i = i->second.page == texture ? g_cores.erase(i) : ++i;
}
