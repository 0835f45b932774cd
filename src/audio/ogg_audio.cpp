// The Ogg manager on the main thread: the voices' streaming threads, the synchronised groups, the tick,
// suspension and the groups' debug view.
#include "audio/ogg_audio.h"

#include <cstdarg>
#include <cstdio>

#include "audio/audio_system.h"
#include "audio/audio_voice.h"
#include "audio/mixer/al.h"
#include "core/console.h"
#include "core/timing.h"
#include "gfx/display_state.h"
#include "gfx/graphics_perf.h"

namespace {

std::atomic<bool> g_manualPasses{false};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf cuts any text longer than 511 characters.
std::string Format(const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  return text;
}

}  // namespace

void COggAudio::SetManualPasses(bool manual) { g_manualPasses = manual; }
bool COggAudio::ManualPasses() { return g_manualPasses; }

// Quit joins every thread and deletes every group before the manager goes.
COggAudio::~COggAudio() { Quit(); }

void COggAudio::Init(int threads, int sources) {
  // Quit runs first, so a second Init releases the previous threads and groups.
  Quit();
  m_threadCount = threads > 0 ? threads : 0;
  // Channels round down to a multiple of the thread count: 4 threads and 30 sources give 28, seven
  // per thread. No threads give 0, so every voice is refused.
  m_channelTotal = m_threadCount > 0 ? sources - sources % m_threadCount : 0;
  // Slots stay null until ThreadFor creates each thread on first use.
  m_threads.assign(static_cast<size_t>(m_threadCount), nullptr);
}

// Voice v is channel v / threads on thread v % threads, so with 4 threads voice 9 is channel 2 of
// thread 1. A thread whose Create fails leaves its slot null, and the next call tries again.
COggThread* COggAudio::ThreadFor(int voice) {
  if (voice < 0 || voice >= m_channelTotal || m_threadCount == 0) return nullptr;
  COggThread*& thread = m_threads[static_cast<size_t>(voice % m_threadCount)];
  if (thread == nullptr) {
    thread = new COggThread();
    if (!thread->Create(voice % m_threadCount, m_threadCount, m_channelTotal / m_threadCount)) {
      delete thread;
      thread = nullptr;
    }
  }
  return thread;
}

COggThread* COggAudio::GetThreadForChannel(int voice, int* channel) {
  COggThread* thread = ThreadFor(voice);
  // The channel is written only when a thread was found.
  if (thread != nullptr && channel != nullptr) *channel = voice / m_threadCount;
  return thread;
}

int COggAudio::Play_Sound(int voice, cAudio_Sound* sound, bool loop, float offset, uint32_t listenerMask,
                          int group) {
  if (sound == nullptr) return -1;
  // With a group the voice is ignored, and the group assigns the slot that is returned.
  if (group >= 0) {
    COggSyncThread* sync = SyncGroup(group);
    return sync != nullptr ? sync->Play_Sound(0, sound, loop, offset, listenerMask) : -1;
  }
  // A file-streamed sound needs its resolved path before any thread is touched.
  if (sound->m_streamed && sound->m_pResolvedPath == nullptr) {
    dbg_csol->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                     sound->m_pFilename != nullptr ? sound->m_pFilename : "");
    return -1;
  }
  COggThread* thread = ThreadFor(voice);
  if (thread == nullptr) return -1;
  const int channel = voice / m_threadCount;
  thread->Play_Sound(channel, sound, loop, offset, listenerMask);
  return channel;
}

void COggAudio::Stop_Sound(int voice) {
  if (COggThread* thread = ThreadFor(voice)) thread->Stop_Sound(voice / m_threadCount);
}

void COggAudio::Seek_Sound(int voice, float seconds) {
  if (COggThread* thread = ThreadFor(voice)) thread->Seek_Sound(voice / m_threadCount, seconds);
}

void COggAudio::Pause_Sound(int voice) {
  COggThread* thread = ThreadFor(voice);
  if (thread == nullptr) return;
  // The voice has already passed ThreadFor's range check, so voice / threads is a valid channel.
  const ALuint source = thread->Channel(voice / m_threadCount)->source;
  const ALint state = ogg_source_int(source, AL_SOURCE_STATE);
  if (state == AL_PAUSED) return;
  // A playing source is paused in the mixer. A source that is not yet playing gets the pause mark
  // on its pending play instead.
  if (state == AL_PLAYING)
    alSourcePause(source);
  else
    thread->PauseResume_Sound(voice / m_threadCount, true);
}

