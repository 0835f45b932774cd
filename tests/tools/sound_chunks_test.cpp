// The SOND, AUDO and AGRP writers and the audio group file writer against the audio system's own reading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/audio_group.h"
#include "audio/audio_load.h"
#include "audio/audio_system.h"
#include "datafile/chunks.h"
#include "datafile/options.h"
#include "datafile/sounds.h"
#include "chunk_body.h"
#include "runner/load/game_data.h"

using namespace datafile;

namespace {

TEST(SoundChunks, WrittenEntriesReadBackFieldForField) {
  const SoundDesc first{"shot", 101, ".wav", "shot.wav", 3, 0.25f, -1.0f, 2, 1};
  // The second sound has an empty file name, which the loop below matches against a null fileName
  // read back as empty.
  const SoundDesc second{"music", 100, ".ogg", "", 0, 1.0f, 0.0f, 0, 0};
  const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 1, 2, 3};
  Writer w;
  WriteHeader(w, HeaderDesc{});
  WriteOptions(w, OptionsDesc{});
  // The absent middle slot must still take a position, so entries[1] reads back absent and the
  // second sound lands at entries[2].
  WriteSounds(w, {first, std::nullopt, second});
  // AUDO gets two slots: slot 0 empty and slot 1 holding the wave bytes.
  WriteAudio(w, {std::nullopt, wave});
  const std::vector<uint8_t> file = w.Finish();

  int64_t size = 0;
  const int64_t sond = BodyOf(file, "SOND", &size);
  std::vector<SoundChunkEntry> entries;
  int64_t bad = -1;
  // The whole file goes along with the chunk body because the chunk's offsets count from the start
  // of the file.
  ASSERT_TRUE(Audio_ReadSoundChunk(file.data() + sond, size, file.data(), static_cast<int64_t>(file.size()),
                                   &entries, &bad));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_FALSE(entries[1].present);
  for (const auto& [entry, desc] : {std::pair{entries[0], first}, std::pair{entries[2], second}}) {
    SCOPED_TRACE(desc.name);
    EXPECT_TRUE(entry.present);
    EXPECT_STREQ(entry.name, desc.name.c_str());
    EXPECT_EQ(entry.kind, desc.kind);
    EXPECT_EQ(entry.fileName != nullptr ? std::string(entry.fileName) : std::string(), desc.fileName);
    // Exact float equality holds because the volume is stored and read back bit for bit.
    EXPECT_EQ(entry.volume, desc.volume);
    EXPECT_EQ(entry.group, desc.group);
    EXPECT_EQ(entry.audioIndex, desc.audioIndex);
  }

  const int64_t audo = BodyOf(file, "AUDO", &size);
  ASSERT_TRUE(Audio_CheckAudioChunk(file.data() + audo, size, file.data(), static_cast<int64_t>(file.size()), &bad));
  // The AUDO body begins with the slot count and then one offset per slot; the empty slot's offset
  // is 0.
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), audo), 2u);
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), audo + 4), 0u);
  // Slot 1's offset points at a 32-bit length followed by that many bytes.
  const uint32_t entry = ImageRead<uint32_t>(file.data(), audo + 8);
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), entry), wave.size());
  EXPECT_EQ(std::memcmp(file.data() + entry + 4, wave.data(), wave.size()), 0);
}

TEST(SoundChunks, AudioGroupNamesReadBackInOrder) {
  Writer w;
  WriteHeader(w, HeaderDesc{});
  WriteOptions(w, OptionsDesc{});
  // The empty name is kept as an empty string, so all three names come back in order.
  WriteAudioGroups(w, {"audiogroup_default", "", "music"});
  const std::vector<uint8_t> file = w.Finish();
  int64_t size = 0;
  const int64_t agrp = BodyOf(file, "AGRP", &size);
  std::vector<const char*> names;
  int64_t bad = -1;
  ASSERT_TRUE(Audio_ReadGroupChunk(file.data() + agrp, size, file.data(), static_cast<int64_t>(file.size()), &names,
                                   &bad));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_STREQ(names[0], "audiogroup_default");
  EXPECT_STREQ(names[1], "");
  EXPECT_STREQ(names[2], "music");
}

// A group file's entries count from the start of that file: a bound sound points at its entry there.
TEST(SoundChunks, AudioGroupFileBindsItsEntriesFromItsOwnStart) {
  const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 9, 8, 7};
  // Index 0 holds three bytes of 1, index 1 is absent and index 2 holds the wave.
  const std::vector<uint8_t> file = AudioGroupFile({std::vector<uint8_t>(3, 1), std::nullopt, wave});
  EXPECT_EQ(std::memcmp(file.data(), "FORM", 4), 0);
  // The FORM size counts everything after its 8-byte header, and the AUDO size everything after
  // its own, which starts 8 bytes in.
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), 4), file.size() - 8);
  EXPECT_EQ(std::memcmp(file.data() + 8, "AUDO", 4), 0);
  EXPECT_EQ(ImageRead<uint32_t>(file.data(), 12), file.size() - 16);

  g_AudioGroups.CreateGroups(2);
  // Each sound is put in group 1 with a null name; indexes 2 and 1 lie within the chunk's three
  // slots and 7 lies outside them.
  for (int index : {2, 1, 7}) {
    auto* sound = new cAudio_Sound();
    sound->m_group = 1;
    sound->m_audioIndex = index;
    items.push_back(sound);
    names.push_back(nullptr);
  }
  ASSERT_TRUE(AudioGroup_BindFile(file.data(), static_cast<int64_t>(file.size()), 1));
  const uint8_t* data = items[0]->m_pAudioData;
  ASSERT_NE(data, nullptr);
  // The slot-2 offset sits after the AUDO body start (16), the count word (4) and two earlier
  // slots (8); it counts from the group file's own first byte.
  EXPECT_EQ(data, file.data() + ImageRead<uint32_t>(file.data(), 16 + 4 + 2 * 4));
  EXPECT_EQ(ImageRead<uint32_t>(data, 0), wave.size());
  EXPECT_EQ(std::memcmp(data + 4, wave.data(), wave.size()), 0);
  EXPECT_EQ(items[1]->m_pAudioData, nullptr);  // an absent entry
  EXPECT_EQ(items[2]->m_pAudioData, nullptr);  // an index the chunk does not hold
  Audio_FreeSounds();
}

}  // namespace
