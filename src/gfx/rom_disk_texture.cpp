// RomDisk::LoadTexture: built-in images become textures like any texture page.
#include "gfx/rom_disk.h"
#include "gfx/texture.h"

Texture* RomDisk::LoadTexture(int i) {
  ImageInfo info{};
  return Graphics::CreateTextureFromFile(Load(i), static_cast<uint32_t>(Size(i)), &info, eTextureFormat_RGBA8,
                                         false);
}
