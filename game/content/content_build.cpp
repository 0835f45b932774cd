#include "content/content_build.h"

#include <cstdio>

#include "content/raster.h"
#include "content/sound_synth.h"
#include "content/sprite_art.h"
#include "datafile/atlas.h"

namespace meteorax {
namespace {

datafile::SpriteDesc DescribeSprite(const SpriteArt& art, int frame) {
  const Canvas& image = art.image;
  const std::vector<uint8_t> mask = AlphaMask(image);
  const Box box = MaskBox(mask, image.width, image.height);
  datafile::SpriteDesc s;
  s.name = art.name;
  s.width = image.width;
  s.height = image.height;
  s.left = box.left;
  s.right = box.right;
  s.bottom = box.bottom;
  s.top = box.top;
  s.transparent = true;
  s.preload = true;
  s.bboxMode = 0;       // the box of the drawn pixels
  s.collisionKind = 1;  // precise: the mask follows the drawn outline
  s.xOrigin = art.xOrigin;
  s.yOrigin = art.yOrigin;
  s.frames = {frame};
  s.masks = {PackMask(mask, image.width, image.height)};
  return s;
}

datafile::AtlasImage AtlasImageOf(const Canvas& canvas) { return {canvas.width, canvas.height, canvas.rgba}; }

}  // namespace

GameContent BuildGameContent(const std::string& fontPath) {
  GameContent content;
  if (std::FILE* font = std::fopen(fontPath.c_str(), "rb")) {
    std::fclose(font);
  } else {
    throw ContentError("cannot read the font " + fontPath);
  }
  const ObjectSprites indices;
  const std::vector<SpriteArt> sprites = DrawSprites();
  if (sprites.size() != 6 || sprites[static_cast<size_t>(indices.ship)].name != "spriteShip" ||
      sprites[static_cast<size_t>(indices.laser)].name != "spriteLaser" ||
      sprites[static_cast<size_t>(indices.debris)].name != "spriteDebris")
    throw ContentError("the sprites are not in the objects' order");

  // One texture page: the sprites' frames first (frame i is page entry i).
  std::vector<datafile::AtlasImage> images;
  for (size_t i = 0; i < sprites.size(); ++i) {
    images.push_back(AtlasImageOf(sprites[i].image));
    content.sprites.push_back(DescribeSprite(sprites[i], static_cast<int>(i)));
  }
  try {
    const datafile::Atlas atlas = datafile::PackAtlas(images);
    if (atlas.pagePixels.size() != 1) throw ContentError("the content does not fit one texture page");
    content.pageEntries = atlas.entries;
    content.textures = datafile::AtlasTextures(atlas);
  } catch (const datafile::WriterError& e) {
    throw ContentError(e.what());
  }

  const std::vector<SoundArt> sounds = SynthesiseSounds();
  for (size_t i = 0; i < sounds.size(); ++i) {
    datafile::SoundDesc s;
    s.name = sounds[i].name;
    s.kind = 101;  // uncompressed, played from memory
    s.extension = ".wav";
    s.fileName = sounds[i].name + ".wav";
    s.group = 0;
    s.audioIndex = static_cast<int32_t>(i);
    content.sounds.push_back(s);
    content.audio.push_back(EncodeWav(sounds[i].samples));
  }
  return content;
}

std::vector<uint8_t> BuildGameFile(const std::string& fontPath) {
  const GameContent content = BuildGameContent(fontPath);
  try {
    return WriteGameFile(content);
  } catch (const datafile::WriterError& e) {
    throw ContentError(e.what());
  }
}

std::string OptionsIniText() { return "[Mac]\nDisplayName=Meteorax\n"; }

}  // namespace meteorax
