// The world's particle operations in room pixels: conversions with the scale, the pending group definition
// and its shapes, the group slots, region deletion, the buffer export, the group queries and the drawing.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "data/buffer.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_batch.h"
#include "physics/physics_fixture.h"
#include "physics/physics_world.h"
#include "resource/sprite.h"
#include "room/room_draw_backend.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

// A polygon the library accepts from the points, or its box of 2 x 2 metres around the origin when their
// hull has no area.
void SetPolygonOrBox(b2PolygonShape& polygon, const b2Vec2* points, int count) {
  if (count >= 3 && UsableHull(points, count)) {
    b2Vec2 copy[b2_maxPolygonVertices];
    std::copy(points, points + count, copy);
    polygon.Set(copy, count);
  } else {
    polygon.SetAsBox(1.0f, 1.0f);
  }
}

void WriteReal(IBuffer* buffer, eBuffer_Type type, double value) {
  RValue cell{};
  cell.kind = VALUE_REAL;
  cell.val = value;
  buffer->Write(type, &cell);
}

// What a particle quad looks like: DrawParticles takes size, offsets and colours from the frame and the
// particles; DrawParticlesExt scales and turns the corners and gives every vertex one colour.
struct QuadStyle {
  bool ext = false;
  float xscale = 1.0f, yscale = 1.0f, angle = 0.0f;
  uint32_t colour = 0;
};

void DrawQuads(const CParticleSystem& particles, float scale, uint32_t typeFlags, int32_t category, CSprite* sprite,
               int32_t subimage, const QuadStyle& style) {
  if (sprite == nullptr || sprite->m_numb <= 0) return;
  int32_t frame = subimage % sprite->m_numb;
  if (frame < 0) frame += sprite->m_numb;
  if (static_cast<size_t>(frame) >= sprite->m_ppTPE.size()) return;
  const QJTPageEntry* entry = sprite->m_ppTPE[static_cast<size_t>(frame)];
  const TextureSlot* page = entry != nullptr ? GR_Texture_Get(entry->tp) : nullptr;
  if (page == nullptr) return;
  const auto selected = [&](size_t i) {
    const uint32_t flags = particles.m_flags[i];
    return (flags == 0 || (flags & typeFlags) != 0) && (category == 0 || particles.m_userData[i] == category);
  };
  // The selection is counted before any vertex is written, so every batch is asked for whole particles.
  const size_t n = particles.m_flags.size();
  int64_t remaining = 0;
  for (size_t i = 0; i < n; ++i) remaining += selected(i) ? 1 : 0;
  if (remaining == 0) return;

  const float width = entry->CropWidth != 0 ? entry->CropWidth : 1.0f;
  const float height = entry->CropHeight != 0 ? entry->CropHeight : 1.0f;
  const float u1 = entry->x * page->texelWidth, v1 = entry->y * page->texelHeight;
  const float u2 = (entry->x + entry->w) * page->texelWidth, v2 = (entry->y + entry->h) * page->texelHeight;
  const float ox = static_cast<float>(sprite->m_xOrigin) - entry->XOffset;
  const float oy = static_cast<float>(sprite->m_yOrigin) - entry->YOffset;
  // Corners relative to the particle: top-left, top-right, bottom-right, bottom-left.
  float cx[4], cy[4];
  if (!style.ext) {
    const float l = -ox, t = -oy, r = l + width, b = t + height;
    const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    std::copy(xs, xs + 4, cx);
    std::copy(ys, ys + 4, cy);
  } else {
    const float l = -ox * style.xscale, r = (width - ox) * style.xscale;
    const float t = -oy * style.yscale, b = (height - oy) * style.yscale;
    const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    const bool turn = std::fabs(style.angle) >= 0.001f;
    const float c = std::cos(style.angle), s = std::sin(style.angle);
    for (int k = 0; k < 4; ++k) {
      cx[k] = turn ? xs[k] * c + ys[k] * s : xs[k];
      cy[k] = turn ? -xs[k] * s + ys[k] * c : ys[k];
    }
  }
  const float us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
  static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
  const float z = g_RoomDrawBackend.get3DDepth();
  const float inverse = 1.0f / scale;
  const int64_t perBatch = std::max(1, g_RoomDrawBackend.maxDynamicVertexCount() / 6);
  size_t next = 0;
  while (remaining > 0) {
    const int64_t take = std::min(perBatch, remaining);
    auto* v = static_cast<SVertex*>(g_RoomDrawBackend.allocVerts(PRIMITIVE_TRIANGLE_LIST, entry->tp,
                                                                   VERTEX_FORMAT_TEXTURED, static_cast<int>(take * 6)));
    if (v == nullptr) return;
    for (int64_t written = 0; written < take; ++next) {
      if (!selected(next)) continue;
      const float px = particles.m_position[next].x * inverse, py = particles.m_position[next].y * inverse;
      const uint32_t colour = style.ext ? style.colour : particles.m_colour[next];
      for (int k = 0; k < 6; ++k) {
        const int c = kCorner[k];
        *v++ = SVertex{px + cx[c], py + cy[c], z, colour, us[c], vs[c]};
      }
      ++written;
    }
    remaining -= take;
  }
}
}  // namespace

