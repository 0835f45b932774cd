/*
 * Packs RGBA images onto texture pages with a shelf packer and writes the pages and their entries
 * into the file. PackAtlas checks each image and trims it, orders the images tallest first, and
 * places them left to right on shelves that stack down a page and overflow onto new pages. It then
 * sizes each page to its used extent and copies the trimmed rows in. AtlasTextures encodes the
 * pages as PNG payloads, and WriteAtlas writes the "TPAG" entries before the "TXTR" pages. The
 * same file also writes the "EMBI" and "TGIN" tables.
 */
#include "datafile/atlas.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "gfx/image_png_write.h"

namespace datafile {
namespace {

struct Trim {
  int x = 0, y = 0, w = 1, h = 1;
};

// The smallest rectangle holding every pixel with alpha above 0; (0, 0, 1, 1) for an empty image.
Trim TrimOf(const AtlasImage& image) {
  // The bounds start past the opposite edges so the first opaque pixel sets all four of them.
  // Example: a 4x4 image opaque only at (1,2) and (2,3) gives {1, 2, 2, 2}.
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // right still -1 means no pixel had nonzero alpha, so the default one-pixel trim at the origin
  // is used.
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out;
  const bool ok = EncodePNG32(
      rgba.data(), width, height,
      [](void* context, const unsigned char* bytes, size_t count) {
        // The encoder hands its output in pieces; each one is appended to the vector passed as the
        // context.
        auto* o = static_cast<std::vector<uint8_t>*>(context);
        o->insert(o->end(), bytes, bytes + count);
        return true;
      },
      &out);
  if (!ok) throw WriterError("atlas page: PNG encoding failed");
  return out;
}

}  // namespace

Atlas PackAtlas(const std::vector<AtlasImage>& images, const AtlasOptions& options) {
  // A negative padding is treated as 0; pageSize is used as given.
  const int side = options.pageSize, pad = std::max(0, options.padding);
  std::vector<Trim> trims;
  for (const AtlasImage& image : images) {
    // Sides are capped at INT16_MAX because every page entry field is stored as int16_t.
    if (image.width <= 0 || image.height <= 0 || image.width > INT16_MAX || image.height > INT16_MAX ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
      throw WriterError("atlas image: wrong size");
    trims.push_back(image.untrimmed ? Trim{0, 0, image.width, image.height} : TrimOf(image));
    if (trims.back().w > side || trims.back().h > side) throw WriterError("atlas image: larger than a page");
  }
  // Tallest first (then widest, then image order) on shelves, left to right, pages one after another.
  std::vector<size_t> order(images.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // stable_sort keeps image order among images of equal size, which makes the layout
  // deterministic.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (trims[a].h != trims[b].h) return trims[a].h > trims[b].h;
    return trims[a].w > trims[b].w;
  });

  Atlas atlas;
  atlas.entries.resize(images.size());
  struct Place {
    int page, x, y;
  };
  std::vector<Place> places(images.size());
  // page -1 means no page is open yet, so the first image opens both a shelf and a page.
  int page = -1, shelfX = 0, shelfY = 0, shelfH = 0;
  std::vector<int> usedW, usedH;
  for (size_t i : order) {
    const Trim& t = trims[i];
    if (page < 0 || shelfX + t.w > side) {  // a new shelf
      // The next shelf starts below the tallest image of the current one plus the padding; an
      // empty shelf adds nothing.
      shelfY += shelfH == 0 ? 0 : shelfH + pad;
      shelfX = 0;
      shelfH = 0;
    }
    // Example: side 1024, padding 1, a first shelf 600 high. The next shelf starts at y 601, and a
    // 500-high image would reach 1101, so it opens page 1 at (0, 0).
    if (page < 0 || shelfY + t.h > side) {  // a new page
      ++page;
      usedW.push_back(0);
      usedH.push_back(0);
      shelfX = shelfY = shelfH = 0;
    }
    places[i] = {page, shelfX, shelfY};
    // The used extent leaves out trailing padding, so each page is exactly as large as its placed
    // images.
    usedW[page] = std::max(usedW[page], shelfX + t.w);
    usedH[page] = std::max(usedH[page], shelfY + t.h);
    shelfX += t.w + pad;
    shelfH = std::max(shelfH, t.h);
  }

  for (int p = 0; p <= page; ++p) {
    atlas.pageWidths.push_back(usedW[p]);
    atlas.pageHeights.push_back(usedH[p]);
    // Pages start zeroed, so pixels outside the images are fully transparent.
    atlas.pagePixels.emplace_back(static_cast<size_t>(usedW[p]) * usedH[p] * 4, 0);
  }
  for (size_t i = 0; i < images.size(); ++i) {
    const Trim& t = trims[i];
    const Place& at = places[i];
    std::vector<uint8_t>& pixels = atlas.pagePixels[at.page];
    const int pw = atlas.pageWidths[at.page];
    for (int row = 0; row < t.h; ++row)
      std::memcpy(&pixels[(static_cast<size_t>(at.y + row) * pw + at.x) * 4],
                  &images[i].rgba[(static_cast<size_t>(t.y + row) * images[i].width + t.x) * 4],
                  static_cast<size_t>(t.w) * 4);
    auto s16 = [](int v) { return static_cast<int16_t>(v); };
    // Each entry holds the position on the page, the trimmed size, the trim's offset within the
    // original image, the trimmed size again, the original size and the page index.
    atlas.entries[i] = {s16(at.x),
                        s16(at.y),
                        s16(t.w),
                        s16(t.h),
                        s16(t.x),
                        s16(t.y),
                        s16(t.w),
                        s16(t.h),
                        s16(images[i].width),
                        s16(images[i].height),
                        s16(at.page)};
  }
  return atlas;
}

std::vector<TextureDesc> AtlasTextures(const Atlas& atlas) {
  std::vector<TextureDesc> pages;
  for (size_t p = 0; p < atlas.pagePixels.size(); ++p)
    pages.push_back({0, 0, EncodePng(atlas.pagePixels[p], atlas.pageWidths[p], atlas.pageHeights[p])});
  return pages;
}

AtlasChunks WriteAtlas(Writer& w, const Atlas& atlas, bool layerModel) {
  AtlasChunks chunks;
  // The TPAG entry pieces come back in image order through chunks.entries, which other writers use
  // to name entries.
  chunks.pages = WriteTexturePages(w, atlas.entries, &chunks.entries);
  chunks.textures = WriteTextures(w, AtlasTextures(atlas), layerModel);
  return chunks;
}

Handle WriteEmbeddedImages(Writer& w, const std::vector<EmbeddedImageDesc>& images, uint32_t version) {
  const Handle chunk = w.Chunk("EMBI");
  auto body = w.At(chunk);
  // The body is the version, the count, then a name offset and an entry piece offset for each
  // image.
  body.U32(version).U32(static_cast<uint32_t>(images.size()));
  for (const EmbeddedImageDesc& image : images) body.Offset(w.Text(chunk, image.name)).Offset(image.entry);
  return chunk;
}

Handle WriteTextureGroups(Writer& w, const std::vector<TextureGroupDesc>& groups, uint32_t version) {
  const Handle chunk = w.Chunk("TGIN");
  w.At(chunk).U32(version);
  std::vector<Handle> records;
  // The record pieces are made before the pointer list so the list can point at them. Each record
  // is a name offset followed by five offsets to count-prefixed lists, in the fixed order: pages,
  // sprites, skeleton sprites, fonts, tilesets.
  for (size_t i = 0; i < groups.size(); ++i) records.push_back(w.Piece(chunk));
  w.At(chunk).Pointers(records);
  for (size_t i = 0; i < groups.size(); ++i) {
    const TextureGroupDesc& g = groups[i];
    auto record = w.At(records[i]);
    record.Offset(w.Text(chunk, g.name));
    for (const std::vector<int32_t>* list :
         {&g.pages, &g.sprites, &g.skeletonSprites, &g.fonts, &g.tilesets}) {
      const Handle piece = w.Piece(chunk);
      w.At(piece).U32(static_cast<uint32_t>(list->size()));
      for (int32_t index : *list) w.At(piece).S32(index);
      record.Offset(piece);
    }
  }
  return chunk;
}

}  // namespace datafile
