/*
 * Keeps a growing table of sound records addressed by id, each with a stored kind, a pause flag
 * and an optional voice, and passes play, stop, volume and pause requests on to the global sound
 * hardware. A call whose name ends in ".mp3", ".mid" or ".midi" goes to the music player instead,
 * and the table remembers that name so a later stop or query with the same name reaches the music.
 * Every hardware call is skipped when audio is off or no hardware exists, but records are still
 * added. SND_Clear deletes the voices and forgets both the records and the music name.
 */
#include "audio/sound_samples.h"

#include <cstring>
#include <vector>

#include "audio/sound_hardware.h"
#include "audio/audio_load.h"
#include "core/stream.h"
#include "runner/run/startup_flags.h"

namespace {

struct RSoundSample {
  // Set to 1 on every record when it is taken.
  uint8_t used = 0;
  // Written only by SND_PlatformPause and cleared by SND_PlatformResume.
  uint8_t paused = 0;
  int32_t kind = 0;
  // Deleted by SND_Clear; stays null when nothing was loaded.
  SoundVoice* voice = nullptr;
};

// Being a function-local static, the table is built on first use, whatever order other static
// objects are built in.
std::vector<RSoundSample>& Samples() {
  static std::vector<RSoundSample> samples;
  return samples;
}

// Negative ids are rejected before the unsigned cast, so -1 (what SND_AddFromFile returns) never
// turns into a huge index.
bool InTable(int id) { return id >= 0 && static_cast<size_t>(id) < Samples().size(); }

// The last characters of `name` are exactly `ending`.
bool EndsWith(const char* name, const char* ending) {
  // The comparison is bytewise and case-sensitive: for "a.mp3", n is 5 and e is 4, so bytes 1 to 4
  // are compared; a name shorter than the ending is false.
  const size_t n = std::strlen(name);
  const size_t e = std::strlen(ending);
  return n >= e && std::memcmp(name + n - e, ending, e) == 0;
}

// The name the table last started through the music player ("" when none).
std::vector<char>& LastMusic() {
  // Starts as a lone terminator, so data() is always a C string, reading "" when no music is
  // remembered.
  static std::vector<char> name{'\0'};
  return name;
}
// The terminator is copied too, so the buffer stays a C string.
void RememberMusic(const char* name) { LastMusic().assign(name, name + std::strlen(name) + 1); }
bool IsLastMusic(const char* name) {
  // A null name never matches, and neither does any name while nothing is remembered, so such
  // calls fall through to the id.
  return name != nullptr && LastMusic()[0] != '\0' && std::strcmp(name, LastMusic().data()) == 0;
}

}  // namespace

void SND_Clear() {
  for (RSoundSample& s : Samples()) delete s.voice;
  Samples().clear();
  // With the name reset, no name can reach the music through a stop or query after a clear.
  LastMusic().assign(1, '\0');
}

int SND_AddEmpty(int kind) {
  // Records are never given back, so the first free record is always a new one at the end.
  RSoundSample s;
  s.used = 1;
  // Kind 3 is folded into 1, so SND_Set_Volume treats both as music: SND_AddEmpty(3) stores 1.
  s.kind = kind == 3 ? 1 : kind;
  Samples().push_back(s);
  // The id is the new record's index: with two records taken, the next id is 2.
  return static_cast<int>(Samples().size()) - 1;
}

int SND_AddFromMemory(const uint8_t* image, int kind) {
  const int id = SND_AddEmpty(kind);
  const int stored = Samples()[static_cast<size_t>(id)].kind;
  // Only stored kinds 0 and 2 get a voice; kind 1, and 3 stored as 1, stay without one.
  if ((stored == 0 || stored == 2) && image != nullptr && g_pSoundHW != nullptr) {
    uint32_t length = 0;
    // The first four bytes are the length, copied in host byte order; the sound bytes follow them.
    std::memcpy(&length, image, 4);
    Samples()[static_cast<size_t>(id)].voice = g_pSoundHW->Load(image + 4, static_cast<int>(length), id);
  }
  return id;
}

int SND_AddFromMemory(CStream* stream, int kind) {
  const int id = SND_AddEmpty(kind);
  // Unlike the image overload, this one loads a voice whatever the kind.
  if (stream != nullptr && g_pSoundHW != nullptr)
    Samples()[static_cast<size_t>(id)].voice = g_pSoundHW->Load(stream->GetMemory(), stream->GetSize(), id);
  return id;
}

// -1 fails InTable, so passing it on to the other calls does nothing.
int SND_AddFromFile(const char*, int) { return -1; }
void SND_Delete(int) {}

