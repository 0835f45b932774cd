#include "datafile/sounds.h"

namespace datafile {

namespace {

// A table chunk: the count, then the offset of each record (kNone for an absent one).
void WriteTable(Writer& w, Handle chunk, const std::vector<Handle>& records) {
  auto table = w.At(chunk);
  table.U32(static_cast<uint32_t>(records.size()));
  for (Handle record : records) table.Offset(record);
}

}  // namespace

Handle WriteSounds(Writer& w, const std::vector<std::optional<SoundDesc>>& sounds) {
  const Handle chunk = w.Chunk("SOND");
  std::vector<Handle> records;
  for (const auto& s : sounds) {
    if (!s) {
      records.push_back(kNone);
      continue;
    }
    const Handle name = w.Text(chunk, s->name);
    const Handle extension = w.Text(chunk, s->extension);
    const Handle file = s->fileName.empty() ? kNone : w.Text(chunk, s->fileName);
    const Handle record = w.Piece(chunk);
    w.At(record).Offset(name).S32(s->kind).Offset(extension).Offset(file).U32(s->effects).F32(s->volume).F32(
        s->pan).S32(s->group).S32(s->audioIndex);
    records.push_back(record);
  }
  WriteTable(w, chunk, records);
  return chunk;
}

Handle WriteAudio(Writer& w, const std::vector<std::optional<std::vector<uint8_t>>>& entries) {
  const Handle chunk = w.Chunk("AUDO");
  std::vector<Handle> records;
  for (const auto& e : entries) {
    if (!e) {
      records.push_back(kNone);
      continue;
    }
    const Handle record = w.Piece(chunk);
    w.At(record).U32(static_cast<uint32_t>(e->size())).Bytes(e->data(), e->size());
    records.push_back(record);
  }
  WriteTable(w, chunk, records);
  return chunk;
}

}  // namespace datafile
