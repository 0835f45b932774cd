#pragma once
// Binding textures to the eight sampler stages, with a per-texture cache of the sampler parameters last
// sent, so that re-binding an unchanged texture sends nothing.
#include <cstdint>

#include "gfx/render_states.h"

struct Texture;

// The texture recorded on each stage (null: nothing recorded, or the binding is not known).
extern Texture* _pLastTexture[kTextureStages];
// The active stage.
extern int32_t g_CurrActiveTexture;
// Per stage: the batcher must re-bind before the next draw (set whenever GL's binding changed outside
// Graphics::SetTexture).
extern uint8_t g_LastTextureDirty[kTextureStages];
// While set, Graphics::SetTexture binds even when the stage already holds the texture.
extern bool g_ForceTextureSet;
// 16 x 16 opaque white, bound wherever no texture is asked for.
extern Texture* g_pBlankTexture;
// Real GL binds, for the performance overlay.
extern int32_t g_numTextureSwaps;

namespace Graphics {
// Binds the texture (null: the blank texture) on the stage, making its GL texture first when needed.
void SetTexture(int stage, Texture* texture);
}  // namespace Graphics

// Makes the stage active and re-applies its sampler settings to the texture recorded there.
void UpdateCurrentTextureSettings(int stage);
// Applies the active stage's sampler settings to the texture recorded there.
void _SetCurrentTextureSettings();
// Re-binds the recorded texture of every stage.
void ResetCurrentTextures();
// Marks a stage (default: the active one) for re-binding; stages outside 0..7 are ignored.
void SetLastTextureDirty(int stage = -1);
// Binds the blank texture on the active stage and applies its settings.
void _InvalidateTextureState();
// Re-makes the GL texture when binding with this mip-enable value would.
void _CreateTextureIfInvalid(Texture* texture, bool invalidate, int mipEnable);
// Whether a texture with this framebuffer is recorded on any stage.
bool isSurfaceBoundAsTexture(int32_t framebuffer);
// Makes a stage active (glActiveTexture) when it is not.
void SetActiveTextureStage(int stage);