void COggAudio::Resume_Sound(int voice) {
  COggThread* thread = ThreadFor(voice);
  if (thread == nullptr) return;
  const ALuint source = thread->Channel(voice / m_threadCount)->source;
  const ALint state = ogg_source_int(source, AL_SOURCE_STATE);
  if (state == AL_PLAYING) return;
  // This mirrors Pause_Sound: a paused source resumes in the mixer, and otherwise the pending
  // play's pause mark is cleared.
  if (state == AL_PAUSED)
    alSourcePlay(source);
  else
    thread->PauseResume_Sound(voice / m_threadCount, false);
}

SOggChannel* COggAudio::GetOggChannel(int voice, int group) {
  // Unlike ThreadFor, this never starts a thread, so a missing or stopped thread gives null.
  if (group < 0) {
    if (voice < 0 || voice >= m_channelTotal || m_threadCount == 0) return nullptr;
    COggThread* thread = m_threads[static_cast<size_t>(voice % m_threadCount)];
    return thread != nullptr && thread->Running() ? thread->Channel(voice / m_threadCount) : nullptr;
  }
  COggSyncThread* sync = SyncGroup(group);
  if (sync == nullptr) return nullptr;
  // Tracks are searched by their voice field, not by slot.
  for (int i = 0; i < sync->TrackCount(); ++i)
    if (sync->Track(i)->voice == voice) return sync->Track(i);
  return nullptr;
}

void COggAudio::Tick(std::vector<CNoise*>& voices) {
  for (COggThread* thread : m_threads)
    if (thread != nullptr && thread->Running()) thread->Tick(voices);
  // A stream marked destroyed is freed only once no thread's busy channel uses it. Its slot is
  // nulled rather than erased, which keeps indices stable.
  for (size_t i = mStreamSounds.size(); i-- > 0;) {
    cAudio_Sound* sound = mStreamSounds[i];
    if (sound == nullptr || !sound->m_destroyed) continue;
    bool used = false;
    for (COggThread* thread : m_threads)
      if (thread != nullptr && thread->UsesSound(sound)) used = true;
    if (used) continue;
    delete sound;
    mStreamSounds[i] = nullptr;
  }
  // A group whose Tick asks to quit is deleted here. Delete_SyncThread nulls the slot without
  // resizing, so the loop's bounds do not change.
  for (size_t i = 0; i < m_groups.size(); ++i)
    if (m_groups[i] != nullptr && m_groups[i]->Tick()) Delete_SyncThread(static_cast<int>(i));
}

void COggAudio::Suspend() {
  // The flag is set before waiting so each running thread sees the request; groups are not waited
  // for. The wait has no time limit, and with manual passes the caller drives each thread's passes
  // itself.
  g_bOggSuspendRequest = true;
  for (COggThread* thread : m_threads) {
    if (thread == nullptr || !thread->Running()) continue;
    while (!thread->Suspended()) {
      if (ManualPasses()) {
        bool sleep = true;
        thread->Pass(&sleep);
      } else {
        CThread::Sleep(1);
      }
    }
    dbg_csol->Output("Ogg thread %d suspended\n", thread->Index());
  }
}

void COggAudio::Unsuspend() { g_bOggSuspendRequest = false; }

void COggAudio::Quit() {
  for (COggThread*& thread : m_threads) {
    if (thread == nullptr) continue;
    // Each thread is asked to quit and is joined before it is deleted.
    thread->Quit();
    delete thread;
    thread = nullptr;
  }
  m_threads.clear();
  for (size_t i = 0; i < m_groups.size(); ++i) Delete_SyncThread(static_cast<int>(i));
  m_groups.clear();
  m_channelTotal = 0;
  // -1 turns the debug view off.
  m_debugGroup = -1;
  // The timing list is cleared under the same mutex that AddTimingEvent takes.
  MutexLock lock(&m_timingMutex);
  m_timingEvents.clear();
}

void COggAudio::RunPasses() {
  for (COggThread* thread : m_threads) {
    bool sleep = true;
    // The sleep hint is ignored, so each call runs one pass per thread and group.
    if (thread != nullptr && thread->Running()) thread->Pass(&sleep);
  }
  for (COggSyncThread* group : m_groups) {
    bool sleep = true;
    if (group != nullptr && group->Running()) group->Pass(&sleep);
  }
}

// ---- groups ----

