#pragma once
// Writers of the sound chunks of the audio system: "SOND" (a table of nine-word sound entries by asset index;
// absent assets give offset 0) and "AUDO" (a table of audio entries, each a u32 length and that many bytes:
// a RIFF WAVE file for uncompressed kinds, an Ogg stream for compressed ones), "AGRP" (the audio groups'
// names), and the audio group files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

struct SoundDesc {
  std::string name;
  int32_t kind = 101;  // 100 streamed, 101 uncompressed, 102 compressed, 103 decompressed on load
  std::string extension = ".wav";
  std::string fileName;  // empty: offset 0
  uint32_t effects = 0;
  float volume = 1.0f;
  float pan = 0.0f;
  int32_t group = 0;
  int32_t audioIndex = 0;
};
Handle WriteSounds(Writer& w, const std::vector<std::optional<SoundDesc>>& sounds);

// Absent entries give offset 0.
Handle WriteAudio(Writer& w, const std::vector<std::optional<std::vector<uint8_t>>>& entries);

// "AGRP": the audio groups by index, each entry a record whose first word is the offset of the group's name.
Handle WriteAudioGroups(Writer& w, const std::vector<std::string>& names);

// A whole audio group file (audiogroup<N>.dat): the container with one "AUDO" chunk, whose entry offsets
// count from the start of that file.
std::vector<uint8_t> AudioGroupFile(const std::vector<std::optional<std::vector<uint8_t>>>& entries);

}  // namespace datafile
