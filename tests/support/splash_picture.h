#pragma once
// A splash picture of four coloured quarters (red, green / blue, white from the top left) with a dark cross
// through its centre, so position, orientation and scale all show.
#include <string>

#include "support/temp_directory.h"

// Writes the picture as a PNG of the given size into `dir` and returns its path.
std::string WriteSplashPicture(const TempDirectory& dir, int width, int height);
