// Fonts in the stream form, written by the tests' stream writer: both versions, an empty image, and images
// one byte short and one byte long.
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
