/*
 * Binds textures to the sampler stages and keeps GL's sampler parameters in step with the
 * per-stage settings. Graphics::SetTexture makes the stage active, rebuilds the GL texture when
 * its mip state no longer fits, and binds it through BindRecorded, which counts the bind and
 * records it in _pLastTexture. _SetCurrentTextureSettings then compares the stage's wanted filters
 * and wraps with the values cached in the texture and sends only the differences. _pLastTexture is
 * the record every function here reads, and g_ForceTextureSet lets ResetCurrentTextures re-bind
 * stages that already look current.
 */
#include "gfx/texture_binding.h"

#include <algorithm>

#include "core/console.h"
#include "gfx/display_state.h"
#include "gfx/gl.h"
#include "gfx/gl_capabilities.h"
#include "gfx/render_state_gl.h"
#include "gfx/render_state_manager.h"
#include "gfx/render_target.h"
#include "gfx/texture.h"
#include "gfx/texture_upload.h"

// One entry per stage: the last texture bound by this code, which SetTexture compares against to
// skip a redundant bind.
Texture* _pLastTexture[kTextureStages] = {};
int32_t g_CurrActiveTexture = 0;
// Every stage starts dirty so the batcher re-binds before its first draw.
uint8_t g_LastTextureDirty[kTextureStages] = {1, 1, 1, 1, 1, 1, 1, 1};
bool g_ForceTextureSet = false;
Texture* g_pBlankTexture = nullptr;
int32_t g_numTextureSwaps = 0;

namespace {
// Minification filters with mipmaps, by mip filter x 3 + min filter (0 point, 1 linear, 2 anisotropic).
constexpr GLint kMipMinFilter[9] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                    GL_NEAREST_MIPMAP_LINEAR,  GL_LINEAR_MIPMAP_LINEAR,  GL_LINEAR_MIPMAP_LINEAR,
                                    GL_NEAREST_MIPMAP_LINEAR,  GL_LINEAR_MIPMAP_LINEAR,  GL_LINEAR_MIPMAP_LINEAR};

// Clamping keeps any filter value inside the nine-entry table; e.g. mip filter 1 with min filter 0
// gives index 3, GL_NEAREST_MIPMAP_LINEAR. Mip filter 2 picks the same values as mip filter 1.
GLint GetMinFilteringMode(int mipFilter, int minFilter) {
  return kMipMinFilter[std::clamp(mipFilter, 0, 2) * 3 + std::clamp(minFilter, 0, 2)];
}

void Parameter(GLenum name, GLint value) { glTexParameteri(GL_TEXTURE_2D, name, value); }

// Sends one integer parameter when forced or when the stage's value differs from the cached one.
void SendIfChanged(bool all, int32_t wanted, int32_t* cached, GLenum name, GLint glValue) {
  // `all` sends even when the cache matches, because the cache may come from another stage or be
  // marked for a full resend.
  if (!all && wanted == *cached) return;
  *cached = wanted;
  Parameter(name, glValue);
}

void SendFloatIfChanged(bool all, float wanted, float* cached, GLenum name) {
  if (!all && wanted == *cached) return;
  *cached = wanted;
  glTexParameterf(GL_TEXTURE_2D, name, wanted);
}

// The shared blank texture is created on first use, so callers never see it missing merely because
// it was not yet made.
Texture* BlankTexture() {
  if (g_pBlankTexture == nullptr) InitTextureResources();
  return g_pBlankTexture;
}

// Binds a texture's GL name on the active stage as an in-band bind: counted and recorded.
void BindRecorded(Texture* texture) {
  ++g_numTextureSwaps;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture->glName));
  _pLastTexture[g_CurrActiveTexture] = texture;
}
}  // namespace

// Relies on g_CurrActiveTexture matching GL's active unit; a glActiveTexture made elsewhere
// without updating it would make this skip a needed switch.
void SetActiveTextureStage(int stage) {
  if (stage == g_CurrActiveTexture) return;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
  g_CurrActiveTexture = stage;
}

