#pragma once
// What the particle layer takes from folders physics does not include: the buffers, ds_lists and sprites
// scripts name, and a sprite frame's place on its texture page. The runner fills the table at start-up
// (runner/hooks/physics_particle_services.h); until then no buffer, list or sprite is found. Tests may put their
// own entries in; PhysicsParticleServices_Reset puts the defaults back.
#include <cstdint>

class CSprite;
class IBuffer;

// The element types of the particle export, as the buffers number them.
constexpr int32_t PARTICLE_BUFFER_U32 = 5;
constexpr int32_t PARTICLE_BUFFER_S32 = 6;
constexpr int32_t PARTICLE_BUFFER_F32 = 8;

// One vertex of the dynamic batch's 24-byte textured layout.
struct ParticleVertex {
  float x, y, z;
  uint32_t colour;  // red in the low byte, alpha in the top byte
  float u, v;
};
static_assert(sizeof(ParticleVertex) == 24);

// A sprite frame as particles draw it: its page texture's slot, the texture rectangle, the trimmed size (a 0
// counts as 1) and where the trimmed image starts relative to the sprite origin (offset less origin).
struct ParticleFrame {
  int32_t texture = -1;
  float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f;
  float width = 0.0f, height = 0.0f;
  float left = 0.0f, top = 0.0f;
};

struct PhysicsParticleServices {
  // The live buffer of a handle, or null; writing one number as an element type at the position; the
  // position; moving it to an offset from the start.
  IBuffer* (*findBuffer)(int32_t index);
  void (*bufferWrite)(IBuffer* buffer, int32_t type, double value);
  int32_t (*bufferTell)(IBuffer* buffer);
  void (*bufferSeek)(IBuffer* buffer, int32_t position);
  // The item count of a ds_list with its first `max` items as numbers in `out`, or -1 after the report "Data
  // structure with index does not exist." for a handle that names no list.
  int32_t (*listNumbers)(int32_t list, float* out, int32_t max);
  // The sprite of an index, or null.
  CSprite* (*findSprite)(int32_t index);
  // The frame `subimage` (wrapped into the frame count) of the sprite; false when the sprite has no frames
  // or the frame's texture does not exist.
  bool (*spriteFrame)(CSprite* sprite, int32_t subimage, ParticleFrame* out);
};
extern PhysicsParticleServices g_PhysicsParticleServices;

void PhysicsParticleServices_Reset();
