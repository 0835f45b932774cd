#pragma once
// Golden-image checks: a picture read back from GL against a PNG under tests/golden/.
//
// A pixel differs when any channel is more than `tolerance` levels off; the check passes while the differing
// pixels are at most `budget` (a fraction) of all pixels. On failure the actual picture and a diff (differing
// pixels red, the rest a faint grey copy) are written to <build>/golden-output/<name>.actual.png and
// <name>.diff.png.
//
// Goldens follow one Mesa's rasterisation: each records the GL_RENDERER and GL_VERSION it was made with, and
// a context with other strings fails with a message saying how to review and regenerate them. Run a suite
// with METEORAX_UPDATE_GOLDENS=1 to (re)write its goldens from what it renders, then review the images.
#include <gtest/gtest.h>

#include <string>

#include "support/rgba_image.h"

struct GoldenOptions {
  int tolerance = 2;       // levels per channel
  double budget = 0.001;   // fraction of pixels allowed to differ (0.1 %)
  bool quiet = false;      // no pictures written on failure (a picture polled until it matches)
};

::testing::AssertionResult MatchesGolden(const RgbaImage& actual, const std::string& name,
                                         const GoldenOptions& options = {});

// Where the golden and the failure outputs of `name` live.
std::string GoldenPath(const std::string& name);
std::string GoldenOutputPath(const std::string& name, const char* suffix);
