#pragma once
// Meteorax's content for its data file: the drawn sprites and font 0 on one texture page, the synthesised
// sounds as uncompressed RIFF WAVE in audio group 0, and the options (newer layout, new audio system);
// joined with the game's description (content/game_description.h) into the whole file. Everything is made
// from fixed inputs, so the same font file always gives the same bytes.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/game_description.h"

namespace meteorax {

// The content cannot be made (the font file cannot be read, a writer refused the description).
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Everything but the description, with font 0 rasterised from the font file at `fontPath`.
GameContent BuildGameContent(const std::string& fontPath);

// The whole game file (game.ios).
std::vector<uint8_t> BuildGameFile(const std::string& fontPath);

// The options file beside it (options.ini).
std::string OptionsIniText();

}  // namespace meteorax
