#pragma once
// The skeleton targets' fixture atlas (the test fixture's hero.atlas), read once per process.
#include <fstream>
#include <iterator>
#include <string>

#include "skeleton/atlas.h"

inline spAtlas* FuzzFixtureAtlas() {
  static spAtlas* atlas = [] {
    std::ifstream in(std::string(MX_FIXTURES_DIR) + "/skeleton/hero.atlas", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return spAtlas_create(text.data(), static_cast<int>(text.size()), "", nullptr);
  }();
  return atlas;
}
