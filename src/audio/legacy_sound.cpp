/*
 * Holds the legacy sound resources and the list of them indexed by script id, loaded from the data
 * file's chunks or added from files at run time. Sound_Load reads the SOND entries into CSound
 * records with their names, Sound_WAVs then points each at its wave image in the AUDO chunk, and
 * Sound_Prepare makes samples for the preloaded ones. Samples come from Restore, which prefers the
 * wave image to the file's data, and a sound without a sample gets one the first time its id is
 * asked for. Names are kept in a list parallel to the sounds and are freed with them.
 */
#include "audio/legacy_sound.h"

#include <cstring>
#include <vector>

#include "audio/audio_load.h"
#include "audio/sound.h"
#include "audio/sound_hardware.h"
#include "audio/sound_samples.h"
#include "core/console.h"
#include "core/file_path.h"
#include "core/file_support.h"
#include "core/memory_manager.h"
#include "core/stream.h"
#include "core/text_block.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

namespace {

std::vector<CSound*> g_sounds;
std::vector<char*> g_soundNames;

char* CopyText(const char* text) { return text != nullptr ? NewTextBlock(text, std::strlen(text)) : nullptr; }

void FreeText(char*& text) {
  MemoryManager::Free(text);
  text = nullptr;
}

// The bytes left to read in the stream.
int64_t Left(const CStream* s) {
  // A position outside 0 to size counts as nothing left, so every check after it fails instead of
  // reading.
  return s->m_Position >= 0 && s->m_Position <= s->m_Size ? s->m_Size - s->m_Position : 0;
}
// A length-prefixed text, checked against the stream: false when it is cut.
bool ReadText(CStream* s, char** out) {
  if (Left(s) < 4) return false;
  const int64_t at = s->m_Position;
  int32_t length = 0;
  s->Read(&length, 4);
  // The length is only peeked at, and the position is rewound so ReadString reads the prefix
  // itself.
  if (length > 0 && Left(s) < length) return false;
  s->m_Position = at;
  *out = s->ReadString();
  return true;
}

}  // namespace

void* CSound::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void CSound::operator delete(void* p) { MemoryManager::Free(p); }

void CSound::Clear() {
  // The sample layer names buffers after the sound being loaded: it must not keep a freed name.
  if (g_pSoundLoadName == m_pFileName) g_pSoundLoadName = nullptr;
  FreeText(m_pExtension);
  FreeText(m_pFileName);
  if (m_pData != nullptr) m_pData->Free();
  m_pData = nullptr;
  m_kind = -1;
  m_effects = 0;
  m_volume = 1.0;
  m_pan = 0.0;
  m_preload = true;
  if (m_soundId >= 0) SND_Delete(m_soundId);
  m_soundId = -1;
}

void CSound::LoadFromChunk(const SoundChunkEntry& e) {
  Clear();
  m_kind = e.kind;
  m_pExtension = CopyText(e.extension);
  m_pFileName = CopyText(e.fileName);
  m_effects = e.effects;
  m_volume = e.volume;
  m_pan = e.pan;
  m_preload = e.group != 0;
  m_audioIndex = e.audioIndex;
}

bool CSound::LoadFromFile(const char* path, int kind, bool preload) {
  Clear();
  if (path == nullptr || !FileExists(path)) return false;
  m_pExtension = ExtractFileExt(path);
  m_pFileName = ExtractFileName(path);
  m_pData = new CStream(0);
  m_pData->LoadFromFile(path, 0);
  m_kind = kind;
  m_preload = preload;
  if (m_preload) Restore();
  return true;
}

void CSound::Prepare() {
  if (m_preload) Restore();
}

void CSound::Restore() {
  g_pSoundLoadName = m_pFileName;
  // With a nonzero kind, an extension starting ".mp3" gets its sample from a null pointer instead
  // of the sound's data.
  if (m_kind != 0 && m_pExtension != nullptr && std::strncmp(m_pExtension, ".mp3", 4) == 0) {
    m_soundId = SND_AddFromMemory(static_cast<const uint8_t*>(nullptr), m_kind);
    return;
  }
  // Kind 3 gets an empty sample; other kinds need wave data or file data, and with neither the
  // sound stays without a sample.
  if (m_kind >= 0 && m_kind != 3) {
    if (m_pWaveData != nullptr)
      m_soundId = SND_AddFromMemory(m_pWaveData, m_kind);
    else if (m_pData != nullptr)
      m_soundId = SND_AddFromMemory(m_pData, m_kind);
    else
      return;
  } else if (m_kind == 3) {
    m_soundId = SND_AddEmpty(3);
  }
  // Effects, volume and pan are applied only when a sample was made; effects of 0 or less are not
  // set.
  if (m_soundId >= 0) {
    if (m_effects > 0) SND_Set_Effect(m_soundId, m_effects);
    SND_Set_Volume(m_soundId, m_volume, 0);
    SND_Set_Panning(m_soundId, m_pan);
  }
}

void CSound::Discard() {
  SND_Delete(m_soundId);
  m_soundId = -1;
}

int CSound::GetSoundId() {
  // A failed restore leaves -1, so the next call tries again.
  if (m_soundId == -1) Restore();
  return m_soundId;
}

