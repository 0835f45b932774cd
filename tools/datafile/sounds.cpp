/*
 * Writes the sound chunks. Each present SoundDesc becomes a name and extension text plus a
 * nine-word record in "SOND", each audio entry becomes a length-prefixed byte piece in "AUDO", and
 * each group name becomes a one-offset record in "AGRP". AudioGroupFile runs the "AUDO" writer in
 * a fresh Writer, so its offsets are relative to that file alone.
 */
#include "datafile/sounds.h"

namespace datafile {

Handle WriteSounds(Writer& w, const std::vector<std::optional<SoundDesc>>& sounds) {
  return WriteTableChunk(w, "SOND", sounds, [&w](Handle chunk, const SoundDesc& s) {
    const Handle name = w.Text(chunk, s.name);
    const Handle extension = w.Text(chunk, s.extension);
    // An empty file name writes no text piece, so its offset is 0.
    const Handle file = s.fileName.empty() ? kNone : w.Text(chunk, s.fileName);
    const Handle record = w.Piece(chunk);
    // The second At call appends to the same piece, continuing the record after the effects word.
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

Handle WriteAudioGroups(Writer& w, const std::vector<std::string>& names) {
  // Every name is wrapped as present, so no group slot is ever absent.
  std::vector<std::optional<std::string>> groups(names.begin(), names.end());
  return WriteTableChunk(w, "AGRP", groups, [&w](Handle chunk, const std::string& name) {
    const Handle text = w.Text(chunk, name);
    const Handle record = w.Piece(chunk);
    w.At(record).Offset(text);
    return record;
  });
}

std::vector<uint8_t> AudioGroupFile(const std::vector<std::optional<std::vector<uint8_t>>>& entries) {
  Writer w;
  // Order checking would throw here, since "AUDO" without an earlier "OPTN" fails CheckOrder.
  WriteAudio(w, entries);
  // A group file has no header and no options: the data file's chunk order does not apply.
  return w.Finish(FinishOptions{.enforceOrder = false});
}

}  // namespace datafile
