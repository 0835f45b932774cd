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
// Entries of more texels than this keep only their largest rectangle.
constexpr int kLargestArmedEntry = 256 * 256;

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

struct TexelRect {
  int x0, y0, x1, y1;  // x1, y1 past the end
};

// The rectangle inset and as fractions of the entry; false when too small.
bool Inset(const TexelRect& r, int w, int h, CoreRect& out) {
  const float l = r.x0 + kInset, rr = r.x1 - kInset, t = r.y0 + kInset, b = r.y1 - kInset;
  if (rr - l < kSmallestCore || b - t < kSmallestCore) return false;
  out = {l / w, t / h, rr / w, b / h};
  return true;
}

// The arm across the rectangle: among the bands of its rows, the one whose opaque run through the
// rectangle's columns reaches furthest beyond them (the most area outside the rectangle). `across` false
// gives the arm down it (bands of its columns), read through `at`.
template <typename At>
TexelRect Arm(const TexelRect& r, int w, int h, bool across, At at) {
  const int lo = across ? r.y0 : r.x0, hi = across ? r.y1 : r.x1;        // the band runs within these
  const int from = across ? r.x0 : r.y0, to = across ? r.x1 : r.y1;      // and reaches out from these
  const int limit = across ? w : h;
  const auto opaqueLine = [&](int along, int b0, int b1) {  // a line across the band, all opaque
    for (int b = b0; b < b1; ++b)
      if (!(across ? at(along, b) : at(b, along))) return false;
    return true;
  };
  TexelRect best{0, 0, 0, 0};
  int bestGain = 0;
  for (int b0 = lo; b0 < hi; ++b0) {
    for (int b1 = hi; b1 > b0; --b1) {
      if ((limit - (to - from)) * (b1 - b0) <= bestGain) break;  // narrower bands cannot gain more
      int a0 = from, a1 = to;
      while (a0 > 0 && opaqueLine(a0 - 1, b0, b1)) --a0;
      while (a1 < limit && opaqueLine(a1, b0, b1)) ++a1;
      const int gain = ((a1 - a0) - (to - from)) * (b1 - b0);
      if (gain > bestGain) {
        bestGain = gain;
        best = across ? TexelRect{a0, b0, a1, b1} : TexelRect{b0, a0, b1, a1};
      }
    }
  }
  return best;
}

// The largest all-opaque rectangle of the entry's texels (row by row, the largest rectangle under the
// histogram of opaque runs ending at that row) and its two arms, inset; false when the largest is too small.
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
  const TexelRect largest{bx0, by0, bx1, by1};
  core.count = 0;
  if (!Inset(largest, w, h, core.rects[core.count])) return false;
  ++core.count;
  const auto at = [&](int i, int j) {
    return p.opaque[static_cast<size_t>(e->y + j) * static_cast<size_t>(p.width) + static_cast<size_t>(e->x + i)] != 0;
  };
  // The arms' search grows with the square of the rectangle's side: only for images of sprite size.
  if (w * h > kLargestArmedEntry) return true;
  for (bool across : {true, false}) {
    const TexelRect arm = Arm(largest, w, h, across, at);
    if (arm.x1 > arm.x0 && Inset(arm, w, h, core.rects[core.count])) ++core.count;
  }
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