COggSyncThread* COggAudio::SyncGroup(int group) {
  if (group < 0 || group >= static_cast<int>(m_groups.size())) return nullptr;
  return m_groups[static_cast<size_t>(group)];
}

int COggAudio::SyncCount() const {
  int count = 0;
  for (const COggSyncThread* group : m_groups)
    if (group != nullptr) ++count;
  return count;
}

int COggAudio::Create_SyncThread(bool loop) {
  size_t index = 0;
  while (index < m_groups.size() && m_groups[index] != nullptr) ++index;
  if (index == m_groups.size()) m_groups.resize(m_groups.size() + 8, nullptr);
  auto* group = new COggSyncThread();
  group->SetLooping(loop);
  // On failure the slot stays null and -1 is returned.
  if (!group->Create(static_cast<int>(index), m_threadCount, COggSyncThread::kCapacity, true)) {
    delete group;
    return -1;
  }
  m_groups[index] = group;
  return static_cast<int>(index);
}

void COggAudio::Delete_SyncThread(int group) {
  COggSyncThread* sync = SyncGroup(group);
  if (sync == nullptr) return;
  // The group's thread is stopped before the object is freed.
  sync->Quit();
  delete sync;
  m_groups[static_cast<size_t>(group)] = nullptr;
}

void COggAudio::StartSyncGroup(int group) {
  if (COggSyncThread* sync = SyncGroup(group)) sync->StartSyncGroup();
}
void COggAudio::StopSyncGroup(int group) {
  if (COggSyncThread* sync = SyncGroup(group)) sync->StopSyncGroup();
}
void COggAudio::PauseSyncGroup(int group) {
  if (COggSyncThread* sync = SyncGroup(group)) sync->PauseSyncGroup();
}
void COggAudio::ResumeSyncGroup(int group) {
  if (COggSyncThread* sync = SyncGroup(group)) sync->ResumeSyncGroup();
}

bool COggAudio::IsSyncGroupPlaying(int group) {
  const COggSyncThread* sync = SyncGroup(group);
  return sync != nullptr && sync->IsPlaying();
}

namespace {

// The first track's sound of a group, or null.
cAudio_Sound* FirstSound(COggSyncThread* sync) {
  return sync->TrackCount() > 0 ? sync->Track(0)->pendingSound : nullptr;
}

int RateOf(cAudio_Sound* sound) {
  if (sound == nullptr) return 44100;
  // An unknown rate is filled in lazily, and 44100 stands in when none is found.
  if (sound->m_sampleRate <= 0) g_OggAudio.CalcSoundInfo(sound);
  return sound->m_sampleRate > 0 ? sound->m_sampleRate : 44100;
}

// An asset's name, else the sound's file name.
const char* NameOf(const cAudio_Sound* sound) {
  // items and names are read pairwise, up to the shorter of the two.
  for (size_t k = 0; k < items.size() && k < names.size(); ++k)
    if (items[k] == sound && names[k] != nullptr) return names[k];
  return sound->m_pFilename != nullptr ? sound->m_pFilename : "";
}

}  // namespace

double COggAudio::GetSyncGroupTrackPos(int group) {
  COggSyncThread* sync = SyncGroup(group);
  if (sync == nullptr) return -1.0;
  const int rate = RateOf(FirstSound(sync));
  // The position is the frames submitted plus the source's sample offset, divided by the first
  // track's rate: 88200 + 22050 at 44100 gives 2.5 s.
  const int64_t frames = sync->LastSubmission() + ogg_source_int(sync->Source(), AL_SAMPLE_OFFSET);
  return static_cast<double>(frames) / rate;
}

// ---- the debug view ----

void COggAudio::AddTimingEvent(uint32_t colour, int64_t start, int64_t end) {
  MutexLock lock(&m_timingMutex);
  m_timingEvents.push_back({colour, start, end});
}

