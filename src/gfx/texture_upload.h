#pragma once
// Making a texture's GL objects: the one place texture data reaches the GPU, CPU mipmaps and render-target
// framebuffers.
#include <cstdint>

#include "gfx/texture.h"

// Makes the GL texture from the source payload, the CPU pixels or (neither) as an empty render target.
// With invalidate the blank texture is bound on the active stage first. `mipEnable` (eMipEnable) decides
// whether 32-bit level 0 gets mipmaps: 1, or 2 for textures marked for them.
void _CreateTexture(Texture* texture, bool invalidate, int mipEnable);
// Deletes texture, framebuffer and renderbuffers (marking every stage that holds the texture dirty) and
// sets re-apply all and settings id -1.
void ReleaseTextureGLObjects(Texture* texture);
// Whether binding with this mip-enable value must (re)make the GL texture: none yet, or mipmaps that do
// not fit the value.
bool TextureNeedsRecreate(const Texture* texture, int mipEnable);
// Builds and uploads levels 1.. down to 1 x 1 from 32-bit level-0 pixels (floor of the box mean).
void GenerateMips(Texture* texture, int width, int height, int bytesPerPixel, const unsigned char* pixels);
// Framebuffer, depth (and stencil) storage for a render target, cleared to (0, 0, 0, 0).
void _SetupRenderTargetFBO(Texture* texture, int width, int height);
// Binds a GL texture outside Graphics::SetTexture: the active stage is marked dirty and forgets what it
// recorded, so the next SetTexture there really binds.
void BindTextureOutOfBand(uint32_t name);
