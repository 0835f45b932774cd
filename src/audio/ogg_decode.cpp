// Tremor decoding: the memory callbacks, opening a channel's stream, filling one stream buffer, the stream
// information of a sound and decoding a whole sound at load.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/audio_system.h"
#include "audio/mixer/al.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/path_gate.h"
#include "core/rvalue.h"
#include "data/load_save.h"

namespace {

// Opens a streamed sound's file for reading. Its path was mapped into an area when the sound was made, but
// the file is opened anew at every play: a link put in its place since then, or a linked folder on its way,
// must not carry the read out of the areas, and a named pipe put there must not hold the stream. The path is
// checked before the open, and the file really opened (as the process sees its descriptor) after it, so a
// link swapped in between cannot carry it out either; a file whose opened path cannot be read back whole is
// refused. The open does not wait and only a regular file is kept.
FILE* OpenStreamFile(const char* path) {
  if (path == nullptr || !PathGate_MayRead(path)) return nullptr;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  char opened[4096];
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(descriptor.c_str(), opened, sizeof opened - 1);
  const int flags = fcntl(fd, F_GETFL);
  FILE* f = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && length > 0 &&
      static_cast<size_t>(length) < sizeof opened - 1 &&
      PathGate_MayRead(std::string(opened, static_cast<size_t>(length))) && flags >= 0 &&
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
    f = fdopen(fd, "rb");
  if (f == nullptr) close(fd);
  return f;
}

// The data a memory-callback read position walks: the sound's compressed bytes.
struct MemorySource {
  const uint8_t* data;
  int64_t length;
  int64_t* position;
};

MemorySource SourceOf(void* datasource) {
  auto* channel = static_cast<SOggChannel*>(datasource);
  const cAudio_Sound* sound = channel->sound;
  return {sound->m_pCompressedData, sound->m_compressedLength > 0 ? sound->m_compressedLength : 0,
          &channel->readPosition};
}

size_t ogg_read(void* destination, size_t size, size_t count, void* datasource) {
  const MemorySource m = SourceOf(datasource);
  const int64_t left = m.length - *m.position;
  if (left <= 0 || size == 0) return 0;
  const size_t want = size * count;
  const size_t n = want < static_cast<size_t>(left) ? want : static_cast<size_t>(left);
  std::memcpy(destination, m.data + *m.position, n);
  *m.position += static_cast<int64_t>(n);
  return n;
}

int ogg_seek(void* datasource, ogg_int64_t offset, int whence) {
  const MemorySource m = SourceOf(datasource);
  int64_t position;
  switch (whence) {
    case SEEK_SET:
      position = offset;
      break;
    case SEEK_CUR:
      position = *m.position + offset;
      break;
    case SEEK_END:
      position = m.length + offset;
      break;
    default:
      return -1;
  }
  if (position < 0) {
    *m.position = 0;
    return -1;
  }
  if (position > m.length) {
    *m.position = m.length;
    return -1;
  }
  *m.position = position;
  return 0;
}

int ogg_close(void*) { return 0; }

long ogg_tell(void* datasource) { return static_cast<long>(*SourceOf(datasource).position); }

// Opens a channel's in-memory data through the memory callbacks, from its start.
int OpenMemory(SOggChannel* channel) {
  channel->readPosition = 0;
  return ov_open_callbacks(channel, &channel->file, nullptr, 0, Ogg_ov_callbacks);
}

bool InMemory(const cAudio_Sound* sound) { return !sound->m_streamed; }

ALenum FormatFor(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// Opens a stream of the sound on a throw-away channel record (main thread): 0 or Tremor's error; -1 when the
// file does not open.
int OpenForQuery(SOggChannel* channel, cAudio_Sound* sound, const char* path) {
  channel->sound = sound;
  channel->readPosition = 0;
  int result;
  if (InMemory(sound)) {
    if (sound->m_pCompressedData == nullptr) return -1;
    result = OpenMemory(channel);
  } else {
    FILE* f = OpenStreamFile(path);
    if (f == nullptr) return -1;
    result = ov_open(f, &channel->file, nullptr, 0);
    if (result != 0) std::fclose(f);
  }
  channel->fileOpen = result == 0;
  return result;
}

}  // namespace

const ov_callbacks Ogg_ov_callbacks = {ogg_read, ogg_seek, ogg_close, ogg_tell};

bool ogg_open_channel(SOggChannel* channel, COggWorker* worker) {
  cAudio_Sound* sound = channel->sound;
  if (sound == nullptr) return false;
  channel->CloseDecoder();
  if (InMemory(sound)) {
    const int result = sound->m_pCompressedData != nullptr ? OpenMemory(channel) : OV_EREAD;
    if (result != 0) {
      worker->LogError("ov_open_callbacks error %d\n", result);
      return false;
    }
  } else {
    const char* path = sound->m_pResolvedPath != nullptr ? sound->m_pResolvedPath : "";
    FILE* f = OpenStreamFile(path);
    if (f == nullptr) {
      worker->LogError("Could not open Ogg file %s\n", path);
      return false;
    }
    const int result = ov_open(f, &channel->file, nullptr, 0);
    if (result != 0) {
      worker->LogError("ov_open error %d\n", result);
      std::fclose(f);
      return false;
    }
  }
  channel->fileOpen = true;
  const vorbis_info* info = ov_info(&channel->file, -1);
  channel->channels = info != nullptr && info->channels > 0 ? info->channels : 1;
  channel->rate = info != nullptr && info->rate > 0 ? static_cast<int>(info->rate) : 44100;
  return true;
}

int ogg_fill_half(SOggChannel* channel, COggWorker* worker, bool loop) {
  char* half = reinterpret_cast<char*>(channel->halves[channel->nextHalf]);
  channel->nextHalf ^= 1;
  if (!channel->fileOpen) return 0;
  int filled = 0;
  bool joined = false;  // a looped stream that yields nothing after its start is empty: do not spin
  while (filled < OGG_HALF_BYTES) {
    int bitstream = 0;
    const long got = ov_read(&channel->file, half + filled, OGG_HALF_BYTES - filled, &bitstream);
    if (got < 0) {
      worker->LogError("ov_read error: %d\n", static_cast<int>(got));
      return 0;
    }
    if (got == 0) {
      if (!loop || joined) break;
      const int error = ov_raw_seek(&channel->file, 0);
      if (error != 0) {
        worker->LogError("ov_raw_seek error %d\n", error);
        break;
      }
      joined = true;
      continue;
    }
    joined = false;
    filled += static_cast<int>(got);
  }
  return filled;
}

int ogg_decode_buffer(SOggChannel* channel, COggWorker* worker, ALuint buffer, bool loop) {
  const int half = channel->nextHalf;
  const int bytes = ogg_fill_half(channel, worker, loop);
  if (bytes > 0)
    alBufferData(buffer, FormatFor(channel->channels), channel->halves[half], bytes, channel->rate);
  return bytes;
}

void COggAudio::CalcSoundInfo(cAudio_Sound* sound) {
  if (sound == nullptr) return;
  if (sound->m_streamed && sound->m_pResolvedPath == nullptr && sound->m_pFilename != nullptr) {
    const std::string path = LoadSave::_GetBundleFileName(sound->m_pFilename);
    if (LoadSave::BundleFileExists(sound->m_pFilename)) sound->m_pResolvedPath = QJStrDup(path.c_str());
  }
  GetStreamInfo(sound);
}

void COggAudio::GetStreamInfo(cAudio_Sound* sound) {
  if (sound == nullptr) return;
  std::string path;
  if (!InMemory(sound)) {
    if (sound->m_pResolvedPath != nullptr) {
      path = sound->m_pResolvedPath;
    } else {
      const char* name = sound->m_pFilename != nullptr ? sound->m_pFilename : "";
      path = LoadSave::_GetBundleFileName(name);
      if (!LoadSave::_FileExists(path.c_str())) {
        dbg_csol->Output("can't find file for %s at %s\n", name, path.c_str());
        return;
      }
    }
  }
  SOggChannel probe;
  if (OpenForQuery(&probe, sound, path.c_str()) != 0) return;
  const vorbis_info* info = ov_info(&probe.file, -1);
  const int64_t total = ov_pcm_total(&probe.file, -1);
  if (info != nullptr && info->rate > 0) {
    sound->m_sampleRate = static_cast<int32_t>(info->rate);
    sound->m_channels = info->channels;
    sound->m_totalFrames = total > 0 ? total : 0;
    sound->m_lengthSeconds = total > 0 ? static_cast<float>(static_cast<double>(total) / info->rate) : 0.0f;
  }
  probe.CloseDecoder();
}

int COggAudio::DecompressOgg(cAudio_Sound* sound) {
  if (sound == nullptr || sound->m_pCompressedData == nullptr || sound->m_compressedLength <= 0) return 0;
  const char* name = sound->m_pFilename != nullptr ? sound->m_pFilename : "";
  dbg_csol->Output("Decoding ogg %s ...\n", name);
  SOggChannel probe;
  const int opened = OpenForQuery(&probe, sound, nullptr);
  if (opened != 0) {
    dbg_csol->Output("Error %d opening ogg stream for %s\n", opened, name);
    return 0;
  }
  const vorbis_info* info = ov_info(&probe.file, -1);
  const int channels = info != nullptr && info->channels > 0 ? info->channels : 1;
  const int rate = info != nullptr && info->rate > 0 ? static_cast<int>(info->rate) : 0;
  const int64_t frames = ov_pcm_total(&probe.file, -1);
  const int64_t expected = (channels == 1 ? 2 : 4) * frames;
  // The frame count comes from the stream's last page: refuse what cannot be a real allocation, and what
  // the data cannot hold (no packet of a byte or more decodes to more than 8192 frames).
  if (frames <= 0 || expected > (int64_t{1} << 31) - 1 ||
      frames > int64_t{sound->m_compressedLength} * 8192 || rate <= 0) {
    dbg_csol->Output("Ogg stream %s has an unusable length of %lld frames\n", name,
                     static_cast<long long>(frames));
    probe.CloseDecoder();
    return 0;
  }
  auto* block = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(expected), MX_TAG, false));
  if (block == nullptr) {
    dbg_csol->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n",
                     static_cast<int>(expected), name);
    probe.CloseDecoder();
    return 0;
  }
  int64_t total = 0;
  while (total < expected) {
    int bitstream = 0;
    const int ask = static_cast<int>(expected - total < (1 << 20) ? expected - total : (1 << 20));
    const long got = ov_read(&probe.file, block + total, ask, &bitstream);
    if (got < 0) dbg_csol->Output("ov_read error: %d\n", static_cast<int>(got));
    if (got <= 0) break;
    total += got;
  }
  if (total != expected)
    dbg_csol->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int>(total),
                     static_cast<int>(expected));
  probe.CloseDecoder();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, block,
               static_cast<ALsizei>(total), rate);
  if (checkAL("DecompressOgg: alBufferData") != AL_NO_ERROR || buffer == 0) {
    if (buffer != 0) alDeleteBuffers(1, &buffer);
    MemoryManager::Free(block);
    return 0;
  }
  return static_cast<int>(buffer);
}
