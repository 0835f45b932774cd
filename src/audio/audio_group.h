#pragma once
// Audio groups: the AGRP chunk divides the sound assets into groups. Group 0 is the game data file's own
// audio, prepared at start-up and always loaded; every other group keeps its audio in the bundle file
// "audiogroup<N>.dat", loaded on request by a worker thread that prepares the group's sounds, and freed again
// once no voice of the group plays.
//
// Threads: the state, the counts, the sound list and the file image are written only by the main thread. The
// load thread prepares the group's sounds (through the mixer's locked functions; nothing plays them, since
// the group is not loaded) and writes the progress under its thread's "TermMutex", where the main thread
// reads it.
#include <cstdint>

#include "core/thread.h"

class cAudio_Sound;

class CAudioGroup {
 public:
  enum eLoadState : int32_t { eUnloaded = 0, eLoading = 1, eLoaded = 2, eUnloading = 3 };

  explicit CAudioGroup(int id);
  ~CAudioGroup();
  CAudioGroup(const CAudioGroup&) = delete;
  CAudioGroup& operator=(const CAudioGroup&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  int Id() const { return m_id; }
  eLoadState LoadState() const { return m_loadState; }
  int SoundCount() const { return m_soundCount; }
  const char* Name() const { return m_pName; }
  // Keeps a copy of the text.
  void SetName(const char* name);
  // Sets the state; on a change writes "Audio group %d -> %s\n", and on the change to loaded waits for the
  // load thread to end.
  void SetLoadState(eLoadState state);
  // 0 to 100: the progress of a load (100 once loaded, 0 when unloaded or unloading).
  int GetLoadProgress();
  // One more sound of the load is prepared: progress = loaded count * 100 / sound count.
  void IncLoadCount();
  // Appends a sound to the sound list while it has room.
  void AddSound(cAudio_Sound* sound);
  // Frees the mixer buffers of the listed sounds.
  void FreeBuffers();

 private:
  friend class CAudioGroupMan;
  // Starts the load thread; false when it could not start.
  bool AsyncDecode();
  // The load thread is running.
  bool LoadThreadRunning() const { return m_pThread != nullptr && m_pThread->running.load(); }
  // Waits for a started load thread to end.
  void JoinLoadThread();
  // Frees the file image and forgets the sounds' data that pointed into it.
  void FreeImage();

  eLoadState m_loadState = eUnloaded;
  int32_t m_id;
  int32_t m_soundCount = 0;
  int32_t m_listedCount = 0;
  int32_t m_loadedCount = 0;
  int32_t m_progress = 0;  // written by the load thread under the thread's mutex
  uint8_t* m_pFileImage = nullptr;
  char* m_pName = nullptr;
  CThread* m_pThread = nullptr;
  Mutex* m_pThreadMutex = nullptr;
  cAudio_Sound** m_ppSounds = nullptr;
};

class CAudioGroupMan {
 public:
  // The number of groups the AGRP chunk declared (0 without the chunk, or with a count of 0).
  int Count() const { return m_count; }
  // Replaces the groups with n new ones, group i with id i, unloaded and empty.
  void CreateGroups(int n);
  // Null outside 0 .. count - 1.
  CAudioGroup* GetGroup(int index) const;
  // "<undefined>" outside 0 .. count - 1.
  const char* GetGroupName(int index) const;
  // One more sound in a group (nothing for an invalid index).
  void IncSoundCount(int index);
  // At game start: counts the assets of each group, then lists them in asset order. Nothing without groups.
  void InitSoundLists();
  // Starts loading group 1 .. count - 1 when it has sounds and is unloaded: reads its file, binds its sounds
  // and starts the load thread. False when nothing started ("Failed to load %s\n" for a missing file,
  // "Format error loading %s\n" for a damaged one).
  bool LoadGroup(int index);
  // Starts unloading a loaded group 1 .. count - 1: its voices are soft-stopped and the data is freed by a
  // later Update. False when the group is not loaded.
  bool UnloadGroup(int index);
  // Whether sounds of the group may play: group 0 always; outside the range never.
  bool IsGroupLoaded(int index) const;
  // 0 to 100 (group 0: 100; outside the range: 0).
  int GetLoadProgress(int index) const;
  // Once per audio tick: finished loads become loaded (event 72), unloads whose voices stopped free the data.
  void Update();
  // Shutdown: waits for running load threads, then destroys every group.
  void Finalise();

 private:
  CAudioGroup** m_ppGroups = nullptr;
  int m_count = 0;
};

extern CAudioGroupMan g_AudioGroups;

// Checks a group file image (tag "AUDO" at offset 8, a chunk size not 0 that fits the file, the AUDO body
// with every entry inside the file) and binds the group's sounds to its entries, offsets counting from the
// start of the image. False, binding nothing, when the image is damaged.
bool AudioGroup_BindFile(const uint8_t* image, int64_t size, int group);

// Whether no active voice plays a sound of the group.
bool Audio_AllGroupSoundsStopped(int group);
// Soft-stops every active voice of the group that is not already stopping.
void Audio_StopAllGroup(int group);
// Sets the gain of every asset of the group, in asset order (the group has no gain of its own).
void Audio_SetGainGroup(int group, float gain, int milliseconds);