std::vector<OggSyncDebugItem> COggAudio::SyncDebugItems() {
  std::vector<OggSyncDebugItem> items;
  // With no group chosen nothing is drawn, and with an unknown group only the count line is drawn.
  if (m_debugGroup == -1) return items;
  const float h = GraphicsPerf::ms_heightFont;
  auto text = [&](float x, float y, uint32_t colour, std::string content) {
    items.push_back({true, x, y, 0, 0, 0xFF000000u, colour, std::move(content)});
  };
  auto box = [&](float x, float y, float w, float bh, uint32_t colour) {
    items.push_back({false, x, y, w, bh, 0, colour, {}});
  };
  COggSyncThread* sync = SyncGroup(m_debugGroup);
  if (sync == nullptr) {
    text(10, 100, 0xFFFFFFFFu, Format("Audio Sync Count %d", SyncCount()));
    return items;
  }
  text(10, 100, 0xFFFFFFFFu,
       Format("Audio Sync Count %d Debug %d, %d channels, %d fails", SyncCount(), m_debugGroup,
              sync->TrackCount(), sync->Underruns()));
  const ALuint source = sync->Source();
  const ALint queued = ogg_source_int(source, AL_BUFFERS_QUEUED);
  const ALint offset = ogg_source_int(source, AL_SAMPLE_OFFSET);
  const ALint state = ogg_source_int(source, AL_SOURCE_STATE);
  cAudio_Sound* first = FirstSound(sync);
  const int firstChannels = first != nullptr && first->m_channels > 0 ? first->m_channels : 1;
  float y = 100 + 2 * h;
  // Each queued buffer gets a box 100 wide, spaced 105 apart. The first box carries a marker that
  // moves right with the source's sample offset.
  for (int i = 0; i < queued; ++i) {
    const float x = 10 + 105.0f * static_cast<float>(i);
    box(x, y, 100, h, 0xFFFFFFFFu);
    if (i == 0)
      box(x + static_cast<float>(firstChannels) * 0.012207031f * static_cast<float>(offset), y, 1, h,
          0xFF0000FFu);
  }
  text(10, y, 0xFFFFFFFFu, Format("%d buffers queued", queued));
  y += 2 * h;
  const int64_t syncPosition = sync->LastSubmission();
  for (int i = 0; i < sync->TrackCount(); ++i) {
    cAudio_Sound* sound = sync->Track(i)->pendingSound;
    int channels = 1, rate = 44100;
    int64_t total = 0;
    if (sound != nullptr) {
      rate = RateOf(sound);
      channels = sound->m_channels;
      total = sound->m_totalFrames;
    }
    // The first number shows total frames only while the source is in a live state. The colour
    // also follows the state, and a playing track without a gain above 0.01 gets its own colour.
    const bool live = state == AL_PLAYING || state == AL_PAUSED || state == AL_STOPPED;
    uint32_t colour = 0xFF00FFFFu;
    if (state == AL_PLAYING) colour = sound != nullptr && sound->m_gain > 0.01f ? 0xFF00FF00u : 0xFF0000FFu;
    if (state == AL_PAUSED) colour = 0xFFFF0000u;
    if (state == AL_STOPPED) colour = 0xFFFF00FFu;
    const char* name = sound != nullptr ? NameOf(sound) : "NULL";
    text(10, y, colour,
         Format("Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", i, name,
                static_cast<long long>(live ? total : 0), channels, rate, static_cast<long long>(total),
                static_cast<long long>(total > 0 ? syncPosition % total : 0)));
    y += h;
  }
  const int64_t now = Timing_Time();
  const float width = static_cast<float>(g_DeviceWidth);
  const float height = static_cast<float>(g_DeviceHeight);
  MutexLock lock(&m_timingMutex);
  // Events that ended more than 2,000,000 µs ago are dropped.
  std::erase_if(m_timingEvents, [&](const TimingEvent& e) { return now - e.end > 2000000; });
  for (const TimingEvent& e : m_timingEvents) {
    // Age is drawn in 2 ms steps, each a thousandth of the width, so the width spans 2 s back from
    // the right margin. Width 1000 and a start 1,000,000 µs ago give x = 1000 - 10 - 500 = 490.
    const float x = width - 10 - static_cast<float>((now - e.start) / 2000) * (width * 0.001f);
    box(x, height - 50, static_cast<float>((e.end - e.start) / 2000) * (width * 0.001f), h, e.colour);
  }
  return items;
}

void COggAudio::SyncDrawDebug() {
  // Text items are drawn with their outline colour, and boxes are drawn as plain rectangles.
  for (const OggSyncDebugItem& item : SyncDebugItems()) {
    if (item.text)
      GraphicsPerf::oprintf(item.x, item.y, item.outline, item.colour, "%s", item.content.c_str());
    else
      GraphicsPerf::RenderRectangle(item.x, item.y, item.width, item.height, item.colour);
  }
}

void OggAudioSyncDrawDebug() { g_OggAudio.SyncDrawDebug(); }