void CPhysicsWorld::SolveParticles(float dt) {
  (void)dt;
  m_particles.RemoveMarked();
}

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour,
                                      float alpha, int32_t category) {
  const float s = m_pixelToMetreScale;
  return m_particles.CreateParticle(flags, b2Vec2(x * s, y * s), b2Vec2(vx * s, vy * s),
                                    ParticleColour(colour, alpha), category);
}

void CPhysicsWorld::DeleteParticle(int32_t index) { m_particles.DestroyParticle(index); }

void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                       float vy, float angularVelocity, uint32_t colour, float alpha, float strength,
                                       int32_t category) {
  const float s = m_pixelToMetreScale;
  b2ParticleGroupDef& def = m_particleGroupDef;
  def.flags = flags;
  def.groupFlags = groupFlags;
  def.position.Set(x * s, y * s);
  def.angle = angle * -kDegToRad;
  def.linearVelocity.Set(vx * s, vy * s);
  def.angularVelocity = angularVelocity * kDegToRad;
  def.colour = ParticleColour(colour, alpha);
  def.strength = strength;
  def.destroyAutomatically = true;
  def.userData = category;
}

void CPhysicsWorld::ParticleGroupCircle(float radius) {
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = std::fabs(radius * m_pixelToMetreScale);
  m_particleGroupDef.shape = std::move(circle);
}

void CPhysicsWorld::ParticleGroupBox(float halfWidth, float halfHeight) {
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox((halfWidth == 0.0f ? 1.0f : halfWidth) * m_pixelToMetreScale,
                (halfHeight == 0.0f ? 1.0f : halfHeight) * m_pixelToMetreScale);
  m_particleGroupDef.shape = std::move(box);
}

void CPhysicsWorld::ParticleGroupPoly() { m_particleGroupDef.shape = std::make_unique<b2PolygonShape>(); }

void CPhysicsWorld::ParticleGroupAddPoint(float x, float y) {
  b2Shape* shape = m_particleGroupDef.shape.get();
  if (shape == nullptr || shape->GetType() != b2Shape::e_polygon) return;
  auto* polygon = static_cast<b2PolygonShape*>(shape);
  if (polygon->m_count >= b2_maxPolygonVertices) return;
  polygon->m_vertices[polygon->m_count++].Set(x * m_pixelToMetreScale, y * m_pixelToMetreScale);
}

int32_t CPhysicsWorld::EndParticleGroup() {
  b2Shape* shape = m_particleGroupDef.shape.get();
  if (shape != nullptr && shape->GetType() == b2Shape::e_polygon) {
    auto* polygon = static_cast<b2PolygonShape*>(shape);
    SetPolygonOrBox(*polygon, polygon->m_vertices, polygon->m_count);
  }
  ParticleGroup* group = m_particles.CreateGroup(m_particleGroupDef);
  const int32_t slot = m_particles.GetFreeSlot();
  m_particles.FillSlot(slot, group);
  return slot;
}

void CPhysicsWorld::JoinParticleGroups(int32_t a, int32_t b) {
  ParticleGroup* kept = m_particles.GroupInSlot(a);
  ParticleGroup* joined = m_particles.GroupInSlot(b);
  if (kept == nullptr || joined == nullptr || kept == joined) return;
  m_particles.JoinGroups(kept, joined);
  m_particles.EmptySlot(b);
}

void CPhysicsWorld::DeleteParticleGroup(int32_t slot) {
  ParticleGroup* group = m_particles.GroupInSlot(slot);
  if (group == nullptr) return;
  m_particles.DestroyParticlesInGroup(group);
  m_particles.EmptySlot(slot);
}

void CPhysicsWorld::DeleteParticleCircleRegion(float x, float y, float radius) {
  b2CircleShape circle;
  circle.m_p.Set(x * m_pixelToMetreScale, y * m_pixelToMetreScale);
  circle.m_radius = radius * m_pixelToMetreScale;
  b2Transform identity;
  identity.SetIdentity();
  m_particles.DestroyParticlesInShape(circle, identity);
}

void CPhysicsWorld::DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight) {
  const float s = m_pixelToMetreScale;
  b2PolygonShape box;
  box.SetAsBox(halfWidth * s, halfHeight * s, b2Vec2(x * s, y * s), 0.0f);
  b2Transform identity;
  identity.SetIdentity();
  m_particles.DestroyParticlesInShape(box, identity);
}

void CPhysicsWorld::DeleteParticlePolyRegion(const float* points, int32_t count) {
  b2Vec2 corners[b2_maxPolygonVertices];
  const int32_t n = std::clamp(count, 0, b2_maxPolygonVertices);
  for (int32_t i = 0; i < n; ++i)
    corners[i].Set(points[2 * i] * m_pixelToMetreScale, points[2 * i + 1] * m_pixelToMetreScale);
  b2PolygonShape polygon;
  SetPolygonOrBox(polygon, corners, n);
  b2Transform identity;
  identity.SetIdentity();
  m_particles.DestroyParticlesInShape(polygon, identity);
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags) {
  if (index >= 0 && index < m_particles.Count()) m_particles.m_flags[static_cast<size_t>(index)] = flags;
}

