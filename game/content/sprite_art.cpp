/*
 * Draws every sprite with the rasteriser, layering filled polygons from back to front on a fresh
 * transparent canvas. Rock outlines and crater positions come from ContentRandom with a seed fixed
 * per rock size, so each size gets the same shape on every run, and RockOutline returns exactly
 * the outline DrawRock fills. Centred puts each image's origin at its middle, and DrawSprites
 * collects the images in sprite index order.
 */
#include "content/sprite_art.h"

#include <cmath>

#include "content/content_random.h"

namespace meteorax {
namespace {

// These tables are indexed by rock sprite index 1-3, and entry 0 is not a rock size. A large rock
// is 96 pixels square with 14 corners.
constexpr int kRockSizes[4] = {0, 32, 56, 96};
constexpr int kRockCorners[4] = {0, 9, 11, 14};

SpriteArt Centred(std::string name, Canvas image) {
  const int w = image.width, h = image.height;
  // The origin is an integer half: a 32-pixel image gets (16, 16) and the 6-pixel laser gets (3,
  // 3).
  return {std::move(name), std::move(image), w / 2, h / 2};
}

SpriteArt DrawRock(int size) {
  const int side = RockImageSize(size);
  const double c = side / 2.0;
  Canvas canvas(side, side);
  const Polygon outline = RockOutline(size);
  FillPolygon(canvas, outline, {168, 158, 146});
  // The body inside a light rim two and a half pixels wide.
  FillPolygon(canvas, Shrink(outline, c, c, (c - 2.5) / c), {96, 88, 80});
  // Craters: darker discs with a lighter lip, away from the rim.
  ContentRandom random(0x5EED0000u + static_cast<uint64_t>(size));
  // Sizes 1, 2 and 3 get 2, 3 and 4 craters. Each crater takes three draws from the generator in a
  // fixed order, so reordering them changes every rock.
  const int craters = size + 1;
  for (int i = 0; i < craters; ++i) {
    const double angle = random.Range(0.0, 2.0 * M_PI);
    const double distance = random.Range(0.0, 0.45) * c;
    const double radius = random.Range(0.10, 0.18) * c;
    const double x = c + distance * std::cos(angle), y = c + distance * std::sin(angle);
    // The lighter disc is drawn first, offset 0.8 pixels down and right, and the darker disc over
    // it leaves a light crescent on that side.
    FillPolygon(canvas, Disc(x + 0.8, y + 0.8, radius, 16), {130, 121, 111});
    FillPolygon(canvas, Disc(x, y, radius, 16), {70, 64, 58});
  }
  static const char* const kNames[4] = {"", "spriteRockSmall", "spriteRockMedium", "spriteRockLarge"};
  return Centred(kNames[size], std::move(canvas));
}

SpriteArt DrawShip() {
  Canvas canvas(32, 32);
  const Polygon hull = {{30.0, 16.0}, {3.0, 4.0}, {9.5, 16.0}, {3.0, 28.0}};
  FillPolygon(canvas, hull, {214, 226, 255});
  FillPolygon(canvas, {{25.0, 16.0}, {7.5, 8.5}, {12.0, 16.0}, {7.5, 23.5}}, {70, 110, 200});
  FillPolygon(canvas, {{22.0, 16.0}, {16.0, 13.0}, {16.0, 19.0}}, {240, 250, 255});
  return Centred("spriteShip", std::move(canvas));
}

SpriteArt DrawLaser() {
  Canvas canvas(6, 6);
  FillPolygon(canvas, Disc(3.0, 3.0, 2.8, 16), {255, 70, 60});
  FillPolygon(canvas, Disc(3.0, 3.0, 1.3, 12), {255, 230, 220});
  return Centred("spriteLaser", std::move(canvas));
}

SpriteArt DrawDebris() {
  Canvas canvas(4, 4);
  FillPolygon(canvas, Disc(2.0, 2.0, 1.7, 12), {222, 210, 196});
  return Centred("spriteDebris", std::move(canvas));
}

}  // namespace

int RockImageSize(int size) { return kRockSizes[size]; }

Polygon RockOutline(int size) {
  // Corners at jittered, evenly spread angles, each at 72-100 % of the largest radius, which keeps a rim of
  // one pixel inside the image.
  ContentRandom random(0x0C0FFEE0u + static_cast<uint64_t>(size));
  const int corners = kRockCorners[size];
  const double c = RockImageSize(size) / 2.0;
  // This leaves a one-pixel margin. For the large rock c = 48 and radius = 47, so each corner lies
  // 33.84 to 47 pixels from the centre.
  const double radius = c - 1.0;
  Polygon outline;
  for (int i = 0; i < corners; ++i) {
    const double step = 2.0 * M_PI / corners;
    // The jitter is at most 0.3 of a step either way, so neighbours close in by at most 0.6 step
    // and the corners stay in angular order.
    const double angle = step * (i + random.Range(-0.3, 0.3));
    const double r = radius * random.Range(0.72, 1.0);
    outline.push_back({c + r * std::cos(angle), c + r * std::sin(angle)});
  }
  return outline;
}

std::vector<SpriteArt> DrawSprites() {
  std::vector<SpriteArt> sprites;
  sprites.push_back(DrawShip());
  // Sprites are pushed in index order (ship 0, rocks 1-3, laser 4, debris 5), which matches
  // ObjectSprites' defaults.
  for (int size = 1; size <= 3; ++size) sprites.push_back(DrawRock(size));
  sprites.push_back(DrawLaser());
  sprites.push_back(DrawDebris());
  return sprites;
}

}  // namespace meteorax
