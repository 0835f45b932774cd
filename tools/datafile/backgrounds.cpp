/*
 * Writes the backgrounds table through WriteTableChunk with one record per present background. The
 * page-entry word is written as 0, and an after-placement callback fills it in with the final
 * offset of the TPAG entry, because that chunk is laid out later.
 */
#include "datafile/backgrounds.h"

namespace datafile {

Handle WriteBackgrounds(Writer& w, const std::vector<std::optional<BackgroundDesc>>& backgrounds, bool newer,
                        const std::vector<Handle>* pageEntries) {
  return WriteTableChunk(w, "BGND", backgrounds, [&](Handle chunk, const BackgroundDesc& b) {
    const Handle name = w.Text(chunk, b.name);
    const Handle record = w.Piece(chunk);
    PieceWriter r = w.At(record);
    r.Offset(name).S32(b.transparent).S32(b.smooth).S32(b.preload);
    // Remembers where the entry word sits inside the record, so the callback can patch that exact
    // word.
    const uint32_t at = r.Size();
    r.U32(0);
    if (b.entry >= 0) {
      // The entries are placed with "TPAG", after this chunk: the offset goes in once the file is laid out.
      const int entry = b.entry;
      // pageEntries is captured as a pointer, so the vector it points to must still exist and hold
      // the entries when the file is laid out.
      w.AfterPlacement([record, at, entry, pageEntries](Layout& layout) {
        if (pageEntries == nullptr || entry >= static_cast<int>(pageEntries->size()))
          throw WriterError("background names no page entry");
        layout.PutU32(layout.OffsetOf(record) + at, layout.OffsetOf((*pageEntries)[static_cast<size_t>(entry)]));
      });
    }
    if (!newer) return record;
    r.S32(b.tilesetVersion);
    if (b.tilesetVersion < 2) return record;
    // The product is formed in 64 bits so large counts cannot overflow; 4 tiles of 2 frames need
    // exactly 8 ids.
    if (static_cast<int64_t>(b.tileIds.size()) != int64_t{b.tileCount} * b.framesPerTile)
      throw WriterError("background tile ids of the wrong count");
    r.S32(b.tileWidth).S32(b.tileHeight).S32(b.borderX).S32(b.borderY).S32(b.columns).S32(b.framesPerTile);
    // A fixed zero word sits between the tile count and the frame time.
    r.S32(b.tileCount).S32(0).U64(static_cast<uint64_t>(b.frameTime));
    for (const int32_t id : b.tileIds) r.S32(id);
    return record;
  });
}

}  // namespace datafile
