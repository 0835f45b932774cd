#pragma once
// Writer of the sprites chunk "SPRT": a table of sprite records by slot (an absent sprite gives offset 0).
// A record is the plain form (the frame count, then the frame list) or the extended form (frame count -1,
// the kind, in files of the newer generation the playback speed and type, then the kind's body). The frame
// list is the entry offsets of the frames and the packed collision masks; the names go into the chunk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

// The content of a skeleton sprite (kind 2): its skeleton JSON and atlas texts, stored scrambled, and the
// encoded page images. Version 0 or 1 holds exactly one image with its size in the header; version 2 any
// number, each a record of width, height and size before its bytes.
struct SkeletonPayload {
  struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;
  };
  int32_t version = 2;
  std::string json, atlas;
  std::vector<Image> images;
};

// The kind body of a skeleton sprite record: version, JSON length, atlas length, the version's words (image
// size, width, height; or the image count), the scrambled texts, then the images. A WriterError for version
// 0 or 1 without exactly one image, or a version above 2.
std::vector<uint8_t> SkeletonRecordBody(const SkeletonPayload& payload);

struct SpriteDesc {
  std::string name;
  int32_t width = 0, height = 0;
  int32_t left = 0, right = 0, bottom = 0, top = 0;  // the box, in the record's order
  bool transparent = false, smooth = false, preload = false;
  int32_t bboxMode = 0;
  int32_t collisionKind = 0;  // 1 precise, 2 rotated box
  int32_t xOrigin = 0, yOrigin = 0;
  bool extended = false;
  int32_t kind = 0;  // extended form: 0 bitmap, 1 vector, 2 skeleton
  float playbackSpeed = 30.0f;
  int32_t playbackSpeedType = 0;
  // Newer generation, plain form: write 0 in the record and the count as a word before the frames (the
  // extended form always does so in the newer generation).
  bool countWord = false;
  // Positions in the page-entry list handed to WriteSprites (-1: no entry).
  std::vector<int> frames{};
  // Packed 1-bit masks, each height rows of (width + 7) / 8 bytes.
  std::vector<std::vector<uint8_t>> masks{};
  // Extended kinds other than 0: the words of the kind's body.
  std::vector<int32_t> body{};
  // Kind 1 with a block (datafile/vector_block.h): the version word (`vectorVersion`), at version 8 and
  // above the frame-entry list of `frames`, then the block, all after `body`.
  std::vector<uint8_t> vectorBlock{};
  int32_t vectorVersion = 6;
  // Kind 2: the skeleton, written after `body`.
  std::optional<SkeletonPayload> skeleton{};
};

// Writes "SPRT" for a file of the newer generation or not (the header's generation above 1). Frame positions
// refer to `*pageEntries`, which must hold the TPAG entry pieces by the time the file is finished (the
// sprites chunk comes before "TPAG" in a file). A WriterError for a mask of the wrong size or a frame
// position outside the list.
Handle WriteSprites(Writer& w, const std::vector<std::optional<SpriteDesc>>& sprites, bool newer,
                    const std::vector<Handle>* pageEntries);

}  // namespace datafile
