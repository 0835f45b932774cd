#include <mpg123.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "audio/mixer/al.h"
#include "audio/mixer/wav_image.h"
#include "audio/sound_hardware.h"
#include "audio/sound_samples.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "data/load_save.h"
#include "runner/load/game_file.h"
#include "runner/run/startup_flags.h"

namespace {

// The music player: one mixer source over one buffer holding the whole file decoded. The buffer does not
// copy its samples, so the file's bytes (WAVE) or the decoded PCM (Ogg, MP3) are kept with it.
struct MusicPlayer {
  ALuint source = 0;
  ALuint buffer = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> pcm;
};

MusicPlayer* g_player = nullptr;
std::string g_playerPath;  // the path the player was loaded from; "" when none
float g_musicVolume = 1.0f;
char g_musicName[256] = {};

// Reads from a byte vector for the Ogg decoder.
struct OggMemory {
  const std::vector<uint8_t>* bytes;
  size_t position;
};
size_t MemRead(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<OggMemory*>(source);
  const size_t want = size * count;
  const size_t left = m->bytes->size() - m->position;
  const size_t n = std::min(want, left);
  // An empty file has no bytes to point at.
  if (n > 0) std::memcpy(out, m->bytes->data() + m->position, n);
  m->position += n;
  return size == 0 ? 0 : n / size;
}
int MemSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<OggMemory*>(source);
  const auto size = static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->position) : size;
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > size) return -1;
  m->position = static_cast<size_t>(target);
  return 0;
}
int MemClose(void*) { return 0; }
long MemTell(void* source) { return static_cast<long>(static_cast<OggMemory*>(source)->position); }

// Decodes a whole Ogg Vorbis stream into 16-bit PCM; false when the bytes are not one.
bool DecodeOgg(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* pcm, int* channels, int* rate) {
  OggMemory memory{&bytes, 0};
  OggVorbis_File file;
  const ov_callbacks callbacks{MemRead, MemSeek, MemClose, MemTell};
  if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return false;
  const vorbis_info* info = ov_info(&file, -1);
  *channels = info != nullptr ? info->channels : 0;
  *rate = info != nullptr ? static_cast<int>(info->rate) : 0;
  char block[4096];
  int bitstream = 0;
  bool ok = true;
  for (;;) {
    const long got = ov_read(&file, block, sizeof block, &bitstream);
    if (got == 0) break;
    if (got < 0) {
      ok = false;
      break;
    }
    pcm->insert(pcm->end(), block, block + got);
  }
  ov_clear(&file);
  return ok && (*channels == 1 || *channels == 2) && *rate > 0 && !pcm->empty();
}

// Decodes a whole MP3 stream into 16-bit PCM; false when the bytes hold no MP3 audio (or it changes its
// format midway, which one buffer cannot hold).
bool DecodeMp3(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* pcm, int* channels, int* rate) {
  static const bool initialised = mpg123_init() == MPG123_OK;
  if (!initialised || bytes.empty()) return false;
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) return false;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Every rate the decoder offers, as signed 16-bit samples in one or two channels.
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  bool ok = mpg123_open_feed(handle) == MPG123_OK &&
            mpg123_feed(handle, bytes.data(), bytes.size()) == MPG123_OK;
  bool formatKnown = false;
  unsigned char block[8192];
  while (ok) {
    size_t done = 0;
    const int result = mpg123_read(handle, block, sizeof block, &done);
    if (result == MPG123_NEW_FORMAT) {
      long r = 0;
      int c = 0, encoding = 0;
      mpg123_getformat(handle, &r, &c, &encoding);
      ok = !formatKnown && encoding == MPG123_ENC_SIGNED_16;
      formatKnown = true;
      *rate = static_cast<int>(r);
      *channels = c;
      continue;
    }
    pcm->insert(pcm->end(), block, block + done);
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;  // the whole stream was fed
    ok = result == MPG123_OK;
  }
  mpg123_delete(handle);
  return ok && formatKnown && (*channels == 1 || *channels == 2) && *rate > 0 && !pcm->empty();
}

void ReleasePlayer() {
  if (g_player == nullptr) return;
  if (g_player->source != 0) {
    alSourceStop(g_player->source);
    alSourcei(g_player->source, AL_BUFFER, 0);
    alDeleteSources(1, &g_player->source);
  }
  if (g_player->buffer != 0) alDeleteBuffers(1, &g_player->buffer);
  alGetError();
  delete g_player;
  g_player = nullptr;
}

