/*
 * Fills the physics particle service table with adapters over the runner's buffers, ds_lists and
 * sprites, so particle code can reach them by handle or index. The static asserts pin the particle
 * buffer types and vertex layout to the runner's own. Values and vertices therefore pass across
 * without translation.
 */
#include "runner/hooks/physics_particle_services.h"

#include <cstddef>

#include "core/rvalue_conversions.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "physics/particle_services.h"
#include "resource/sprite.h"

static_assert(PARTICLE_BUFFER_U32 == eBuffer_U32 && PARTICLE_BUFFER_S32 == eBuffer_S32 &&
              PARTICLE_BUFFER_F32 == eBuffer_F32);
// The particle vertex must match SVertex in size and in its colour and texture-coordinate offsets,
// so the two layouts can share memory.
static_assert(sizeof(ParticleVertex) == sizeof(SVertex) && offsetof(ParticleVertex, colour) == offsetof(SVertex, colour) &&
              offsetof(ParticleVertex, u) == offsetof(SVertex, u) && offsetof(ParticleVertex, v) == offsetof(SVertex, v));

namespace {
// Wraps the number as a real RValue, because IBuffer::Write takes a value cell and the type to
// write it as.
void BufferWrite(IBuffer* buffer, int32_t type, double value) {
  RValue cell{};
  cell.kind = VALUE_REAL;
  cell.val = value;
  buffer->Write(static_cast<eBuffer_Type>(type), &cell);
}

// Copies at most max entries as floats but returns the list's full size, or -1 for an unknown
// handle; a 10-entry list with max 4 fills 4 and returns 10.
int32_t ListNumbers(int32_t handle, float* out, int32_t max) {
  const CDS_List* list = F_DsListGetCDS(handle);
  if (list == nullptr) return -1;
  const int32_t count = list->Size();
  for (int32_t i = 0; i < count && i < max; ++i) out[i] = static_cast<float>(REAL_RValue(list->GetValue(i)));
  return count;
}

bool SpriteFrame(CSprite* sprite, int32_t subimage, ParticleFrame* out) {
  if (sprite == nullptr || sprite->m_numb <= 0) return false;
  // Wraps the subimage into range, negatives included: with 4 frames, subimage -1 gives -1 % 4 =
  // -1, then +4 = 3.
  int32_t frame = subimage % sprite->m_numb;
  if (frame < 0) frame += sprite->m_numb;
  if (static_cast<size_t>(frame) >= sprite->m_ppTPE.size()) return false;
  const QJTPageEntry* entry = sprite->m_ppTPE[static_cast<size_t>(frame)];
  const TextureSlot* page = entry != nullptr ? GR_Texture_Get(entry->tp) : nullptr;
  if (page == nullptr) return false;
  out->texture = entry->tp;
  // Texel sizes turn the entry's page pixels into texture coordinates from its top-left to its
  // bottom-right corner.
  out->u1 = entry->x * page->texelWidth;
  out->v1 = entry->y * page->texelHeight;
  out->u2 = (entry->x + entry->w) * page->texelWidth;
  out->v2 = (entry->y + entry->h) * page->texelHeight;
  out->width = entry->CropWidth != 0 ? entry->CropWidth : 1.0f;
  out->height = entry->CropHeight != 0 ? entry->CropHeight : 1.0f;
  out->left = static_cast<float>(entry->XOffset - sprite->m_xOrigin);
  out->top = static_cast<float>(entry->YOffset - sprite->m_yOrigin);
  return true;
}
}  // namespace

void INITIALIZE_Physics_ParticleServices() {
  g_PhysicsParticleServices = {
      GetIBuffer,
      BufferWrite,
      [](IBuffer* buffer) { return buffer->m_Position; },
      [](IBuffer* buffer, int32_t position) { buffer->Seek(eBuffer_Start, position); },
      ListNumbers,
      [](int32_t index) { return Sprite_Exists(index) ? Sprite_Data(index) : nullptr; },
      SpriteFrame,
  };
}
