#pragma once
// Meteorax's sprites, drawn by the content's own rasteriser: the ship (pointing right at angle 0), the three
// rock sizes with irregular outlines from a fixed-seed generator, the laser and the debris. Every image has
// its origin at its centre and a precise mask of its drawn pixels.
#include <string>
#include <vector>

#include "content/raster.h"

namespace meteorax {

struct SpriteArt {
  std::string name;
  Canvas image;
  int xOrigin = 0, yOrigin = 0;
};

// The outline of a rock of sprite index 1 (small) to 3 (large) in its image's pixels; the image is
// RockImageSize(size) square and the outline lies inside it about its centre.
int RockImageSize(int size);
Polygon RockOutline(int size);

// Every sprite, in index order: the ship, the small, medium and large rock (1, 2, 3: the rock's sprite index
// tells its size), the laser and the debris, as ObjectSprites (content/game_description.h) names them.
std::vector<SpriteArt> DrawSprites();

}  // namespace meteorax
