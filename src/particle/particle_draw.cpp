/*
 * Draws particle systems. DrawParticles walks a range of one system's particles and draws each as
 * its type's sprite frame, the embedded image of its shape, or a hand-built quad over the built-in
 * shape texture, switching to additive blending only when the blend changes. The per-system and
 * depth entries choose the direction of that walk from the system's oldtonew switch. The depth
 * walk asks for the largest depth, then each next lower one, drawing the systems found at each.
 * Part_CreateTextures loads the shape, flat and cursor textures that the quad path needs, and
 * ParticleDraw_FreeTextures releases them.
 */
#include "particle/particle_draw.h"

#include <cmath>
#include <numbers>

#include "gfx/graphics_load.h"
#include "gfx/render_setters.h"
#include "gfx/rom_disk.h"
#include "gfx/texture.h"
#include "gfx/texture_draw.h"
#include "gfx/vertex_batch.h"
#include "particle/particle_lifecycle.h"
#include "particle/particle_system.h"
#include "particle/particle_type.h"
#include "resource/sprite.h"
#include "room/room_draw_backend.h"

EmbeddedImage* g_ParticleImages[kParticleShapeCount];
Texture* g_ParticleTextures[16];
Texture* g_pFlatTexture = nullptr;
Texture* g_pCursorTexture = nullptr;

namespace {

// Angles are kept in degrees; the quad's own turn and GR_Texture_Draw both take radians.
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The 64 x 64 shape texture as a quad centred on the truncated position.
void DrawShapeQuad(Texture* texture, float x, float y, float xscale, float yscale, float angleDeg, uint32_t colour,
                   float alpha) {
  // Six vertices make two triangles; when no vertices are handed out, nothing is drawn.
  auto* v = static_cast<SVertex*>(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, texture, VERTEX_FORMAT_TEXTURED, 6));
  if (v == nullptr) return;
  // Truncation moves the centre toward zero to a whole pixel: 10.7 gives 10, -3.2 gives -3.
  const float cx = std::trunc(x);
  const float cy = std::trunc(y);
  // Half the side of the 64-pixel texture times the scale: an xscale of 0.5 puts the corners at
  // -16 and +16.
  const float ex = 32.0f * xscale;
  const float ey = 32.0f * yscale;
  // The first triangle is top-left, top-right, bottom-right; the second is bottom-right,
  // bottom-left, top-left. Each corner's u and v match its position.
  const float cornerX[6] = {-ex, ex, ex, ex, -ex, -ex};
  const float cornerY[6] = {-ey, -ey, ey, ey, ey, -ey};
  const float cornerU[6] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  const float cornerV[6] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  // Alpha from 0-1 becomes a byte by truncation and clamping: 0.6 gives 153, and 1.2 would give
  // 306, clamped to 255.
  int a = Particle_TruncToInt(alpha * 255.0f);
  a = a < 0 ? 0 : (a > 255 ? 255 : a);
  // The alpha byte goes in the top 8 bits, above the colour's low 24 bits.
  const uint32_t word = (static_cast<uint32_t>(a) << 24) | (colour & 0xFFFFFFu);
  // Near-zero angles skip the rotation, so an unturned quad keeps its exact offsets.
  const bool turned = std::fabs(angleDeg) >= 0.0001f;
  const float w = angleDeg * kDegToRad;
  const float c = std::cos(w);
  const float s = std::sin(w);
  for (int i = 0; i < 6; ++i) {
    const float dx = cornerX[i];
    const float dy = cornerY[i];
    // At 90 degrees c is 0 and s is 1, so the corner at (+ex, 0) moves to (0, -ex).
    v[i].x = turned ? cx + c * dx + s * dy : cx + dx;
    v[i].y = turned ? cy - s * dx + c * dy : cy + dy;
    v[i].z = GR_Depth;
    v[i].colour = word;
    v[i].u = cornerU[i];
    v[i].v = cornerV[i];
  }
}

// With no particles both ranges are empty: 0 to 0, or -1 to -1. Going backwards, the end of -1
// stops the walk right after index 0.
void DrawInOrder(RParticleSystem* s) {
  if (s->oldtonew)
    DrawParticles(s, 0, s->particlesCount, 1);
  else
    DrawParticles(s, s->particlesCount - 1, -1, -1);
}

// The depth walk counts only systems that exist and have automatic draw on.
bool DrawnByDepth(const RParticleSystem* s) { return s != nullptr && s->automaticdraw; }

}  // namespace

