#pragma once
// The texture atlas of a data file: images are trimmed of their empty (fully transparent) border, placed on
// texture pages and described by one texture-page entry each. The same images in the same order always
// give the same pages and entries. The sprite, background and font writers put their frames through it.
#include <cstdint>
#include <string>
#include <vector>

#include "datafile/chunks.h"

namespace datafile {

// An untrimmed image: RGBA8, rows from the top.
struct AtlasImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Placed whole, not trimmed (font sheets, whose glyph cells are given in whole-image pixels).
  bool untrimmed = false;
};

struct AtlasOptions {
  int pageSize = 1024;  // the largest page side
  int padding = 1;      // empty pixels between images on a page
};

struct Atlas {
  std::vector<std::vector<uint8_t>> pagePixels;  // each page's RGBA8, rows from the top
  std::vector<int> pageWidths, pageHeights;
  std::vector<PageEntry> entries;  // one per image, in image order; the last field is the page's position
};

// Packs the images; a WriterError for an image larger than a page or of a wrong size. A wholly transparent
// image keeps one transparent pixel.
Atlas PackAtlas(const std::vector<AtlasImage>& images, const AtlasOptions& options = {});

// Where the atlas went in a file: the TPAG entry pieces (one per image, in image order) and the chunks.
struct AtlasChunks {
  Handle pages = kNone;     // "TPAG"
  Handle textures = kNone;  // "TXTR"
  std::vector<Handle> entries;
};
// The pages as "TXTR" entries, each a PNG payload.
std::vector<TextureDesc> AtlasTextures(const Atlas& atlas);

// Writes "TPAG" and then "TXTR" with each page as a PNG payload.
AtlasChunks WriteAtlas(Writer& w, const Atlas& atlas, bool layerModel);

// "EMBI": named images, each naming its texture-page entry piece (kNone for none).
struct EmbeddedImageDesc {
  std::string name;
  Handle entry = kNone;
};
Handle WriteEmbeddedImages(Writer& w, const std::vector<EmbeddedImageDesc>& images, uint32_t version = 1);

// "TGIN": texture groups with their pages (positions in the TXTR list) and the resources on them.
struct TextureGroupDesc {
  std::string name;
  std::vector<int32_t> pages{}, sprites{}, skeletonSprites{}, fonts{}, tilesets{};
};
Handle WriteTextureGroups(Writer& w, const std::vector<TextureGroupDesc>& groups, uint32_t version = 1);

}  // namespace datafile
