#include "datafile/sounds.h"

namespace datafile {

Handle WriteSounds(Writer& w, const std::vector<std::optional<SoundDesc>>& sounds) {
  return WriteTableChunk(w, "SOND", sounds, [&w](Handle chunk, const SoundDesc& s) {
    const Handle name = w.Text(chunk, s.name);
    const Handle extension = w.Text(chunk, s.extension);
    const Handle file = s.fileName.empty() ? kNone : w.Text(chunk, s.fileName);
    const Handle record = w.Piece(chunk);
    w.At(record).Offset(name).S32(s.kind).Offset(extension).Offset(file).U32(s.effects);
    w.At(record).F32(s.volume).F32(s.pan).S32(s.group).S32(s.audioIndex);
    return record;
  });
}

Handle WriteAudio(Writer& w, const std::vector<std::optional<std::vector<uint8_t>>>& entries) {
  return WriteTableChunk(w, "AUDO", entries, [&w](Handle chunk, const std::vector<uint8_t>& e) {
    const Handle record = w.Piece(chunk);
    w.At(record).U32(static_cast<uint32_t>(e.size())).Bytes(e.data(), e.size());
    return record;
  });
}

}  // namespace datafile
