/*
 * Builds sprite records for "SPRT" and the byte body of skeleton sprites. Each record's fixed
 * words are written at once, while frame-entry words are left as 0 and filled by steps that run
 * after Finish has placed every piece, because the page entries they point at sit in a later
 * chunk. SkeletonRecordBody lays out the header words, the scrambled JSON and atlas texts, and the
 * images, and WriteSprites appends that body to kind-2 records.
 */
#include "datafile/sprites.h"

#include "skeleton/skeleton_scramble.h"

namespace datafile {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Little-endian, low byte first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The text is copied, run through SkeletonScramble and appended with no terminator or padding; the
// lengths in the header are those of the original strings, which keep their size.
void PutScrambled(std::vector<uint8_t>& out, const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  SkeletonScramble(bytes.data(), static_cast<int>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> SkeletonRecordBody(const SkeletonPayload& p) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(p.version));
  PutU32(out, static_cast<uint32_t>(p.json.size()));
  PutU32(out, static_cast<uint32_t>(p.atlas.size()));
  // Versions 0 and 1 put the single image's size, width and height in the header; version 2 puts
  // only the image count there, with a width, height and size word before each image's bytes. For
  // example, version 2 with two images gives four header words, the two texts, then three words
  // and the bytes for each image.
  if (p.version == 0 || p.version == 1) {
    if (p.images.size() != 1) throw WriterError("a skeleton payload of version 0 or 1 holds one image");
    PutU32(out, static_cast<uint32_t>(p.images[0].bytes.size()));
    PutU32(out, p.images[0].width);
    PutU32(out, p.images[0].height);
  } else if (p.version == 2) {
    PutU32(out, static_cast<uint32_t>(p.images.size()));
  } else {
    throw WriterError("unknown skeleton payload version");
  }
  PutScrambled(out, p.json);
  PutScrambled(out, p.atlas);
  for (const SkeletonPayload::Image& image : p.images) {
    if (p.version == 2) {
      PutU32(out, image.width);
      PutU32(out, image.height);
      PutU32(out, static_cast<uint32_t>(image.bytes.size()));
    }
    out.insert(out.end(), image.bytes.begin(), image.bytes.end());
  }
  return out;
}

namespace {

// The entry offsets of the frames, one word each (0 for -1).
void WriteFrameList(Writer& w, Handle record, PieceWriter& r, const std::vector<int>& frames,
                    const std::vector<Handle>* pageEntries) {
  for (const int frame : frames) {
    // The position is taken before the placeholder is written, so it is where this frame's word
    // sits inside the record.
    const uint32_t at = r.Size();
    r.U32(0);
    if (frame < 0) continue;
    // The entries are placed with "TPAG", after this chunk: their offsets go in once the file is laid out.
    w.AfterPlacement([record, at, frame, pageEntries](Layout& layout) {
      if (pageEntries == nullptr || frame >= static_cast<int>(pageEntries->size()))
        throw WriterError("sprite frame names no page entry");
      layout.PutU32(layout.OffsetOf(record) + at, layout.OffsetOf((*pageEntries)[static_cast<size_t>(frame)]));
    });
  }
}

}  // namespace

Handle WriteSprites(Writer& w, const std::vector<std::optional<SpriteDesc>>& sprites, bool newer,
                    const std::vector<Handle>* pageEntries) {
  return WriteTableChunk(w, "SPRT", sprites, [&](Handle chunk, const SpriteDesc& s) {
    const Handle name = w.Text(chunk, s.name);
    const Handle record = w.Piece(chunk);
    PieceWriter r = w.At(record);
    // The newer generation moves the frame count into its own word whenever the record is
    // extended, asks for it, or has no frames. Three frames with countWord false give 3 in the
    // record and no extra word, while no frames give 0 there and a count word of 0.
    const bool countWord = newer && (s.extended || s.countWord || s.frames.empty());
    const int32_t frameCount = s.extended ? -1 : countWord ? 0 : static_cast<int32_t>(s.frames.size());
    r.Offset(name).S32(s.width).S32(s.height).S32(s.left).S32(s.right).S32(s.bottom).S32(s.top);
    r.S32(s.transparent).S32(s.smooth).S32(s.preload).S32(s.bboxMode).S32(s.collisionKind);
    r.S32(s.xOrigin).S32(s.yOrigin).S32(frameCount);
    // Extended records carry a 0 word and the kind. Kind 0 then falls through to the plain frame
    // list, while other kinds end the record after their body.
    if (s.extended) {
      r.S32(0).S32(s.kind);
      if (newer) r.F32(s.playbackSpeed).S32(s.playbackSpeedType);
      if (s.kind != 0) {
        for (const int32_t word : s.body) r.S32(word);
        if (s.kind == 1 && !s.vectorBlock.empty()) {
          r.S32(s.vectorVersion);
          // From version 8 the vector block is preceded by its own frame count and entry list.
          if (s.vectorVersion >= 8) {
            r.S32(static_cast<int32_t>(s.frames.size()));
            WriteFrameList(w, record, r, s.frames, pageEntries);
          }
          r.Bytes(s.vectorBlock.data(), s.vectorBlock.size());
        }
        if (s.kind == 2 && s.skeleton) {
          const std::vector<uint8_t> body = SkeletonRecordBody(*s.skeleton);
          r.Bytes(body.data(), body.size());
        }
        return record;
      }
    }
    if (countWord) r.S32(static_cast<int32_t>(s.frames.size()));
    WriteFrameList(w, record, r, s.frames, pageEntries);
    r.S32(static_cast<int32_t>(s.masks.size()));
    // Each mask is height rows of whole bytes: width 10 and height 4 give (10 + 7) / 8 = 2 bytes a
    // row, 8 bytes in all.
    const size_t maskBytes = static_cast<size_t>(s.height) * static_cast<size_t>((s.width + 7) / 8);
    for (const std::vector<uint8_t>& mask : s.masks) {
      if (mask.size() != maskBytes) throw WriterError("sprite mask of the wrong size");
      r.Bytes(mask.data(), mask.size());
    }
    return record;
  });
}

}  // namespace datafile