bool CSound::LoadFromStream(CStream* s) {
  Clear();
  // Eight bytes cover the version and the kind.
  if (Left(s) < 8) return false;
  const int version = s->ReadInteger();
  if (version != 600 && version != 800) return false;
  m_kind = s->ReadInteger();
  if (!ReadText(s, &m_pExtension) || !ReadText(s, &m_pFileName)) return false;
  if (Left(s) < 4) return false;
  if (s->ReadBoolean()) {
    if (Left(s) < 4) return false;
    const int64_t at = s->m_Position;
    int32_t length = 0;
    s->Read(&length, 4);
    if (length < 0 || Left(s) < length) return false;
    s->m_Position = at;
    // Version 800 holds plain data, version 600 compressed data.
    m_pData = version == 800 ? s->ReadStream() : s->ReadCompressedStream();
    if (m_pData == nullptr) return false;
  }
  // The effects integer, two doubles and a four-byte boolean: 24 bytes.
  if (Left(s) < 4 + 8 + 8 + 4) return false;
  m_effects = s->ReadInteger();
  m_volume = s->ReadReal();
  m_pan = s->ReadReal();
  m_preload = s->ReadBoolean();
  return true;
}

// The list.

void Sound_Init() {
  for (CSound* s : g_sounds) delete s;
  for (char*& name : g_soundNames) FreeText(name);
  g_sounds.clear();
  g_soundNames.clear();
}

bool Sound_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  init_csol->Output("Sound_Init()\n");
  std::vector<SoundChunkEntry> entries;
  int64_t bad = 0;
  // The chunk is read and checked before the list is cleared, so a bad chunk leaves the current
  // sounds in place.
  if (!Audio_ReadSoundChunk(body, size, image, g_nWADSize, &entries, &bad)) return LoadError("SOND", bad);
  Sound_Init();
  g_sounds.assign(entries.size(), nullptr);
  g_soundNames.assign(entries.size(), nullptr);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries not present stay null in both lists and count as deleted.
    if (!entries[i].present) continue;
    g_sounds[i] = new CSound();
    g_sounds[i]->LoadFromChunk(entries[i]);
    g_soundNames[i] = CopyText(entries[i].name);
  }
  return true;
}

bool Sound_WAVs(const uint8_t* body, int64_t size, const uint8_t* image) {
  init_csol->Output("Wave_Init()\n");
  int64_t bad = 0;
  if (!Audio_CheckAudioChunk(body, size, image, g_nWADSize, &bad)) return LoadError("AUDO", bad);
  const uint32_t count = ImageRead<uint32_t>(body, 0);
  for (CSound* s : g_sounds) {
    if (s == nullptr) continue;
    s->m_pWaveData = nullptr;
    // The chunk starts with a u32 count followed by one u32 offset per entry; example: audio index
    // 2 reads its offset at byte 12. Out-of-range indices and an offset of 0 leave the sound
    // without wave data.
    if (s->m_audioIndex < 0 || static_cast<uint32_t>(s->m_audioIndex) >= count) continue;
    const uint32_t offset = ImageRead<uint32_t>(body, 4 + 4 * int64_t{s->m_audioIndex});
    if (offset != 0) s->m_pWaveData = image + offset;
  }
  return true;
}

bool Sound_Prepare() {
  for (CSound* s : g_sounds)
    if (s != nullptr) s->Prepare();
  return true;
}

int Sound_Number() { return static_cast<int>(g_sounds.size()); }

bool Sound_Exists(int i) { return i >= 0 && i < Sound_Number() && g_sounds[static_cast<size_t>(i)] != nullptr; }

const char* Sound_Name(int i) {
  return Sound_Exists(i) && g_soundNames[static_cast<size_t>(i)] != nullptr ? g_soundNames[static_cast<size_t>(i)]
                                                                            : "<undefined>";
}

int Sound_Find(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < g_sounds.size(); ++i)
    if (g_sounds[i] != nullptr && g_soundNames[i] != nullptr && std::strcmp(g_soundNames[i], name) == 0)
      return static_cast<int>(i);
  return -1;
}

CSound* Sound_Data(int i) { return Sound_Exists(i) ? g_sounds[static_cast<size_t>(i)] : nullptr; }

int Sound_Add(const char* path, int kind, bool preload) {
  // The index is the size before the push, so it names the new entry.
  const int index = Sound_Number();
  g_sounds.push_back(new CSound());
  g_soundNames.push_back(CopyText(path));
  // The entry and its name are kept even when loading fails.
  return g_sounds.back()->LoadFromFile(path, kind, preload) ? index : -1;
}

bool Sound_Replace(int i, const char* path, int kind, bool preload) {
  if (i < 0 || i >= Sound_Number()) return false;
  // The name stays as it was, and a deleted slot can be filled again.
  delete g_sounds[static_cast<size_t>(i)];
  g_sounds[static_cast<size_t>(i)] = new CSound();
  return g_sounds[static_cast<size_t>(i)]->LoadFromFile(path, kind, preload);
}

bool Sound_Delete(int i) {
  if (!Sound_Exists(i)) return false;
  delete g_sounds[static_cast<size_t>(i)];
  g_sounds[static_cast<size_t>(i)] = nullptr;
  // Deleting frees the name too, so Sound_Name and Sound_Find skip the slot.
  FreeText(g_soundNames[static_cast<size_t>(i)]);
  return true;
}
