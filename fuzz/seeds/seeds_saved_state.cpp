// Seeds of the saved-state reader: the golden state of the small test game and states of randomised games.
#include <fstream>
#include <iterator>

#include "seeds.h"
#include "support/saved_game_world.h"

void SavedStateSeeds(SeedSink& out) {
  std::ifstream golden(std::string(MX_FIXTURES_DIR) + "/saved_game_852.bin", std::ios::binary);
  out.Add(std::vector<uint8_t>(std::istreambuf_iterator<char>(golden), std::istreambuf_iterator<char>()));
  for (uint32_t seed : {3u, 11u}) {
    SavedGameWorld world(seed);
    const std::string state = SavedGameWorld::Save();
    out.Add(std::vector<uint8_t>(state.begin(), state.end()));
  }
}
