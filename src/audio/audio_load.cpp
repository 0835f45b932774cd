/*
 * Loads the sound chunks of the game data into the audio system. The SOND reader checks every
 * entry against the image and rebuilds the global asset and name lists. The AGRP reader creates
 * the groups, and the AUDO binder points each asset of a group at its audio bytes in place. After
 * loading, Audio_Prepare lists the groups' sounds and gives each group 0 asset a mixer buffer, or
 * records its compressed bytes. Group files repeat the binding and the preparing with their own
 * images.
 */
#include "audio/audio_load.h"

#include "audio/audio_group.h"
#include "audio/audio_system.h"
#include "audio/mixer/al.h"
#include "audio/mixer/wav_image.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

// Starts false, so until the options chunk sets it, Audio_Load reads nothing and Audio_Prepare
// does nothing.
bool g_UseNewAudio = false;

namespace {

// Nine 4-byte words make 36 bytes. The last field, read at offset 32, ends at byte 36, so the
// table check keeps every field of an entry inside the image.
constexpr int64_t kSoundEntryWords = 9;

// Kinds 100 to 103 and the older flag values: streamed, compressed, decompressed on load.
void SetKindFlags(cAudio_Sound* sound, int32_t kind) {
  // Worked cases: kind 0 or below sets no flag; 1 sets streamed and compressed; 100 sets streamed
  // and compressed; 101 sets nothing; 102 sets compressed only; 103 sets decompressed on load
  // only.
  sound->m_streamed = kind < 100 ? kind > 0 : kind == 100;
  sound->m_compressed = kind < 100 ? kind > 0 : (kind == 100 || kind == 102);
  sound->m_decompressOnLoad = kind == 103;
}

// The text at an image offset: null for 0; false when it does not end inside the image.
bool TextAt(const uint8_t* image, int64_t imageSize, uint32_t offset, const char** text) {
  *text = nullptr;
  if (offset == 0) return true;
  *text = ImageTextAt(image, imageSize, offset);
  return *text != nullptr;
}

// The table of u32 offsets that starts a chunk body: its count, each offset 0 or at least `entryBytes`
// inside the image. False with the offset of the bad word.
bool ReadOffsetTable(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                     int64_t entryBytes, std::vector<uint32_t>* offsets, int64_t* bad) {
  // The bad offset starts as the table's own offset, so a short body or a bad count is reported
  // there.
  const int64_t at = body - image;
  *bad = at;
  if (size < 4) return false;
  const uint32_t count = ImageRead<uint32_t>(body, 0);
  // The count must fit in the body: a 20-byte body holds at most (20 - 4) / 4 = 4 offsets.
  if (count > static_cast<uint64_t>((size - 4) / 4)) return false;
  offsets->resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    // The sum is taken in 64 bits, so a large offset cannot wrap past the bound.
    if (offset != 0 && static_cast<int64_t>(offset) + entryBytes > imageSize) {
      *bad = at + 4 + 4 * int64_t{i};
      return false;
    }
    (*offsets)[i] = offset;
  }
  return true;
}

}  // namespace

bool Audio_ReadSoundChunk(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                          std::vector<SoundChunkEntry>* entries, int64_t* badOffset) {
  std::vector<uint32_t> offsets;
  if (!ReadOffsetTable(body, size, image, imageSize, 4 * kSoundEntryWords, &offsets, badOffset)) return false;
  // An entry with offset 0 keeps the defaults with present false, so entry indices stay aligned
  // with asset ids.
  entries->assign(offsets.size(), SoundChunkEntry{});
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] == 0) continue;
    const uint8_t* entry = image + offsets[i];
    SoundChunkEntry& e = (*entries)[i];
    e.present = true;
    // A bad text is reported at the word holding its offset: entry +0 for the name, +8 for the
    // extension, +12 for the file name.
    if (!TextAt(image, imageSize, ImageRead<uint32_t>(entry, 0), &e.name)) {
      *badOffset = offsets[i];
      return false;
    }
    if (!TextAt(image, imageSize, ImageRead<uint32_t>(entry, 8), &e.extension)) {
      *badOffset = offsets[i] + 8;
      return false;
    }
    if (!TextAt(image, imageSize, ImageRead<uint32_t>(entry, 12), &e.fileName)) {
      *badOffset = offsets[i] + 12;
      return false;
    }
    // These words need no check, because the table check put all 36 bytes of the entry inside the
    // image; the kind lies at offset 4.
    e.effects = ImageRead<int32_t>(entry, 16);
    e.pan = ImageRead<float>(entry, 24);
    e.kind = ImageRead<int32_t>(entry, 4);
    e.volume = ImageRead<float>(entry, 20);
    e.group = ImageRead<int32_t>(entry, 28);
    e.audioIndex = ImageRead<int32_t>(entry, 32);
  }
  return true;
}

