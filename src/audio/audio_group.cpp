/*
 * Runs the audio groups. The manager makes one CAudioGroup per AGRP entry, then counts and lists
 * each group's sounds from the global asset list. LoadGroup reads a group's bundle file, binds the
 * group's sounds to it and hands them to a worker thread that prepares them one by one. Update,
 * called from the audio tick, turns a finished load into a loaded group and posts an asynchronous
 * event, and frees an unloading group's image once no voice plays it. The progress counters are
 * shared between the worker and the main thread under the group's mutex.
 */
#include "audio/audio_group.h"

#include <cstdio>
#include <cstring>

#include "audio/audio_control.h"
#include "audio/audio_load.h"
#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_native.h"
#include "data/load_save.h"
#include "runner/async/async_request.h"
#include "runner/load/game_data.h"

namespace {

// Indexed by eLoadState (0 to 3), so its order must match the enum's values.
const char* const s_pszStates[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

// The asynchronous event kind that Update posts when a group finishes loading.
constexpr int kAudioGroupLoadEvent = 72;

// The load thread: prepares every asset of the group in asset order, counting each one.
void Audio_PrepareGroup(CAudioGroup* group) {
  const int index = group->Id();
  // Walks the global asset list, not the group's own list, skipping empty slots and sounds of
  // other groups; each sound visited adds one to the loaded count.
  for (cAudio_Sound* sound : items) {
    if (sound == nullptr || sound->m_group != index) continue;
    sound->Prepare(index);
    group->IncLoadCount();
  }
}

// Thread entry: the argument is the group that AsyncDecode passed as `this`.
int loadThreadFunc(CThread* thread) {
  Audio_PrepareGroup(static_cast<CAudioGroup*>(thread->argument));
  return 0;
}

// The group of a voice's sound, or -1 when the voice is inactive or its sound is gone.
int VoiceGroup(const CNoise* voice) {
  if (!voice->m_active) return -1;
  // The sound is looked up by id each time, so a voice whose sound was deleted gives -1 rather
  // than a stale group.
  const cAudio_Sound* sound = Audio_GetSound(voice->m_soundId);
  return sound != nullptr ? sound->m_group : -1;
}

}  // namespace

// ---- one group ----

void* CAudioGroup::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
// Groups live in the memory manager's heap, and this Free pairs with the Alloc in operator new.
void CAudioGroup::operator delete(void* p) { MemoryManager::Free(p); }

// The group owns its mutex from construction; AsyncDecode lends it to the thread, and the progress
// counters are read and written under it.
CAudioGroup::CAudioGroup(int id) : m_id(id), m_pThreadMutex(new Mutex("TermMutex")) {}

CAudioGroup::~CAudioGroup() {
  // A load still running would prepare sounds from the image freed below.
  JoinLoadThread();
  // The thread is deleted only after the join, and the mutex only after the thread that refers to
  // it.
  delete m_pThread;
  delete m_pThreadMutex;
  // The sound list holds borrowed pointers: the sounds themselves belong to the global asset list.
  MemoryManager::Free(m_ppSounds);
  MemoryManager::Free(m_pFileImage);
  MemoryManager::Free(m_pName);
}

void CAudioGroup::SetName(const char* name) {
  // Freeing first lets SetName be called again on the same group without leaking the old copy.
  MemoryManager::Free(m_pName);
  m_pName = QJStrDup(name);
}

void CAudioGroup::SetLoadState(eLoadState state) {
  if (state == m_loadState) return;
  m_loadState = state;
  dbg_csol->Output("Audio group %d -> %s\n", m_id, s_pszStates[state]);
  // Update makes this change only once LoadThreadRunning is false, so the wait normally does not
  // block.
  if (state == eLoaded) JoinLoadThread();
}

int CAudioGroup::GetLoadProgress() {
  // Only the loading state reads the shared counter; the other states answer fixed values without
  // taking the lock.
  switch (m_loadState) {
    case eLoaded:
      return 100;
    case eLoading: {
      MutexLock lock(m_pThreadMutex);
      return m_progress;
    }
    default:
      return 0;
  }
}

void CAudioGroup::IncLoadCount() {
  MutexLock lock(m_pThreadMutex);
  ++m_loadedCount;
  // Integer percentage, rounded down: with 3 sounds the steps are 33, 66, 100. A group with no
  // sounds reports 100.
  m_progress = m_soundCount > 0 ? m_loadedCount * 100 / m_soundCount : 100;
}

void CAudioGroup::AddSound(cAudio_Sound* sound) {
  // Sounds beyond the counted total are dropped, so the array sized from m_soundCount is never
  // overrun; the array is allocated on the first append.
  if (m_listedCount >= m_soundCount) return;
  if (m_ppSounds == nullptr)
    m_ppSounds = static_cast<cAudio_Sound**>(
        MemoryManager::Alloc(sizeof(cAudio_Sound*) * static_cast<size_t>(m_soundCount), MX_TAG, true));
  m_ppSounds[m_listedCount++] = sound;
}

void CAudioGroup::FreeBuffers() {
  // Only sounds in the list are reached, so a sound that InitSoundLists did not list keeps its
  // buffer.
  for (int i = 0; i < m_listedCount; ++i) m_ppSounds[i]->FreeALBuffer();
}

bool CAudioGroup::AsyncDecode() {
  // The thread object is made once and reused for every later load of this group.
  if (m_pThread == nullptr) {
    m_pThread = new CThread();
    m_pThread->termMutex = m_pThreadMutex;
  }
  return m_pThread->Start(loadThreadFunc, this, "Audio group load thread", 1);
}

void CAudioGroup::JoinLoadThread() {
  // Nothing to wait for before the first load.
  if (m_pThread != nullptr) m_pThread->WaitForExit();
}

void CAudioGroup::FreeImage() {
  // Without an image there is nothing pointing into it, so group 0 and unloaded groups return
  // here.
  if (m_pFileImage == nullptr) return;
  FreeBuffers();
  // The sounds' audio and compressed pointers point into the image, so they are cleared before it
  // is freed; a later load binds them again.
  for (int i = 0; i < m_listedCount; ++i) {
    cAudio_Sound* sound = m_ppSounds[i];
    sound->m_pAudioData = nullptr;
    sound->m_pCompressedData = nullptr;
    sound->m_compressedLength = 0;
  }
  MemoryManager::Free(m_pFileImage);
  m_pFileImage = nullptr;
}

// ---- the manager ----

void CAudioGroupMan::CreateGroups(int n) {
  // Any earlier groups are destroyed first, after waiting for their load threads; n of 0 or less
  // leaves the manager empty.
  Finalise();
  if (n <= 0) return;
  m_ppGroups = static_cast<CAudioGroup**>(
      MemoryManager::Alloc(sizeof(CAudioGroup*) * static_cast<size_t>(n), MX_TAG, true));
  // Group i gets id i, the same number that sounds hold in m_group.
  for (int i = 0; i < n; ++i) m_ppGroups[i] = new CAudioGroup(i);
  m_count = n;
}

CAudioGroup* CAudioGroupMan::GetGroup(int index) const {
  return index >= 0 && index < m_count ? m_ppGroups[index] : nullptr;
}

const char* CAudioGroupMan::GetGroupName(int index) const {
  const CAudioGroup* group = GetGroup(index);
  // A group that exists but has no name gives the empty string, which differs from the
  // out-of-range text.
  if (group == nullptr) return "<undefined>";
  return group->Name() != nullptr ? group->Name() : "";
}

void CAudioGroupMan::IncSoundCount(int index) {
  if (CAudioGroup* group = GetGroup(index)) ++group->m_soundCount;
}

void CAudioGroupMan::InitSoundLists() {
  if (m_count == 0) return;
  // Built from nothing each time, so a second start-up does not count the assets twice.
  for (int i = 0; i < m_count; ++i) {
    CAudioGroup* group = m_ppGroups[i];
    MemoryManager::Free(group->m_ppSounds);
    group->m_ppSounds = nullptr;
    group->m_soundCount = group->m_listedCount = 0;
  }
  // The first pass fixes each m_soundCount, which AddSound needs to size its array. The second
  // pass fills the lists in asset order. A sound that names a group outside the range is in no
  // list.
  for (cAudio_Sound* sound : items)
    if (sound != nullptr) IncSoundCount(sound->m_group);
  for (cAudio_Sound* sound : items)
    if (sound != nullptr)
      if (CAudioGroup* group = GetGroup(sound->m_group)) group->AddSound(sound);
}

bool CAudioGroupMan::LoadGroup(int index) {
  // Group 0 is neither loaded nor unloaded here, because its audio comes with the game data file.
  if (index < 1 || index >= m_count) return false;
  CAudioGroup* group = m_ppGroups[index];
  // A group that is loading, loaded or unloading is refused, not restarted.
  if (group->m_soundCount == 0 || group->m_loadState != CAudioGroup::eUnloaded) return false;

  char name[32];
  // For index 3 the name is "audiogroup3.dat"; 32 bytes hold it for any int index.
  std::snprintf(name, sizeof name, "audiogroup%d.dat", index);
  int length = 0;
  auto* image = reinterpret_cast<uint8_t*>(LoadSave::ReadBundleFile(name, &length));
  if (image == nullptr) {
    dbg_csol->Output("Failed to load %s\n", name);
    return false;
  }
  // The image is checked before the group takes it; on a format error it is freed here and the
  // group stays unloaded.
  if (!AudioGroup_BindFile(image, length, index)) {
    dbg_csol->Output("Format error loading %s\n", name);
    MemoryManager::Free(image);
    return false;
  }
  group->m_pFileImage = image;
  // The state becomes loading before the thread starts. The counters are reset under the mutex
  // that GetLoadProgress reads them under.
  group->SetLoadState(CAudioGroup::eLoading);
  {
    MutexLock lock(group->m_pThreadMutex);
    group->m_loadedCount = 0;
    group->m_progress = 0;
  }
  // A thread that cannot start never counts as running: the next Update reports the group loaded.
  group->AsyncDecode();
  return true;
}

bool CAudioGroupMan::UnloadGroup(int index) {
  if (index < 1 || index >= m_count) return false;
  CAudioGroup* group = m_ppGroups[index];
  // Only a loaded group unloads; a group still loading must finish first.
  if (group->m_loadState != CAudioGroup::eLoaded) return false;
  group->SetLoadState(CAudioGroup::eUnloading);
  // Voices are only asked to stop; Update frees the image once Audio_AllGroupSoundsStopped holds,
  // so the data is not freed under a voice that is still stopping.
  Audio_StopAllGroup(index);
  return true;
}

bool CAudioGroupMan::IsGroupLoaded(int index) const {
  // Group 0 counts as loaded even when no groups exist.
  if (index == 0) return true;
  const CAudioGroup* group = GetGroup(index);
  return group != nullptr && group->m_loadState == CAudioGroup::eLoaded;
}

int CAudioGroupMan::GetLoadProgress(int index) const {
  if (index == 0) return 100;
  CAudioGroup* group = GetGroup(index);
  return group != nullptr ? group->GetLoadProgress() : 0;
}

void CAudioGroupMan::Update() {
  // Group 0 never loads or unloads, so fewer than two groups leave nothing to do.
  if (m_count < 2) return;
  for (int i = 1; i < m_count; ++i) {
    CAudioGroup* group = m_ppGroups[i];
    // A thread that never started and one that has finished both read as not running, so a failed
    // start still ends in the loaded state.
    if (group->m_loadState == CAudioGroup::eLoading && !group->LoadThreadRunning()) {
      group->SetLoadState(CAudioGroup::eLoaded);
      // A map with two keys, type "audiogroup_load" and group_id i.
      const int map = CreateDsMap(2, "type", 0.0, "audiogroup_load", "group_id", static_cast<double>(i), nullptr);
      CreateAsynEventWithDSMap(map, kAudioGroupLoadEvent);
    } else if (group->m_loadState == CAudioGroup::eUnloading && Audio_AllGroupSoundsStopped(i)) {
      // The image is freed before the state returns to unloaded, so a later LoadGroup starts from
      // an empty group.
      group->FreeImage();
      group->SetLoadState(CAudioGroup::eUnloaded);
    }
  }
}

void CAudioGroupMan::Finalise() {
  for (int i = 0; i < m_count; ++i) {
    CAudioGroup* group = m_ppGroups[i];
    // The thread is joined before the image is freed, because the thread prepares sounds from that
    // image.
    group->JoinLoadThread();
    group->FreeImage();
    delete group;
  }
  MemoryManager::Free(m_ppGroups);
  m_ppGroups = nullptr;
  m_count = 0;
}

// ---- group files and voices ----

bool AudioGroup_BindFile(const uint8_t* image, int64_t size, int group) {
  // The tag must be at bytes 8 to 11, with the chunk size after it; the chunk body starts at
  // offset 16.
  if (image == nullptr || size < 16 || std::memcmp(image + 8, "AUDO", 4) != 0) return false;
  const uint32_t chunkSize = ImageRead<uint32_t>(image, 12);
  // Example: a 1000-byte file allows a chunk size of 1 to 984.
  if (chunkSize == 0 || chunkSize > size - 16) return false;
  int64_t bad = 0;
  // The body's offsets count from the image start, so the check runs against the whole image; the
  // bad offset is not passed to the caller.
  if (!Audio_CheckAudioChunk(image + 16, chunkSize, image, size, &bad)) return false;
  Audio_BindAudioChunk(image + 16, image, group);
  return true;
}

bool Audio_AllGroupSoundsStopped(int group) {
  // Inactive voices and voices without a sound give -1, so they never hold up an unload.
  for (const CNoise* voice : playingsounds)
    if (VoiceGroup(voice) == group) return false;
  return true;
}

void Audio_StopAllGroup(int group) {
  if (!Audio_InUse()) return;
  // Voices with a non-zero stop countdown are already stopping and are skipped.
  for (CNoise* voice : playingsounds)
    if (voice->m_stopCountdown == 0 && VoiceGroup(voice) == group) Audio_StopSoundNoise(voice, false);
}

void Audio_SetGainGroup(int group, float gain, int milliseconds) {
  // The asset index i also serves as the sound id passed to Audio_SoundGain.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] != nullptr && items[i]->m_group == group) Audio_SoundGain(static_cast<int>(i), gain, milliseconds);
}
