// Fonts in the stream form, written by the tests' stream writer: both versions, an empty image, and images
// one byte short and one byte long; font files for run-time fonts.
#include <fstream>
#include <iterator>

#include "resource/font_stream.h"
#include "seeds.h"

void FontStreamSeeds(SeedSink& out) {
  auto add = [&](int version, int width, int height, int bytes) {
    CStream* s = WriteFontStream(version, width, height, bytes);
    const auto* data = static_cast<const uint8_t*>(s->GetMemory());
    out.Add(std::vector<uint8_t>(data, data + s->GetPosition()));
    s->Free();
  };
  for (const int version : {540, 800}) {
    add(version, 8, 4, 32);
    add(version, 0, 0, 0);
    add(version, 8, 4, 31);
    add(version, 8, 4, 33);
  }
}

// A monospaced face as a whole, and cut after its table directory, after 64 KiB and at half its length.
void FontFileSeeds(SeedSink& out) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
  const std::vector<uint8_t> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (face.size() < 12) return;
  out.Add(face);
  const size_t directory = 12 + 16 * ((size_t{face[4]} << 8) | face[5]);
  for (const size_t cut : {directory, size_t{65536}, face.size() / 2})
    if (cut < face.size()) out.Add(std::vector<uint8_t>(face.begin(), face.begin() + static_cast<ptrdiff_t>(cut)));
}
