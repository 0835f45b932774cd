// Seeds of the Ogg targets and the music target: the small streams the fixture generators encode at build time
// (Ogg Vorbis, and MP3 when the encoder is installed), and cut-short copies (headers only, a page missing at the
// end, the first frames only).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "seeds.h"

namespace {

std::vector<uint8_t> ReadStream(const char* name) {
#ifdef MX_OGG_FIXTURES_DIR
  std::ifstream in(std::string(MX_OGG_FIXTURES_DIR) + "/" + name + ".ogg", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#else
  (void)name;
  return {};
#endif
}

}  // namespace

void OggSeeds(SeedSink& out) {
  for (const char* name : {"sine_stereo", "ramp_mono", "loop_short", "short_stereo"}) {
    const std::vector<uint8_t> stream = ReadStream(name);
    if (stream.empty()) continue;
    out.Add(stream);
  }
  const std::vector<uint8_t> stream = ReadStream("loop_short");
  if (stream.size() > 2000) {
    out.Add(std::vector<uint8_t>(stream.begin(), stream.begin() + 2000));
    out.Add(std::vector<uint8_t>(stream.begin(), stream.end() - 200));
  }
}

namespace {

std::vector<uint8_t> Prefixed(uint8_t mode, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out{mode};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// A 16-bit PCM WAVE image of `frames` frames.
std::vector<uint8_t> Wave(int channels, int frames) {
  std::vector<uint8_t> out;
  const auto word = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const uint32_t data = static_cast<uint32_t>(channels * 2 * frames);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  word(36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  word(16, 4);
  word(1, 2);
  word(static_cast<uint32_t>(channels), 2);
  word(22050, 4);
  word(22050u * static_cast<uint32_t>(channels) * 2u, 4);
  word(static_cast<uint32_t>(channels) * 2u, 2);
  word(16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  word(data, 4);
  for (uint32_t i = 0; i < data; ++i) out.push_back(static_cast<uint8_t>(i * 7));
  return out;
}

}  // namespace

// Seeds of the streamed Ogg target: each stream in memory and from a file, once and looping.
void OggStreamSeeds(SeedSink& out) {
  for (const char* name : {"ramp_mono", "loop_short"}) {
    const std::vector<uint8_t> stream = ReadStream(name);
    if (stream.empty()) continue;
    for (uint8_t mode : {0, 1, 2, 3}) out.Add(Prefixed(mode, stream));
  }
  const std::vector<uint8_t> stream = ReadStream("short_stereo");
  if (stream.size() > 1500) out.Add(Prefixed(2, std::vector<uint8_t>(stream.begin(), stream.end() - 300)));
}

namespace {

// The MP3 music the fixture generator encodes at build time (empty without the encoder).
std::vector<uint8_t> ReadMp3() {
#ifdef MX_MP3_FIXTURES_DIR
  std::ifstream in(std::string(MX_MP3_FIXTURES_DIR) + "/music.mp3", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
#else
  return {};
#endif
}

}  // namespace

// Seeds of the music target: an Ogg stream, an MP3 stream (whole, and its first frames only) and WAVE
// images, played once and looping.
void MusicFileSeeds(SeedSink& out) {
  const std::vector<uint8_t> stream = ReadStream("short_stereo");
  if (!stream.empty()) {
    out.Add(Prefixed(0, stream));
    out.Add(Prefixed(1, std::vector<uint8_t>(stream.begin(), stream.begin() + stream.size() / 2)));
  }
  const std::vector<uint8_t> mp3 = ReadMp3();
  if (!mp3.empty()) {
    out.Add(Prefixed(1, mp3));
    out.Add(Prefixed(0, std::vector<uint8_t>(mp3.begin(), mp3.begin() + std::min<size_t>(mp3.size(), 1500))));
  }
  out.Add(Prefixed(1, Wave(2, 64)));
  out.Add(Prefixed(0, Wave(1, 10)));
}
