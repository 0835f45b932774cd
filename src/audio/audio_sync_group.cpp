/*
 * Forwards sync-group calls to g_OggAudio. Only adding a sound does checks of its own: audio must
 * be in use and the sound must be streamed or compressed.
 */
#include "audio/audio_sync_group.h"

#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "gfx/graphics_perf.h"

namespace {
// This is the overlay display flag for the sync-group view.
constexpr uint8_t kSyncGroupOverlay = 32;
}  // namespace

int Audio_CreateSyncGroup(bool loop) {
  const int group = g_OggAudio.Create_SyncThread(loop);
  checkAL("Audio_CreateSyncGroup");
  return group;
}

void Audio_DestroySyncGroup(int group) { g_OggAudio.Delete_SyncThread(group); }

int Audio_PlayInSyncGroup(int group, int soundId) {
  if (!Audio_InUse()) return -1;
  const cAudio_Sound* found = Audio_GetSound(soundId);
  // Only a found record that is neither streamed nor compressed is refused here.
  if (found != nullptr && !found->IsOgg()) {
    dbg_csol->Output("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  bool groupNotLoaded = false;
  cAudio_Sound* sound = Audio_SoundToPlay(soundId, &groupNotLoaded);
  // The lookup returns null for a missing sound or one whose group is not loaded.
  if (sound == nullptr) return -1;
  // The file path is resolved before the record is handed to the streaming manager.
  ResolveStreamPath(sound);
  return g_OggAudio.Play_Sound(-1, sound, false, 0.0f, 1, group);
}

void Audio_StartSyncGroup(int group) { g_OggAudio.StartSyncGroup(group); }
void Audio_StopSyncGroup(int group) { g_OggAudio.StopSyncGroup(group); }
void Audio_PauseSyncGroup(int group) { g_OggAudio.PauseSyncGroup(group); }
void Audio_ResumeSyncGroup(int group) { g_OggAudio.ResumeSyncGroup(group); }
double Audio_SyncGroupGetTrackPos(int group) { return g_OggAudio.GetSyncGroupTrackPos(group); }

bool Audio_SyncGroupIsPlaying(int group) { return Audio_InUse() && g_OggAudio.IsSyncGroupPlaying(group); }

int Audio_SyncGroupDebug(int group) {
  // Group -1 clears every display flag, and any other group sets only the sync-group flag.
  GraphicsPerf::ms_DisplayFlags = group == -1 ? 0 : kSyncGroupOverlay;
  g_OggAudio.DebugSyncGroup(group);
  return group;
}