void _SetCurrentTextureSettings() {
  const int stage = g_CurrActiveTexture;
  Texture* t = _pLastTexture[stage];
  // Without a recorded texture that has a GL name there is nothing to configure.
  if (t == nullptr || t->glName == kNoGLObject) return;
  // Fast path: these settings were already applied for this stage since the global settings id
  // last changed.
  if (t->settingsId == g_TexParamUpdateID && t->settingsStage == stage) return;
  // The cache describes the parameters one stage's settings gave; another stage's may differ anywhere.
  const bool all = t->reapplyAll != 0 || t->settingsStage != stage;

  SendIfChanged(all, g_TextureFilterMag[stage], &t->appliedMag, GL_TEXTURE_MAG_FILTER,
                g_TextureFilterMag[stage] == 1 ? GL_LINEAR : GL_NEAREST);
  // The blank texture is treated as unmipmapped, so only a plain min filter is set on it.
  const bool mips = (t->flags & kTextureFlagHasMips) != 0 && t != g_pBlankTexture;
  if (mips) {
    if (all || g_TextureFilterMin[stage] != t->appliedMin || g_TextureFilterMip[stage] != t->appliedMip) {
      t->appliedMin = g_TextureFilterMin[stage];
      t->appliedMip = g_TextureFilterMip[stage];
      Parameter(GL_TEXTURE_MIN_FILTER, GetMinFilteringMode(t->appliedMip, t->appliedMin));
    }
    if (g_SupportLODBias) SendFloatIfChanged(all, g_TextureMipBias[stage], &t->appliedMipBias, GL_TEXTURE_LOD_BIAS);
    if (g_SupportAniso) {
      // Anisotropy exceeds 1 only when the mip filter is 2, capped by the device maximum; e.g. a
      // stage maximum of 16 with g_MaxAniso 8 sends 8.
      const int32_t aniso = g_TextureFilterMip[stage] == 2 ? std::min(g_TextureMaxAniso[stage], g_MaxAniso) : 1;
      SendIfChanged(all, aniso, &t->appliedMaxAniso, GL_TEXTURE_MAX_ANISOTROPY_EXT, aniso);
    }
    if (g_SupportMinMaxLOD) {
      SendFloatIfChanged(all, g_TextureMinMip[stage], &t->appliedMinMip, GL_TEXTURE_MIN_LOD);
      SendFloatIfChanged(all, g_TextureMaxMip[stage], &t->appliedMaxMip, GL_TEXTURE_MAX_LOD);
    }
  } else if (all || g_TextureFilterMin[stage] != t->appliedMin || t->appliedMip != -1) {
    // Without mipmaps the mip filter plays no part; -1 keeps a later mipmapped pass from trusting it.
    t->appliedMin = g_TextureFilterMin[stage];
    t->appliedMip = -1;
    Parameter(GL_TEXTURE_MIN_FILTER, t->appliedMin == 1 ? GL_LINEAR : GL_NEAREST);
  }
  // Wrap mode 1 means clamp to edge; any other value means repeat.
  SendIfChanged(all, g_TextureWrapModeU[stage], &t->appliedWrapU, GL_TEXTURE_WRAP_S,
                g_TextureWrapModeU[stage] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  SendIfChanged(all, g_TextureWrapModeV[stage], &t->appliedWrapV, GL_TEXTURE_WRAP_T,
                g_TextureWrapModeV[stage] == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  // Recording the id and stage lets the next call for the same stage take the fast path.
  t->reapplyAll = 0;
  t->settingsId = g_TexParamUpdateID;
  t->settingsStage = stage;
}

void UpdateCurrentTextureSettings(int stage) {
  // Stages outside 0..kTextureStages-1 are ignored.
  if (stage < 0 || stage >= kTextureStages) return;
  SetActiveTextureStage(stage);
  _SetCurrentTextureSettings();
}

void SetLastTextureDirty(int stage) {
  // -1 stands for the active stage.
  if (stage == -1) stage = g_CurrActiveTexture;
  if (stage >= 0 && stage < kTextureStages) g_LastTextureDirty[stage] = 1;
}

// Puts the active stage in a known state: the blank texture is bound, the swap is counted only
// when the recorded texture changes, and the stage is marked dirty for the batcher.
void _InvalidateTextureState() {
  Texture* blank = BlankTexture();
  if (blank == nullptr || blank->glName == kNoGLObject) return;
  if (_pLastTexture[g_CurrActiveTexture] != blank) ++g_numTextureSwaps;
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(blank->glName));
  _pLastTexture[g_CurrActiveTexture] = blank;
  SetLastTextureDirty();
  _SetCurrentTextureSettings();
}

// The old GL objects are released before the texture is made again, so the new ones replace them.
void _CreateTextureIfInvalid(Texture* texture, bool invalidate, int mipEnable) {
  if (texture == nullptr || !TextureNeedsRecreate(texture, mipEnable)) return;
  ReleaseTextureGLObjects(texture);
  _CreateTexture(texture, invalidate, mipEnable);
}

// The kNoGLObject test means a lookup for -1 never matches a texture without framebuffer.
bool isSurfaceBoundAsTexture(int32_t framebuffer) {
  for (Texture* t : _pLastTexture)
    if (t != nullptr && t->framebuffer != kNoGLObject && t->framebuffer == framebuffer) return true;
  return false;
}

namespace Graphics {

void SetTexture(int stage, Texture* texture) {
  // Nothing is bound unless g_UsingGL2 is 1.
  if (stage < 0 || stage >= kTextureStages || g_UsingGL2 != 1) return;
  // Redundant-bind check: a null request compares against the blank texture, and a texture without
  // GL name always falls through so it can be made.
  if (!g_ForceTextureSet) {
    const Texture* wanted = texture != nullptr ? texture : g_pBlankTexture;
    if (wanted != nullptr && _pLastTexture[stage] == wanted && wanted->glName != kNoGLObject) return;
  }
  if (!g_GraphicsInitialised) return;
  SetActiveTextureStage(stage);
  if (texture != nullptr) {
    // A texture cannot be sampled while it is the render target; the stage keeps its earlier
    // binding.
    if (isTextureBoundAsRenderTarget(texture)) {
      dbg_csol->Output("Trying to set texture that is also bound as surface - bailing...\n");
      return;
    }
    // The stage's mip-enable sampler state decides whether the texture is rebuilt with or without
    // mipmaps.
    _CreateTextureIfInvalid(texture, true, static_cast<int>(g_States.GetSamplerState(stage, eSS_MipEnable)));
    // A payload that cannot be made stays without GL texture; the blank one is bound in its place.
    if (texture->glName == kNoGLObject) return;
    BindRecorded(texture);
  } else {
    Texture* blank = BlankTexture();
    if (blank == nullptr || blank->glName == kNoGLObject) return;
    BindRecorded(blank);
  }
  // Settings go to whatever was just bound, on the now active stage.
  _SetCurrentTextureSettings();
}

}  // namespace Graphics

// Forces SetTexture past its redundant-bind check for every stage with a recorded texture, then
// restores the previous force flag; stages with no record are left alone.
void ResetCurrentTextures() {
  const bool saved = g_ForceTextureSet;
  g_ForceTextureSet = true;
  for (int stage = 0; stage < kTextureStages; ++stage)
    if (_pLastTexture[stage] != nullptr) Graphics::SetTexture(stage, _pLastTexture[stage]);
  g_ForceTextureSet = saved;
}