bool Audio_CheckAudioChunk(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                           int64_t* badOffset) {
  std::vector<uint32_t> offsets;
  if (!ReadOffsetTable(body, size, image, imageSize, 4, &offsets, badOffset)) return false;
  for (uint32_t offset : offsets) {
    // Each entry is a u32 length followed by that many bytes: an entry at offset 100 with length
    // 50 needs an image of at least 154 bytes.
    if (offset != 0 && offset + int64_t{4} + ImageRead<uint32_t>(image, offset) > imageSize) {
      *badOffset = offset;
      return false;
    }
  }
  return true;
}

void Sound_Setup(IniFile*) {}

bool Audio_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  init_csol->Output("Audio_Load()\n");
  // Without the audio system in use, the chunk is accepted unread.
  if (!g_UseNewAudio) return true;
  std::vector<SoundChunkEntry> entries;
  int64_t bad = 0;
  // The check runs before the old lists are touched, so a damaged chunk leaves them unchanged; the
  // tag and bad offset go to LoadError.
  if (!Audio_ReadSoundChunk(body, size, image, g_nWADSize, &entries, &bad)) return LoadError("SOND", bad);
  // Earlier assets and names are freed. Both lists are then sized to the entry count, with null
  // for absent entries.
  for (cAudio_Sound* s : items) delete s;
  for (char* name : names) MemoryManager::Free(name);
  items.assign(entries.size(), nullptr);
  names.assign(entries.size(), nullptr);
  for (size_t i = 0; i < entries.size(); ++i) {
    const SoundChunkEntry& e = entries[i];
    if (!e.present) continue;
    auto* sound = new cAudio_Sound();
    // Both texts are copied, because the entry's pointers point into the image.
    sound->m_pFilename = QJStrDup(e.fileName);
    sound->m_gain = e.volume;
    sound->m_audioIndex = e.audioIndex;
    sound->m_group = e.group;
    SetKindFlags(sound, e.kind);
    items[i] = sound;
    names[i] = QJStrDup(e.name);
  }
  return true;
}

bool Audio_ReadGroupChunk(const uint8_t* body, int64_t size, const uint8_t* image, int64_t imageSize,
                          std::vector<const char*>* names, int64_t* badOffset) {
  const int64_t at = body - image;
  *badOffset = at;
  names->clear();
  if (size < 4) return false;
  const uint32_t count = ImageRead<uint32_t>(body, 0);
  if (count > static_cast<uint64_t>((size - 4) / 4)) return false;
  names->resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t entryAt = at + 4 + 4 * int64_t{i};
    const uint32_t entry = ImageRead<uint32_t>(body, 4 + 4 * int64_t{i});
    // Unlike the SOND table, an AGRP entry offset of 0 is an error: every group needs an entry
    // whose first word is the offset of its name.
    if (entry == 0 || int64_t{entry} + 4 > imageSize) {
      *badOffset = entryAt;
      return false;
    }
    (*names)[i] = ImageTextAt(image, imageSize, ImageRead<uint32_t>(image, entry));
    // The names point into the image; AudioGroup_Load copies them through SetName.
    if ((*names)[i] == nullptr) {
      *badOffset = entry;
      return false;
    }
  }
  return true;
}

bool AudioGroup_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  init_csol->Output("AudioGroup_Load()\n");
  std::vector<const char*> groupNames;
  int64_t bad = 0;
  if (!Audio_ReadGroupChunk(body, size, image, g_nWADSize, &groupNames, &bad)) return LoadError("AGRP", bad);
  // A count of 0 creates no groups, so the AUDO binding later puts every asset in group 0.
  g_AudioGroups.CreateGroups(static_cast<int>(groupNames.size()));
  for (size_t i = 0; i < groupNames.size(); ++i) g_AudioGroups.GetGroup(static_cast<int>(i))->SetName(groupNames[i]);
  return true;
}