void SND_Play(const char* name, int id, bool loop) {
  if (g_fNoAudio || g_pSoundHW == nullptr) return;
  // The name is checked before the id, so a name ending ".mp3" starts music even when id names a
  // record.
  if (name != nullptr && EndsWith(name, ".mp3")) {
    RememberMusic(name);
    g_pSoundHW->PlayMP3(name, loop);
    return;
  }
  if (name != nullptr && (EndsWith(name, ".mid") || EndsWith(name, ".midi"))) {
    RememberMusic(name);
    g_pSoundHW->PlayMIDI(name, loop);
    return;
  }
  if (InTable(id)) g_pSoundHW->Play(Samples()[static_cast<size_t>(id)].voice, loop);
}

void SND_Stop(const char* name, int id) {
  if (g_fNoAudio || g_pSoundHW == nullptr) return;
  // Only the name last started stops the music; any other name falls through to the id.
  if (IsLastMusic(name)) {
    g_pSoundHW->StopMusic();
    // Cleared, so stopping the same name again goes to the id instead.
    LastMusic().assign(1, '\0');
    return;
  }
  if (InTable(id)) g_pSoundHW->Stop(Samples()[static_cast<size_t>(id)].voice);
}

bool SND_IsPlaying(const char* name, int id) {
  if (g_fNoAudio || g_pSoundHW == nullptr) return false;
  // A remembered MIDI name is answered through PlayingMP3 as well.
  if (IsLastMusic(name)) return g_pSoundHW->PlayingMP3();
  return InTable(id) && g_pSoundHW->Playing(Samples()[static_cast<size_t>(id)].voice);
}

void SND_StopAll() {
  if (g_fNoAudio || g_pSoundHW == nullptr) return;
  // Every record's voice is stopped, then the music; the remembered name is kept.
  for (RSoundSample& s : Samples()) g_pSoundHW->Stop(s.voice);
  g_pSoundHW->StopMusic();
}

void SND_Set_Volume(int id, double volume, int milliseconds) {
  if (g_fNoAudio || g_pSoundHW == nullptr || !InTable(id)) return;
  const RSoundSample& s = Samples()[static_cast<size_t>(id)];
  // Kind 1 records set the music voice's volume, all others their own voice, changing over the
  // given milliseconds.
  g_pSoundHW->SetVolume(s.kind == 1 ? kMusicVoice : s.voice, static_cast<float>(volume), milliseconds);
}

void SND_Set_Global_Volume(float volume) {
  if (g_fNoAudio || g_pSoundHW == nullptr) return;
  g_pSoundHW->SetMasterVolume(volume);
}

void SND_PlatformPause() {
  if (g_fNoAudio || g_UseNewAudio || g_pSoundHW == nullptr) return;
  // Each record keeps Pause's answer, so resume restarts only the voices this pause stopped;
  // skipped on the new audio path.
  for (RSoundSample& s : Samples()) s.paused = g_pSoundHW->Pause(s.voice) ? 1 : 0;
}

void SND_PlatformResume() {
  if (g_fNoAudio || g_UseNewAudio || g_pSoundHW == nullptr) return;
  for (RSoundSample& s : Samples())
    if (s.paused != 0) {
      g_pSoundHW->Resume(s.voice);
      // Cleared, so a second resume does nothing.
      s.paused = 0;
    }
}

int SND_Count() { return static_cast<int>(Samples().size()); }
SoundVoice* SND_Voice(int id) { return InTable(id) ? Samples()[static_cast<size_t>(id)].voice : nullptr; }
int SND_Kind(int id) { return InTable(id) ? Samples()[static_cast<size_t>(id)].kind : -1; }

void SND_ForEachVoice(const std::function<void(SoundVoice*)>& fn) {
  // Every record has used set, so in effect only records without a voice are skipped.
  for (RSoundSample& s : Samples())
    if (s.used != 0 && s.voice != nullptr) fn(s.voice);
}

void SND_Set_Search_Directory(const char*) {}
void SND_Set_Panning(int, double) {}
void SND_Set_Global_Tempo(double) {}
void SND_Set_Effect(int, int) {}
void SND_Set_Effect_Chorus(int, double, double, double, double, int, double, int) {}
void SND_Set_Effect_Compressor(int, double, double, double, double, double, double) {}
void SND_Set_Effect_Echo(int, double, double, double, double, int) {}
void SND_Set_Effect_Flanger(int, double, double, double, double, int, double, int) {}
void SND_Set_Effect_Gargle(int, int, int) {}
void SND_Set_Effect_Equalizer(int, double, double, double) {}
void SND_Set_Effect_Reverb(int, double, double, double, double) {}
void SND_3D_Set_Sound_Position(int, double, double, double) {}
void SND_3D_Set_Sound_Velocity(int, double, double, double) {}
void SND_3D_Set_Sound_Distance(int, double, double) {}
void SND_3D_Set_Sound_Cone(int, double, double, double, int, int, double) {}