// A player over the file's WAVE image or decoded Ogg or MP3 stream, or null.
MusicPlayer* OpenPlayer(const std::string& path) {
  int length = 0;
  char* data = LoadSave::_ReadFile(path.c_str(), &length);
  if (data == nullptr) return nullptr;
  auto* player = new MusicPlayer();
  player->bytes.assign(data, data + length);
  MemoryManager::Free(data);
  player->buffer = alutCreateBufferFromFileImage(player->bytes.data(), static_cast<ALsizei>(player->bytes.size()));
  if (player->buffer == AL_NONE) {
    int channels = 0;
    int rate = 0;
    bool decoded = DecodeOgg(player->bytes, &player->pcm, &channels, &rate);
    if (!decoded) {
      player->pcm.clear();
      decoded = DecodeMp3(player->bytes, &player->pcm, &channels, &rate);
    }
    if (decoded)
      player->buffer = OpenALBufferData(player->pcm.data(), static_cast<int>(player->pcm.size()), channels, 16, rate);
  }
  if (player->buffer == AL_NONE) {
    alGetError();
    delete player;
    return nullptr;
  }
  alGenSources(1, &player->source);
  alSourcei(player->source, AL_BUFFER, static_cast<ALint>(player->buffer));
  alGetError();
  return player;
}

std::string DirectoryOf(const char* path) {
  if (path == nullptr) return "";
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? "" : std::string(path, static_cast<size_t>(slash - path + 1));
}

}  // namespace

void Mac_InitAudio() {
  // The player is forgotten; its mixer objects went with the context that made them.
  delete g_player;
  g_player = nullptr;
  g_playerPath.clear();
}

void Mac_PlayMP3(const char* name, bool loop) {
  std::string lower = name != nullptr ? name : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string root = LoadSave::GetFilePrePend();
  if (!root.empty() && root.back() == '/') root.pop_back();
  std::string path = root + "/" + lower;
  if (!LoadSave::_FileExists(path.c_str())) path = DirectoryOf(g_pGameFileName) + lower;
  // The name comes from the game's data or a script: music is read only from where a game may read ("..",
  // links and malformed text that lead out of the areas play nothing).
  if (!PathGate_MayRead(path)) path.clear();
  if (g_playerPath.empty() || strcasecmp(path.c_str(), g_playerPath.c_str()) != 0) {
    ReleasePlayer();
    g_player = path.empty() ? nullptr : OpenPlayer(path);
    g_playerPath = path;
    if (g_player == nullptr) dbg_csol->Output("MP3 error - (null)\n");
  }
  if (g_player == nullptr) {
    dbg_csol->Output("MP3 error - (null)\n");
    g_playerPath.clear();
    return;
  }
  alSourcef(g_player->source, AL_GAIN, g_musicVolume);
  alSourceStop(g_player->source);  // back to time 0
  alSourcei(g_player->source, AL_LOOPING, loop ? 1 : 0);
  alSourcePlay(g_player->source);
  alGetError();
}

void Mac_MP3_SetVolume(float volume) {
  g_musicVolume = volume;
  if (g_player != nullptr) {
    alSourcef(g_player->source, AL_GAIN, volume);
    alGetError();
  }
}

void Mac_StopMP3() {
  if (g_player != nullptr) alSourceStop(g_player->source);
}
void Mac_PauseMP3() {
  if (g_player != nullptr) alSourcePause(g_player->source);
}
void Mac_ResumeMP3() {
  if (g_player == nullptr) return;
  ALint state = 0;
  alGetSourcei(g_player->source, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(g_player->source);
}
bool Mac_PlayingMP3() {
  if (g_player == nullptr) return false;
  ALint state = 0;
  alGetSourcei(g_player->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

unsigned Music_Source() { return g_player != nullptr ? g_player->source : 0; }
unsigned Music_Buffer() { return g_player != nullptr ? g_player->buffer : 0; }
const char* Music_LoadedPath() { return g_playerPath.c_str(); }
void Music_ClearName() { g_musicName[0] = '\0'; }
const char* Music_CurrentName() { return g_musicName; }

void SoundHardware::PlayMP3(const char* name, bool loop) {
  if (g_fNoAudio) return;
  if (g_musicName[0] != '\0') StopMusic();
  std::strncpy(g_musicName, name, sizeof g_musicName - 1);
  g_musicName[sizeof g_musicName - 1] = '\0';
  Mac_PlayMP3(g_musicName, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop) {
  if (g_fNoAudio) return;
  if (g_musicName[0] != '\0') StopMusic();
  std::strncpy(g_musicName, name, sizeof g_musicName - 1);
  g_musicName[sizeof g_musicName - 1] = '\0';
  const size_t n = std::strlen(g_musicName);
  if (n >= 3) std::memcpy(g_musicName + n - 3, "mp3", 3);
  Mac_PlayMP3(g_musicName, loop);
}

void SoundHardware::StopMusic() {
  if (g_fNoAudio) return;
  g_musicName[0] = '\0';
  Mac_StopMP3();
}
void SoundHardware::PauseMusic() {
  if (!g_fNoAudio) Mac_PauseMP3();
}
void SoundHardware::ResumeMusic() {
  if (!g_fNoAudio) Mac_ResumeMP3();
}
bool SoundHardware::PlayingMP3() { return !g_fNoAudio && Mac_PlayingMP3(); }