void DrawParticles(RParticleSystem* system, int first, int end, int step) {
  // A step of 0 would never reach `end`.
  if (system == nullptr || step == 0) return;
  bool additive = false;
  // The loop runs until i equals `end`. The bounds test stops a range that runs past the table
  // instead of reading outside it.
  for (int i = first; i != end; i += step) {
    if (i < 0 || i >= system->particlesCount) break;
    const RParticle* p = system->particles[i];
    const RParticleType* type = ParticleType_Get(p->parttype);
    // Skipping lives below 1 also keeps the stretch division below from dividing by zero.
    if (type == nullptr || p->lifetime < 1) continue;

    CSprite* sprite = Sprite_Exists(type->sprite) ? Sprite_Data(type->sprite) : nullptr;
    int frame = 0;
    if (sprite != nullptr) {
      if (sprite->m_numb <= 0) continue;
      frame = p->spritestart;
      // Stretched animation spreads the frames over the life by integer division: 8 frames, age 15
      // and lifetime 30 give frame start + 4. Unstretched, the age itself is added.
      if (type->spriteanim) frame += type->spritestretch ? sprite->m_numb * p->age / p->lifetime : p->age;
    } else if (type->shape < 0 || type->shape >= kParticleShapeCount) {
      continue;
    }

    float angle = p->ang;
    if (type->angdir) angle += p->dir;
    // The size and angle wobble cycle over 16 steps of age offset by ran, with the angle using
    // twice ran so the two differ. Each step is a quarter unit fed to ParticleTri: age 5 and ran 3
    // give 8 * 0.25 = 2.0.
    const float size = p->size + ParticleTri(static_cast<float>((p->age + p->ran) % 16) * 0.25f) * type->sizerand;
    angle += ParticleTri(static_cast<float>((p->age + 2 * p->ran) % 16) * 0.25f) * type->angrand;

    // The local flag starts out false, so the first additive particle switches the blend on, and a
    // later normal particle switches it back.
    if (type->additiveblend && !additive) {
      GR_D3D_Set_Blend(1);
      additive = true;
    } else if (!type->additiveblend && additive) {
      GR_D3D_Set_Blend(0);
      additive = false;
    }

    // The system's draw offset moves every particle by the same amount.
    const float x = p->x + system->xdraw;
    const float y = p->y + system->ydraw;
    const float xscale = type->xscale * size;
    const float yscale = type->yscale * size;
    if (sprite != nullptr) {
      sprite->Draw(static_cast<float>(frame), x, y, xscale, yscale, angle, p->color, p->alpha);
    } else if (EmbeddedImage* image = g_ParticleImages[type->shape]; image != nullptr && image->entry != nullptr) {
      GR_Texture_Draw(image->entry, 32.0f, 32.0f, x, y, xscale, yscale, angle * kDegToRad, p->color, p->alpha);
    } else {
      // The shape was checked to be 0-13 above, so this index stays inside the shape slots.
      DrawShapeQuad(g_ParticleTextures[type->shape], x, y, xscale, yscale, angle, p->color, p->alpha);
    }
  }
  // The blend is set back to normal even when no particle changed it.
  GR_D3D_Set_Blend(0);
}

void ParticleSystem_Draw(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) DrawInOrder(s);
}

void ParticleSystem_AutoDraw(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s != nullptr && s->automaticdraw) DrawInOrder(s);
}

// ROOM_NO_PARTICLES is the answer when no system qualifies. Systems at 100, 50 and 50 give 100
// here, then 50 from the next-depth query, which draws both systems at 50. Asking for the next
// depth below 50 then gives ROOM_NO_PARTICLES, and the walk ends.
float ParticleSystem_LargestDepth() {
  float best = ROOM_NO_PARTICLES;
  for (int i = 0; i < pscount; ++i)
    if (DrawnByDepth(partsystems[i]) && partsystems[i]->depth > best) best = partsystems[i]->depth;
  return best;
}

float ParticleSystem_NextDepth(float depth) {
  float best = ROOM_NO_PARTICLES;
  for (int i = 0; i < pscount; ++i) {
    const RParticleSystem* s = partsystems[i];
    if (DrawnByDepth(s) && s->depth < depth && s->depth > best) best = s->depth;
  }
  return best;
}

// A system is drawn when its depth lies within 0.01 of the asked depth, not only when it matches
// exactly.
void ParticleSystem_DrawDepth(float depth) {
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (DrawnByDepth(s) && std::fabs(s->depth - depth) < 0.01f) DrawInOrder(s);
  }
}

// Without this call, the room drawing's particle entries are not taken from this file.
void ParticleDraw_Install() {
  g_RoomDrawBackend.particleLargestDepth = ParticleSystem_LargestDepth;
  g_RoomDrawBackend.particleNextDepth = ParticleSystem_NextDepth;
  g_RoomDrawBackend.particleDrawDepth = ParticleSystem_DrawDepth;
  g_RoomDrawBackend.particleAutoDraw = ParticleSystem_AutoDraw;
}

// The shape textures from the built-in images 1-14, the flat white texture from image 0 and the cursor from
// image 16.
void Part_CreateTextures() {
  // Anything loaded before is freed first, so a second call replaces the textures rather than
  // leaking them.
  ParticleDraw_FreeTextures();
  for (int i = 0; i < kParticleShapeCount; ++i)
    g_ParticleTextures[i] = RomDisk::LoadTexture(kRomDiskFirstParticleShape + i);
  g_pFlatTexture = RomDisk::LoadTexture(0);
  // Slot 14 and g_pFlatTexture are the same texture. It is freed once, through slot 14.
  g_ParticleTextures[14] = g_pFlatTexture;
  g_pCursorTexture = RomDisk::LoadTexture(kRomDiskCursor);
}

void ParticleDraw_FreeTextures() {
  // Slots 0-14 are freed, which covers the flat texture, so g_pFlatTexture is only cleared. Slot
  // 15 is never filled, so it is not touched.
  for (int i = 0; i < 15; ++i) {
    if (g_ParticleTextures[i] != nullptr) Graphics::FreeTexture(g_ParticleTextures[i]);
    g_ParticleTextures[i] = nullptr;
  }
  g_pFlatTexture = nullptr;
  if (g_pCursorTexture != nullptr) Graphics::FreeTexture(g_pCursorTexture);
  g_pCursorTexture = nullptr;
}
