/*
 * Creates stream records in mStreamSounds for a file found in the save area first, then the
 * bundle. Destroying a stream stops its voices and marks it destroyed rather than freeing its
 * slot.
 */
#include "audio/audio_stream.h"

#include <algorithm>
#include <string>

#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "data/load_save.h"

int Audio_CreateStream(const char* fileName) {
  // A null file name is treated as empty.
  const char* name = fileName != nullptr ? fileName : "";
  std::string path;
  if (LoadSave::SaveFileExists(name)) path = LoadSave::_GetSaveFileName(name);
  else if (LoadSave::BundleFileExists(name)) path = LoadSave::_GetBundleFileName(name);
  if (path.empty()) {
    dbg_csol->Output("audio_create_stream : could not file file '%s'\n", name);
    return -1;
  }
  // Only a null slot is reused, and destroying a stream leaves its slot set.
  auto slot = std::find(mStreamSounds.begin(), mStreamSounds.end(), nullptr);
  if (slot == mStreamSounds.end()) slot = mStreamSounds.insert(mStreamSounds.end(), nullptr);
  auto* sound = new cAudio_Sound();
  sound->m_pFilename = QJStrDup(path.c_str());
  sound->m_pResolvedPath = QJStrDup(path.c_str());
  sound->m_streamed = true;
  // The compressed flag makes IsOgg true, so the record can join a sync group.
  sound->m_compressed = true;
  sound->m_mixerBuffer = 0;
  sound->m_channels = 1;
  sound->m_lengthSeconds = 0.0f;
  *slot = sound;
  // For example, slot 0 gives id 300000.
  const int id = AUDIO_STREAM_SOUND_BASE + static_cast<int>(slot - mStreamSounds.begin());
  dbg_csol->Output("create stream %d\n", id);
  return id;
}

int Audio_DestroyStream(int id) {
  // Ids from 300000 through 399999 are accepted here.
  if (id < AUDIO_STREAM_SOUND_BASE || id >= BASE_SOUND_INDEX) {
    dbg_csol->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  const size_t slot = static_cast<size_t>(id - AUDIO_STREAM_SOUND_BASE);
  if (slot >= mStreamSounds.size() || mStreamSounds[slot] == nullptr) return -1;
  // The voices are stopped before the record is marked destroyed.
  Audio_HardStopVoicesOf(id);
  mStreamSounds[slot]->m_destroyed = true;
  return 1;
}
