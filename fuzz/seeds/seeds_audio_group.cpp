// Seeds of the audio group file target, from the group-file writer: WAVE entries with an absent one, an Ogg
// stream of the fixture generator in the compressed and decoded slots, an empty chunk, and a cut-short copy.
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "audio/wav_builder.h"
#include "datafile/sounds.h"
#include "seeds.h"

void AudioGroupSeeds(SeedSink& out) {
  const std::vector<uint8_t> wave = WavBuilder().Format(1, 1, 8000, 16).Data(64).bytes;
  const std::vector<uint8_t> stereo = WavBuilder().Format(1, 2, 22050, 8).Data(32).bytes;
  out.Add(datafile::AudioGroupFile({wave, std::nullopt, std::nullopt, stereo}));
  out.Add(datafile::AudioGroupFile({}));
  const std::vector<uint8_t> whole = datafile::AudioGroupFile({wave, wave, wave, wave});
  out.Add(std::vector<uint8_t>(whole.begin(), whole.end() - 40));
#ifdef MX_OGG_FIXTURES_DIR
  std::ifstream in(std::string(MX_OGG_FIXTURES_DIR) + "/short_stereo.ogg", std::ios::binary);
  const std::vector<uint8_t> ogg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!ogg.empty()) out.Add(datafile::AudioGroupFile({wave, ogg, ogg, std::nullopt}));
#endif
}
