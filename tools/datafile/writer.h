#pragma once
// The game data file writer. Phase one describes the file: chunks in order, each a body made of pieces
// (records, tables, texts, images) that refer to one another by handle. Phase two, finish(), places every
// piece, writes every reference as an absolute u32 offset from the start of the file (0 = none) and
// returns the bytes. The same description always gives the same bytes.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace datafile {

// A piece of a chunk body. Handle 0 is "none": a reference to it is written as offset 0.
using Handle = uint32_t;
constexpr Handle kNone = 0;

// The description of a file is wrong (an order the loader cannot read, a code index out of range ...).
struct WriterError : std::logic_error {
  using std::logic_error::logic_error;
};

class Writer;

// Appends little-endian values to one piece.
class PieceWriter {
 public:
  PieceWriter& U8(uint8_t v);
  PieceWriter& U16(uint16_t v);
  PieceWriter& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
  PieceWriter& U32(uint32_t v);
  PieceWriter& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  PieceWriter& U64(uint64_t v);
  PieceWriter& F32(float v);
  PieceWriter& Bytes(const void* data, size_t size);
  PieceWriter& Zeros(size_t count);
  // A u32 offset of another piece (plus `addend` bytes), written at finish(); kNone gives 0.
  PieceWriter& Offset(Handle target, int32_t addend = 0);
  // A pointer list: the u32 count, then the offset of each piece (kNone gives 0).
  PieceWriter& Pointers(const std::vector<Handle>& pieces);
  // The position the next value takes, from the piece's start.
  uint32_t Size() const;
  // Overwrites a u32 already written at `position`.
  PieceWriter& PutU32(uint32_t position, uint32_t v);

 private:
  friend class Writer;
  PieceWriter(Writer* writer, Handle piece) : writer_(writer), piece_(piece) {}
  Writer* writer_;
  Handle piece_;
};

// Where finish() put things; handed to the steps that run after placement.
class Layout {
 public:
  // The absolute offset of a piece (0 for kNone).
  uint32_t OffsetOf(Handle piece) const;
  // The file's bytes, writable: steps fill in what depends on placement.
  std::vector<uint8_t>& bytes() { return *bytes_; }
  void PutU32(uint32_t at, uint32_t v);
  uint32_t GetU32(uint32_t at) const;

 private:
  friend class Writer;
  const std::vector<uint32_t>* offsets_ = nullptr;
  std::vector<uint8_t>* bytes_ = nullptr;
};

struct FinishOptions {
  // Refuse a chunk order the loader cannot read: the header first, "OPTN" before the sound chunks, "TPAG"
  // before "TXTR".
  bool enforceOrder = true;
  // Refuse code indices outside -1 .. code count - 1.
  bool checkCodeIndices = true;
};

class Writer {
 public:
  Writer();

  // A new chunk at the end of the file; returns the handle of its first piece (the body's start).
  Handle Chunk(const char (&tag)[5]);
  // A new piece placed in `chunk`'s body after everything added to it before (aligned to 4 bytes).
  Handle Piece(Handle chunk);
  // A NUL-terminated text as a new piece of `chunk`.
  Handle Text(Handle chunk, const std::string& text);
  // A pointer list of `pieces` as a new piece of `chunk`.
  Handle PointerList(Handle chunk, const std::vector<Handle>& pieces);
  // Appends to a piece.
  PieceWriter At(Handle piece) { return PieceWriter(this, piece); }
  // Writes the chunk's size field as `size` instead of its real body size (damaged files for tests).
  void SetChunkSizeField(Handle chunk, uint32_t size);

  // The number of code entries (compiled scripts or bytecode records) the file's code indices refer to.
  void SetCodeCount(int32_t count) { codeCount_ = count; }
  int32_t CodeCount() const { return codeCount_; }
  // Checks a code index at finish() (-1 or below the code count).
  void UseCodeIndex(int32_t index) { codeIndices_.push_back(index); }

  // A step that runs after placement, before the bytes are returned (reference chains, ...).
  void AfterPlacement(std::function<void(Layout&)> step) { steps_.push_back(std::move(step)); }

  // Places everything and returns the file.
  std::vector<uint8_t> Finish(const FinishOptions& options = {});
  // After Finish(): where the file holds an offset written through PieceWriter::Offset (damage tests push
  // each past the end).
  const std::vector<uint32_t>& OffsetPositions() const { return offsetPositions_; }

 private:
  friend class PieceWriter;
  struct Fixup {
    uint32_t position;
    Handle target;
    int32_t addend;
  };
  struct PieceData {
    Handle chunk;
    std::vector<uint8_t> bytes;
    std::vector<Fixup> fixups;
  };
  struct ChunkData {
    char tag[4];
    std::vector<Handle> pieces;
    bool sizeOverridden = false;
    uint32_t sizeField = 0;
  };
  PieceData& Data(Handle piece);
  void CheckOrder() const;

  std::vector<PieceData> pieces_;  // index = handle - 1
  std::vector<ChunkData> chunks_;
  std::vector<uint32_t> chunkOfHead_;  // chunk index by head handle (0 for others)
  std::vector<std::function<void(Layout&)>> steps_;
  std::vector<int32_t> codeIndices_;
  std::vector<uint32_t> offsetPositions_;
  int32_t codeCount_ = 0;
};

// A table chunk: the count, then the offset of one record per item, written by `write(chunk, item)` (which
// returns the record's handle); an absent item gives offset 0.
template <typename T, typename WriteRecord>
Handle WriteTableChunk(Writer& w, const char (&tag)[5], const std::vector<std::optional<T>>& items,
                       WriteRecord write) {
  const Handle chunk = w.Chunk(tag);
  std::vector<Handle> records;
  for (const std::optional<T>& item : items) records.push_back(item ? write(chunk, *item) : kNone);
  w.At(chunk).Pointers(records);
  return chunk;
}

}  // namespace datafile