bool Audio_WAVs(const uint8_t* body, int64_t size, const uint8_t* image, int group) {
  init_csol->Output("Audio_WAVs()\n");
  int64_t bad = 0;
  if (!Audio_CheckAudioChunk(body, size, image, g_nWADSize, &bad)) return LoadError("AUDO", bad);
  Audio_BindAudioChunk(body, image, group);
  return true;
}

void Audio_BindAudioChunk(const uint8_t* body, const uint8_t* image, int group) {
  // The count is read without a check, so the body must already have passed Audio_CheckAudioChunk.
  const uint32_t count = ImageRead<uint32_t>(body, 0);
  for (cAudio_Sound* sound : items) {
    if (sound == nullptr) continue;
    // Without groups, every asset is forced into group 0 so that the data file's AUDO chunk binds
    // it.
    if (g_AudioGroups.Count() == 0) sound->m_group = 0;
    if (sound->m_group != group) continue;
    const int32_t index = sound->m_audioIndex;
    sound->m_pAudioData = nullptr;
    // An index outside the table, or an entry of 0, leaves the sound with no data, and Prepare
    // then skips it; with 5 entries only indices 0 to 4 bind.
    if (index < 0 || static_cast<uint32_t>(index) >= count) continue;
    // The offsets count from the image start; for a group file that image is the group file's own.
    const uint32_t offset = ImageRead<uint32_t>(body, 4 + 4 * int64_t{index});
    if (offset != 0) sound->m_pAudioData = image + offset;
  }
}

void cAudio_Sound::Prepare(int group) {
  if (g_fNoAudio || m_pAudioData == nullptr) return;
  // With groups, only the sounds of the group being prepared go on; without groups, each sound
  // becomes group 0.
  if (g_AudioGroups.Count() > 0 && m_group != group) return;
  if (g_AudioGroups.Count() == 0) m_group = 0;
  // Streamed sounds get no buffer; only their resolved path is cleared.
  if (m_streamed) {
    MemoryManager::Free(m_pResolvedPath);
    m_pResolvedPath = nullptr;
    return;
  }
  if (m_mixerBuffer > 0) return;  // prepared before (a group loaded again)
  // The bound data is a 32-bit length followed by that many bytes, as Audio_CheckAudioChunk
  // checked.
  const int32_t length = ImageRead<int32_t>(m_pAudioData, 0);
  const uint8_t* bytes = m_pAudioData + 4;
  // The compressed kinds keep a pointer into the image, which FreeImage clears when a group's
  // image goes.
  if (m_decompressOnLoad || m_compressed) {
    m_pCompressedData = bytes;
    m_compressedLength = length;
  }
  if (m_decompressOnLoad) {
    m_mixerBuffer = g_OggAudio.DecompressOgg(this);
    // Only a positive buffer id counts as made.
    if (m_mixerBuffer > 0) alBufferMarkNeedsFreed(static_cast<ALuint>(m_mixerBuffer));
    return;
  }
  // Compressed sounds stay compressed here and get no buffer yet.
  if (m_compressed) return;
  const ALuint buffer = alutCreateBufferFromFileImage(bytes, length);
  const ALenum error = alGetError();
  // The buffer is kept only when the mixer reports no error. A buffer made with an error is
  // deleted and m_mixerBuffer stays unchanged, so a later Prepare tries again.
  if (buffer != 0 && error == AL_NO_ERROR) {
    m_mixerBuffer = static_cast<int32_t>(buffer);
  } else if (buffer != 0) {
    alDeleteBuffers(1, &buffer);
  }
}

void Audio_Prepare() {
  if (g_fNoAudio || !g_UseNewAudio) return;
  // The lists are built first, so group files loaded later find their sounds already listed.
  g_AudioGroups.InitSoundLists();
  for (cAudio_Sound* sound : items)
    if (sound != nullptr) sound->Prepare(0);
}
