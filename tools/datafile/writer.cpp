/*
 * Collects a data file as chunks of pieces and lays them out in Finish. A handle is a piece's
 * position in pieces_ plus one, and a chunk's handle is its head piece; Piece accepts any piece of
 * a chunk to add another. PieceWriter appends little-endian values to one piece and records each
 * Offset as a fixup. Finish places FORM, then each chunk's tag, size and pieces on 4-byte
 * boundaries, writes the sizes, turns fixups into absolute file offsets and then runs the
 * after-placement steps on the finished bytes.
 */
#include "datafile/writer.h"

#include <cstring>

namespace datafile {

namespace {

void PutLE(std::vector<uint8_t>& bytes, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Tag(const char* tag) {
  uint32_t v = 0;
  memcpy(&v, tag, 4);
  return v;
}

}  // namespace

// Every PieceWriter call looks its piece up again instead of keeping a reference, so a PieceWriter
// stays usable after Piece has grown pieces_.
PieceWriter& PieceWriter::U8(uint8_t v) {
  writer_->Data(piece_).bytes.push_back(v);
  return *this;
}
PieceWriter& PieceWriter::U16(uint16_t v) {
  PutLE(writer_->Data(piece_).bytes, v, 2);
  return *this;
}
PieceWriter& PieceWriter::U32(uint32_t v) {
  PutLE(writer_->Data(piece_).bytes, v, 4);
  return *this;
}
PieceWriter& PieceWriter::U64(uint64_t v) {
  PutLE(writer_->Data(piece_).bytes, v, 8);
  return *this;
}
PieceWriter& PieceWriter::F32(float v) {
  uint32_t bits = 0;
  memcpy(&bits, &v, 4);
  return U32(bits);
}
PieceWriter& PieceWriter::Bytes(const void* data, size_t size) {
  auto& bytes = writer_->Data(piece_).bytes;
  const auto* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + size);
  return *this;
}
PieceWriter& PieceWriter::Zeros(size_t count) {
  auto& bytes = writer_->Data(piece_).bytes;
  bytes.insert(bytes.end(), count, 0);
  return *this;
}
// The fixup position is the piece's length before the placeholder word. Finish replaces the 0 with
// the target's file offset plus addend, or with 0 for kNone whatever the addend.
PieceWriter& PieceWriter::Offset(Handle target, int32_t addend) {
  auto& data = writer_->Data(piece_);
  data.fixups.push_back({static_cast<uint32_t>(data.bytes.size()), target, addend});
  return U32(0);
}
// A count word followed by one offset per piece.
PieceWriter& PieceWriter::Pointers(const std::vector<Handle>& pieces) {
  U32(static_cast<uint32_t>(pieces.size()));
  for (Handle piece : pieces) Offset(piece);
  return *this;
}
uint32_t PieceWriter::Size() const { return static_cast<uint32_t>(writer_->Data(piece_).bytes.size()); }
// Overwrites an already written word, for example at a position taken from Size earlier; it never
// grows the piece.
PieceWriter& PieceWriter::PutU32(uint32_t position, uint32_t v) {
  auto& bytes = writer_->Data(piece_).bytes;
  if (position + 4 > bytes.size()) throw WriterError("PutU32 past the end of a piece");
  for (int i = 0; i < 4; ++i) bytes[position + i] = static_cast<uint8_t>(v >> (8 * i));
  return *this;
}

// The Layout that Finish builds points at Finish's local offsets and bytes, so it is valid only
// inside the steps Finish runs.
uint32_t Layout::OffsetOf(Handle piece) const {
  if (piece == kNone) return 0;
  if (piece > offsets_->size()) throw WriterError("reference to an unknown piece");
  return (*offsets_)[piece - 1];
}
void Layout::PutU32(uint32_t at, uint32_t v) {
  if (at + 4 > bytes_->size()) throw WriterError("write past the end of the file");
  for (int i = 0; i < 4; ++i) (*bytes_)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Layout::GetU32(uint32_t at) const {
  if (at + 4 > bytes_->size()) throw WriterError("read past the end of the file");
  uint32_t v = 0;
  memcpy(&v, bytes_->data() + at, 4);
  return v;
}

Writer::Writer() = default;

Writer::PieceData& Writer::Data(Handle piece) {
  if (piece == kNone || piece > pieces_.size()) throw WriterError("unknown piece");
  return pieces_[piece - 1];
}

// Only the four tag characters are stored, and the literal's terminator is dropped. The chunk's
// head piece is created with it, and the head's handle stands for the chunk.
Handle Writer::Chunk(const char (&tag)[5]) {
  ChunkData chunk;
  memcpy(chunk.tag, tag, 4);
  chunks_.push_back(chunk);
  pieces_.push_back({static_cast<Handle>(chunks_.size() - 1), {}, {}});
  const auto head = static_cast<Handle>(pieces_.size());
  chunks_.back().pieces.push_back(head);
  return head;
}

Handle Writer::Piece(Handle chunk) {
  const Handle owner = Data(chunk).chunk;
  pieces_.push_back({owner, {}, {}});
  const auto handle = static_cast<Handle>(pieces_.size());
  chunks_[owner].pieces.push_back(handle);
  return handle;
}

// Text pieces end with a NUL, and offsets to them point at the first character.
Handle Writer::Text(Handle chunk, const std::string& text) {
  const Handle piece = Piece(chunk);
  At(piece).Bytes(text.data(), text.size()).U8(0);
  return piece;
}

Handle Writer::PointerList(Handle chunk, const std::vector<Handle>& pieces) {
  const Handle list = Piece(chunk);
  At(list).Pointers(pieces);
  return list;
}

// The given size replaces the one Finish would compute from the chunk's bytes.
void Writer::SetChunkSizeField(Handle chunk, uint32_t size) {
  ChunkData& data = chunks_[Data(chunk).chunk];
  data.sizeOverridden = true;
  data.sizeField = size;
}

void Writer::CheckOrder() const {
  // Index of the first chunk with that tag, or -1 when there is none.
  auto position = [&](const char* tag) {
    for (size_t i = 0; i < chunks_.size(); ++i)
      if (Tag(chunks_[i].tag) == Tag(tag)) return static_cast<long>(i);
    return -1L;
  };
  for (size_t i = 0; i < chunks_.size(); ++i) {
    const uint32_t tag = Tag(chunks_[i].tag);
    // A header chunk anywhere but first throws; a file with no header chunk passes.
    const bool header = tag == Tag("GEN8") || tag == Tag("GEN7") || tag == Tag("GENL");
    if (header && i != 0) throw WriterError("the header chunk must come first");
  }
  const long options = position("OPTN");
  for (const char* sound : {"SOND", "AUDO", "AGRP"}) {
    const long at = position(sound);
    // A sound chunk needs "OPTN" present and earlier. "TPAG" and "TXTR" are compared only when
    // both exist.
    if (at >= 0 && (options < 0 || options > at)) throw WriterError(std::string("OPTN must come before ") + sound);
  }
  const long pages = position("TPAG");
  const long textures = position("TXTR");
  if (pages >= 0 && textures >= 0 && pages > textures) throw WriterError("TPAG must come before TXTR");
}

std::vector<uint8_t> Writer::Finish(const FinishOptions& options) {
  if (options.enforceOrder) CheckOrder();
  // Every recorded code index must lie in -1 .. codeCount_ - 1: with codeCount_ 3, -1 to 2 pass
  // and 3 throws.
  if (options.checkCodeIndices)
    for (int32_t index : codeIndices_)
      if (index < -1 || index >= codeCount_)
        throw WriterError("code index " + std::to_string(index) + " outside -1 .. " + std::to_string(codeCount_ - 1));

  // Placement: FORM, then each chunk's pieces in order, every piece on a 4-byte boundary.
  std::vector<uint32_t> offsets(pieces_.size(), 0);
  std::vector<uint8_t> bytes;
  PutLE(bytes, Tag("FORM"), 4);
  PutLE(bytes, 0, 4);
  for (const ChunkData& chunk : chunks_) {
    bytes.insert(bytes.end(), chunk.tag, chunk.tag + 4);
    const size_t sizeAt = bytes.size();
    PutLE(bytes, 0, 4);
    // For the first chunk the body starts at 16 (FORM, its size, the tag and the size word), which
    // is already aligned.
    const size_t bodyAt = bytes.size();
    for (Handle piece : chunk.pieces) {
      while (bytes.size() % 4 != 0) bytes.push_back(0);
      offsets[piece - 1] = static_cast<uint32_t>(bytes.size());
      const auto& data = pieces_[piece - 1].bytes;
      bytes.insert(bytes.end(), data.begin(), data.end());
    }
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    // The size counts from after the size word to the padded end of the chunk, so trailing padding
    // is included.
    const auto size = chunk.sizeOverridden ? chunk.sizeField : static_cast<uint32_t>(bytes.size() - bodyAt);
    for (int i = 0; i < 4; ++i) bytes[sizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  // The FORM size excludes its own tag and size word.
  const auto formSize = static_cast<uint32_t>(bytes.size() - 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(formSize >> (8 * i));

  Layout layout;
  layout.offsets_ = &offsets;
  layout.bytes_ = &bytes;
  // Cleared first so that a second Finish does not keep the previous positions.
  offsetPositions_.clear();
  for (size_t p = 0; p < pieces_.size(); ++p)
    for (const Fixup& fixup : pieces_[p].fixups) {
      // This is the word's absolute position: a piece at 24 with a fixup at 4 aimed at a piece at
      // 40 writes 40 into bytes 28..31.
      offsetPositions_.push_back(offsets[p] + fixup.position);
      layout.PutU32(offsets[p] + fixup.position,
                    fixup.target == kNone ? 0 : layout.OffsetOf(fixup.target) + static_cast<uint32_t>(fixup.addend));
    }
  // Steps run after all fixups, so they see every offset resolved and may overwrite those words.
  for (auto& step : steps_) step(layout);
  return bytes;
}

}  // namespace datafile
