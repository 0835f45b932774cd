/*
 * Builds the game's content from fixed inputs: font 0 is rasterised from a font file, the six
 * drawn sprites and the font sheet are packed onto one texture page, and the synthesised sounds
 * are encoded as WAV. Sprite descriptions and the page images are built in the same order, so
 * frame i is page entry i. Fonts are written later through a callback that receives the page
 * entries. Writer errors from packing and from writing the file are rethrown as ContentError.
 */
#include "content/content_build.h"

#include "content/raster.h"
#include "content/sound_synth.h"
#include "content/sprite_art.h"
#include "datafile/atlas.h"
#include "datafile/fonts.h"
#include "fontsheet/font_sheet.h"

namespace meteorax {
namespace {

// The sprite's box and its packed collision mask both come from one alpha mask of the image, so
// they always agree; `frame` becomes its only frame.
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

// Font 0: DejaVu Sans at one pixel size, characters 32-126, every cell one height (room for the
// descenders) so every line of text is as tall as the next.
constexpr int kFontPixelSize = 16;

fontsheet::Options FontOptions() {
  fontsheet::Options o;
  o.pixelSize = kFontPixelSize;
  o.first = 32;
  o.last = 126;
  o.sheetWidth = 256;
  o.sheetHeight = 0;
  o.cellHeight = o.tallCellHeight = 22;
  return o;
}

datafile::AtlasImage AtlasImageOf(const Canvas& canvas) { return {canvas.width, canvas.height, canvas.rgba}; }

}  // namespace

GameContent BuildGameContent(const std::string& fontPath) {
  GameContent content;
  fontsheet::Sheet sheet;
  std::string error;
  if (!fontsheet::Rasterise(fontPath, FontOptions(), &sheet, &error)) throw ContentError(error);
  const ObjectSprites indices;
  const std::vector<SpriteArt> sprites = DrawSprites();
  // The objects refer to sprites by these indices, so a wrong count or order is refused here,
  // before anything is packed.
  if (sprites.size() != 6 || sprites[static_cast<size_t>(indices.ship)].name != "spriteShip" ||
      sprites[static_cast<size_t>(indices.laser)].name != "spriteLaser" ||
      sprites[static_cast<size_t>(indices.debris)].name != "spriteDebris")
    throw ContentError("the sprites are not in the objects' order");

  // One texture page: the sprites' frames first (frame i is page entry i), then the font's sheet.
  std::vector<datafile::AtlasImage> images;
  for (size_t i = 0; i < sprites.size(); ++i) {
    images.push_back(AtlasImageOf(sprites[i].image));
    content.sprites.push_back(DescribeSprite(sprites[i], static_cast<int>(i)));
  }
  images.push_back(datafile::FontSheetImage(sheet));
  // The font sheet was pushed last, so its page index is the count minus one: with six sprites it
  // is 6.
  const datafile::FontDesc font = datafile::FontFromSheet(sheet, "fontGame", "DejaVu Sans", kFontPixelSize, false,
                                                          false, static_cast<int>(images.size()) - 1);
  const int32_t version = GameHeader().version;
  // The font and version are captured by copy, so the callback can run after this function
  // returns, once the writer has the page entries.
  content.fonts = [font, version](datafile::Writer& w, const std::vector<datafile::Handle>* pageEntries) {
    datafile::WriteFonts(w, {font}, version, pageEntries);
  };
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
    // Each sound's audio index is its position, and its WAV is pushed next, so entry i of
    // content.audio is the audio of sound i.
    s.audioIndex = static_cast<int32_t>(i);
    content.sounds.push_back(s);
    content.audio.push_back(EncodeWav(sounds[i].samples));
  }
  return content;
}

// BuildGameContent already throws ContentError, so callers only need to catch that one type.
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
