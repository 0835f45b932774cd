#pragma once
// Writer of the backgrounds chunk "BGND": a table of background records by slot (an absent background gives
// offset 0). A record is the name, the transparent, smooth and preload words and the page entry; in files of
// the newer generation the tile-set version follows and, from version 2, the tile-set fields, the 64-bit
// frame time and the tile ids.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct BackgroundDesc {
  std::string name;
  bool transparent = false, smooth = false, preload = false;
  int entry = -1;  // position in the page-entry list handed to WriteBackgrounds (-1: no entry)
  // Newer generation only.
  int32_t tilesetVersion = 0;
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0, framesPerTile = 0, tileCount = 0;
  int64_t frameTime = 0;
  // Version 2 or more: tile count x frames per tile words.
  std::vector<int32_t> tileIds{};
};

// Writes "BGND" for a file of the newer generation or not. Entry positions refer to `*pageEntries`, which must
// hold the TPAG entry pieces by the time the file is finished (the chunk comes before "TPAG"). A WriterError
// for an entry position outside the list or a tile-id list of another length than count x frames per tile.
Handle WriteBackgrounds(Writer& w, const std::vector<std::optional<BackgroundDesc>>& backgrounds, bool newer,
                        const std::vector<Handle>* pageEntries);

}  // namespace datafile
