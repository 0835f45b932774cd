// Seeds of the Ogg target: the small streams the fixture generator encodes at build time, and cut-short
// copies of one of them (headers only, a page missing at the end).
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
