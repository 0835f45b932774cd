#pragma once
// The engine's page textures for skeleton sprites, and what the texture groups ask of them.
#include <cstdint>

// Registers the page-texture provider of the skeleton runtime: pages take the pending embedded images of
// the sprite being read (GR_Texture_Create_And_Fill), or, without any, their PNG files from the save area
// or the bundle; a page's texture is freed only while a skeleton sprite is being released.
void INITIALIZE_Skeleton_Textures();

// Atlas pages of the skeleton of sprite `index` (0 when it is no skeleton sprite with data), and the
// texture slot of page n.
int32_t Sprite_SkeletonAtlasTextureCount(int32_t index);
int32_t Sprite_SkeletonAtlasTextureID(int32_t index, int32_t n);