void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
  for (size_t i = 0; i < m_particles.m_flags.size(); ++i)
    if (category == 0 || m_particles.m_userData[i] == category) m_particles.m_flags[i] = flags;
}

void CPhysicsWorld::SetParticleGroupFlags(int32_t slot, uint32_t flags) {
  if (ParticleGroup* group = m_particles.GroupInSlot(slot)) group->groupFlags = flags;
}

uint32_t CPhysicsWorld::GetParticleGroupFlags(int32_t slot) const {
  const ParticleGroup* group = m_particles.GroupInSlot(slot);
  return group != nullptr ? group->groupFlags : 0;
}

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t flags, int32_t first, int32_t end) const {
  const int32_t count = m_particles.Count();
  if (buffer == nullptr || first < 0 || first >= count || end < first || end > count) return;
  const int32_t start = buffer->m_Position;
  const double inverse = 1.0 / static_cast<double>(m_pixelToMetreScale);
  for (int32_t i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    if ((flags & 1) != 0) WriteReal(buffer, eBuffer_U32, m_particles.m_flags[k]);
    if ((flags & 2) != 0) {
      WriteReal(buffer, eBuffer_F32, m_particles.m_position[k].x * inverse);
      WriteReal(buffer, eBuffer_F32, m_particles.m_position[k].y * inverse);
    }
    if ((flags & 4) != 0) {
      WriteReal(buffer, eBuffer_F32, m_particles.m_velocity[k].x * inverse);
      WriteReal(buffer, eBuffer_F32, m_particles.m_velocity[k].y * inverse);
    }
    if ((flags & 8) != 0) WriteReal(buffer, eBuffer_U32, m_particles.m_colour[k]);
    if ((flags & 16) != 0) WriteReal(buffer, eBuffer_S32, m_particles.m_userData[k]);
  }
  buffer->Seek(eBuffer_Start, start);
}

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t flags) const {
  GetParticleData(buffer, flags, 0, m_particles.Count());
}

void CPhysicsWorld::GetParticleDataParticle(int32_t index, IBuffer* buffer, uint32_t flags) const {
  if (index < 0 || index == INT32_MAX) return;
  GetParticleData(buffer, flags, index, index + 1);
}

void CPhysicsWorld::GetParticleDataGroup(int32_t slot, IBuffer* buffer, uint32_t flags) const {
  const ParticleGroup* group = m_particles.GroupInSlot(slot);
  if (group != nullptr) GetParticleData(buffer, flags, group->first, group->first + group->count);
}

int32_t CPhysicsWorld::GetParticleGroupCount(int32_t slot) const {
  const ParticleGroup* group = m_particles.GroupInSlot(slot);
  return group != nullptr ? group->count : 0;
}

#define MX_GROUP_QUERY(name, expression)                          \
  float CPhysicsWorld::name(int32_t slot) const {                 \
    const ParticleGroup* group = m_particles.GroupInSlot(slot);   \
    if (group == nullptr) return 0.0f;                            \
    [[maybe_unused]] const float inverse = 1.0f / m_pixelToMetreScale; \
    return (expression);                                          \
  }
MX_GROUP_QUERY(GetParticleGroupMass, m_particles.Stats(*group).mass)
MX_GROUP_QUERY(GetParticleGroupInertia, m_particles.Stats(*group).inertia)
MX_GROUP_QUERY(GetParticleGroupCentreX, m_particles.Stats(*group).centre.x * inverse)
MX_GROUP_QUERY(GetParticleGroupCentreY, m_particles.Stats(*group).centre.y * inverse)
MX_GROUP_QUERY(GetParticleGroupVelocityX, m_particles.Stats(*group).velocity.x * inverse)
MX_GROUP_QUERY(GetParticleGroupVelocityY, m_particles.Stats(*group).velocity.y * inverse)
MX_GROUP_QUERY(GetParticleGroupOmega, m_particles.Stats(*group).omega * kRadToDeg)
MX_GROUP_QUERY(GetParticleGroupX, group->position.x * inverse)
MX_GROUP_QUERY(GetParticleGroupY, group->position.y * inverse)
MX_GROUP_QUERY(GetParticleGroupAngle, group->angle * kRadToDeg)
#undef MX_GROUP_QUERY

void CPhysicsWorld::DrawParticles(uint32_t typeFlags, int32_t category, CSprite* sprite, int32_t subimage) const {
  DrawQuads(m_particles, m_pixelToMetreScale, typeFlags, category, sprite, subimage, QuadStyle{});
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeFlags, int32_t category, CSprite* sprite, int32_t subimage,
                                     float xscale, float yscale, float angle, uint32_t colour, float alpha) const {
  DrawQuads(m_particles, m_pixelToMetreScale, typeFlags, category, sprite, subimage,
            QuadStyle{true, xscale, yscale, angle, ParticleColour(colour, alpha)});
}
