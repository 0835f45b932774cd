// The world's particle operations in room pixels: conversions with the scale, the pending group definition
// and its shapes, the group slots, region deletion, the buffer export, the group queries and the drawing.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "physics/particle_services.h"
#include "physics/physics_fixture.h"
#include "physics/physics_world.h"
#include "room/room_draw_backend.h"

namespace {
// Factors between degrees and radians: room angles are in degrees and the library's are in
// radians.
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.295776f;

// A polygon the library accepts from the points, or its box of 2 x 2 metres around the origin when their
// hull has no area.
void SetPolygonOrBox(b2PolygonShape& polygon, const b2Vec2* points, int count) {
  // The count is tested before UsableHull is asked. The points may be the polygon's own vertex
  // array, as EndParticleGroup passes, so they are copied before Set writes into that polygon.
  // count must not exceed b2_maxPolygonVertices, and ParticleGroupAddPoint and
  // DeleteParticlePolyRegion keep it within that.
  if (count >= 3 && UsableHull(points, count)) {
    b2Vec2 copy[b2_maxPolygonVertices];
    std::copy(points, points + count, copy);
    polygon.Set(copy, count);
  } else {
    // SetAsBox takes half sizes, so 1 by 1 gives the 2 by 2 metre box.
    polygon.SetAsBox(1.0f, 1.0f);
  }
}

// The batch's triangle-list primitive.
constexpr int kTriangleList = 4;

// Every exported field goes through the service as a double; the type argument says how it is
// stored.
void WriteReal(IBuffer* buffer, int32_t type, double value) {
  g_PhysicsParticleServices.bufferWrite(buffer, type, value);
}

// What a particle quad looks like: DrawParticles takes size, offsets and colours from the frame and the
// particles; DrawParticlesExt scales and turns the corners and gives every vertex one colour.
struct QuadStyle {
  // The defaults are what DrawParticles uses: no scaling, no turn, and each particle's own colour.
  bool ext = false;
  float xscale = 1.0f, yscale = 1.0f, angle = 0.0f;
  uint32_t colour = 0;
};

void DrawQuads(const CParticleSystem& particles, float scale, uint32_t typeFlags, int32_t category, CSprite* sprite,
               int32_t subimage, const QuadStyle& style) {
  ParticleFrame frame;
  // Nothing is drawn without a sprite, or when its frame cannot be found.
  if (sprite == nullptr || !g_PhysicsParticleServices.spriteFrame(sprite, subimage, &frame)) return;
  const auto selected = [&](size_t i) {
    const uint32_t flags = particles.m_flags[i];
    // A particle with no flags passes the type test whatever typeFlags is, and category 0 selects
    // every category. For example, with typeFlags 2 a particle with flags 6 is drawn and one with
    // flags 1 is not.
    return (flags == 0 || (flags & typeFlags) != 0) && (category == 0 || particles.m_userData[i] == category);
  };
  // The selection is counted before any vertex is written, so every batch is asked for whole particles.
  const size_t n = particles.m_flags.size();
  int64_t remaining = 0;
  // remaining ends as the number of selected particles, which bounds both the batches and the scan
  // below.
  for (size_t i = 0; i < n; ++i) remaining += selected(i) ? 1 : 0;
  if (remaining == 0) return;

  // Corners relative to the particle: top-left, top-right, bottom-right, bottom-left.
  float cx[4], cy[4];
  if (!style.ext) {
    // The frame offsets place the sprite around the particle: a frame with left and top -8 and a
    // size of 16 gives corners from -8 to 8.
    const float l = frame.left, t = frame.top, r = l + frame.width, b = t + frame.height;
    const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    std::copy(xs, xs + 4, cx);
    std::copy(ys, ys + 4, cy);
  } else {
    const float l = frame.left * style.xscale, r = (frame.left + frame.width) * style.xscale;
    const float t = frame.top * style.yscale, b = (frame.top + frame.height) * style.yscale;
    const float xs[4] = {l, r, r, l}, ys[4] = {t, t, b, b};
    // Angles under 0.001 in magnitude leave the corners unturned. Otherwise each corner (x, y)
    // becomes (x·c + y·s, -x·s + y·c), so with an angle of π/2, (1, 0) becomes (0, -1).
    const bool turn = std::fabs(style.angle) >= 0.001f;
    const float c = std::cos(style.angle), s = std::sin(style.angle);
    for (int k = 0; k < 4; ++k) {
      cx[k] = turn ? xs[k] * c + ys[k] * s : xs[k];
      cy[k] = turn ? -xs[k] * s + ys[k] * c : ys[k];
    }
  }
  const float u1 = frame.u1, v1 = frame.v1, u2 = frame.u2, v2 = frame.v2;
  // The six vertices of a particle at the origin: (top-left, top-right, bottom-right), (bottom-right,
  // bottom-left, top-left); each particle moves them to its place.
  const float us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
  // All vertices share the backend's current depth.
  const float z = g_RoomDrawBackend.get3DDepth();
  ParticleVertex quad[6];
  // kCorner lists the corner used by each of the six vertices of the two triangles.
  static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
  for (int k = 0; k < 6; ++k) quad[k] = ParticleVertex{cx[kCorner[k]], cy[kCorner[k]], z, 0, us[kCorner[k]], vs[kCorner[k]]};
  // Positions are in metres and inverse turns them into pixels, so at a scale of 0.1 a particle at
  // 3 metres is drawn at 30 pixels.
  const float inverse = 1.0f / scale;
  // A batch holds as many whole quads as the backend's vertex limit allows, and at least one. A
  // limit of 1000 gives 166 particles, which is 996 vertices.
  const int64_t perBatch = std::max(1, g_RoomDrawBackend.maxDynamicVertexCount() / 6);
  const b2Vec2* positions = particles.m_position.data();
  const uint32_t* colours = particles.m_colour.data();
  size_t next = 0;
  while (remaining > 0) {
    const int64_t take = std::min(perBatch, remaining);
    auto* v = static_cast<ParticleVertex*>(g_RoomDrawBackend.allocVerts(
        kTriangleList, frame.texture, static_cast<int>(sizeof(ParticleVertex)), static_cast<int>(take * 6)));
    // If the backend gives no vertex space, the rest of the particles are not drawn.
    if (v == nullptr) return;
    // next is kept across batches, so each batch continues the scan where the previous one
    // stopped. Because remaining was counted exactly, the scan finds enough selected particles
    // before it reaches the end.
    for (int64_t written = 0; written < take; ++next) {
      if (!selected(next)) continue;
      const float px = positions[next].x * inverse, py = positions[next].y * inverse;
      // The extended form gives every vertex the one colour from the style.
      const uint32_t colour = style.ext ? style.colour : colours[next];
      for (int k = 0; k < 6; ++k, ++v) {
        *v = quad[k];
        v->x += px;
        v->y += py;
        v->colour = colour;
      }
      ++written;
    }
    remaining -= take;
  }
}
}  // namespace

void CPhysicsWorld::SolveParticles(float dt) { m_particles.Solve(*m_pWorld, dt); }

// Position and velocity are converted from pixels to metres with the same scale, and
// ParticleColour combines the colour with alpha. The return is what the particle system gives for
// the new particle.
int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour,
                                      float alpha, int32_t category) {
  const float s = m_pixelToMetreScale;
  return m_particles.CreateParticle(flags, b2Vec2(x * s, y * s), b2Vec2(vx * s, vy * s),
                                    ParticleColour(colour, alpha), category);
}

void CPhysicsWorld::DeleteParticle(int32_t index) { m_particles.DestroyParticle(index); }

// Only fills the pending definition; the shape member is left as it is. A group is made by a shape
// call followed by EndParticleGroup.
void CPhysicsWorld::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                       float vy, float angularVelocity, uint32_t colour, float alpha, float strength,
                                       int32_t category) {
  const float s = m_pixelToMetreScale;
  b2ParticleGroupDef& def = m_particleGroupDef;
  def.flags = flags;
  def.groupFlags = groupFlags;
  def.position.Set(x * s, y * s);
  // Degrees become radians with the sign flipped, so 90 is stored as about -1.5708.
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
  // The absolute value means a negative radius gives the same circle as its positive.
  circle->m_radius = std::fabs(radius * m_pixelToMetreScale);
  m_particleGroupDef.shape = std::move(circle);
}

void CPhysicsWorld::ParticleGroupBox(float halfWidth, float halfHeight) {
  auto box = std::make_unique<b2PolygonShape>();
  // A zero half-size is replaced by 1 pixel before scaling, so at a scale of 0.1 a 0 by 0 call
  // gives a box with 0.1 metre half-sizes.
  box->SetAsBox((halfWidth == 0.0f ? 1.0f : halfWidth) * m_pixelToMetreScale,
                (halfHeight == 0.0f ? 1.0f : halfHeight) * m_pixelToMetreScale);
  m_particleGroupDef.shape = std::move(box);
}

// Starts an empty polygon. Its corners come from ParticleGroupAddPoint, and its hull is built only
// in EndParticleGroup.
void CPhysicsWorld::ParticleGroupPoly() { m_particleGroupDef.shape = std::make_unique<b2PolygonShape>(); }

void CPhysicsWorld::ParticleGroupAddPoint(float x, float y) {
  b2Shape* shape = m_particleGroupDef.shape.get();
  // Points are ignored unless the pending shape is a polygon, for example after
  // ParticleGroupCircle.
  if (shape == nullptr || shape->GetType() != b2Shape::e_polygon) return;
  auto* polygon = static_cast<b2PolygonShape*>(shape);
  // Points beyond b2_maxPolygonVertices are dropped, which keeps the count that SetPolygonOrBox
  // later receives within its array.
  if (polygon->m_count >= b2_maxPolygonVertices) return;
  // The raw points go straight into the vertex array; the hull is only built in EndParticleGroup.
  polygon->m_vertices[polygon->m_count++].Set(x * m_pixelToMetreScale, y * m_pixelToMetreScale);
}

int32_t CPhysicsWorld::EndParticleGroup() {
  b2Shape* shape = m_particleGroupDef.shape.get();
  if (shape != nullptr && shape->GetType() == b2Shape::e_polygon) {
    auto* polygon = static_cast<b2PolygonShape*>(shape);
    // Fewer than three points, or points whose hull has no area, turn the shape into the 2 by 2
    // metre box.
    SetPolygonOrBox(*polygon, polygon->m_vertices, polygon->m_count);
  }
  ParticleGroup* group = m_particles.CreateGroup(m_particleGroupDef);
  // The caller gets the slot number, not the group; the other group operations look the group up
  // by this slot.
  const int32_t slot = m_particles.GetFreeSlot();
  m_particles.FillSlot(slot, group);
  return slot;
}

void CPhysicsWorld::JoinParticleGroups(int32_t a, int32_t b) {
  ParticleGroup* kept = m_particles.GroupInSlot(a);
  ParticleGroup* joined = m_particles.GroupInSlot(b);
  // A missing slot, or both slots holding the same group, changes nothing.
  if (kept == nullptr || joined == nullptr || kept == joined) return;
  m_particles.JoinGroups(kept, joined);
  // Slot a keeps the joined group and slot b is freed.
  m_particles.EmptySlot(b);
}

void CPhysicsWorld::DeleteParticleGroup(int32_t slot) {
  ParticleGroup* group = m_particles.GroupInSlot(slot);
  if (group == nullptr) return;
  // The particles are destroyed before the slot is emptied.
  m_particles.DestroyParticlesInGroup(group);
  m_particles.EmptySlot(slot);
}

void CPhysicsWorld::DeleteParticleCircleRegion(float x, float y, float radius) {
  b2CircleShape circle;
  circle.m_p.Set(x * m_pixelToMetreScale, y * m_pixelToMetreScale);
  circle.m_radius = radius * m_pixelToMetreScale;
  // The region shape is already placed in world metres, so the identity transform is passed.
  b2Transform identity;
  identity.SetIdentity();
  m_particles.DestroyParticlesInShape(circle, identity);
}

void CPhysicsWorld::DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight) {
  const float s = m_pixelToMetreScale;
  b2PolygonShape box;
  // The box is centred on (x, y) with no turn.
  box.SetAsBox(halfWidth * s, halfHeight * s, b2Vec2(x * s, y * s), 0.0f);
  b2Transform identity;
  identity.SetIdentity();
  m_particles.DestroyParticlesInShape(box, identity);
}

void CPhysicsWorld::DeleteParticlePolyRegion(const float* points, int32_t count) {
  b2Vec2 corners[b2_maxPolygonVertices];
  // Negative counts become 0 and counts past b2_maxPolygonVertices are cut, so 2·n floats are read
  // from points. With fewer than three usable points, the region becomes the 2 by 2 metre box
  // around the world origin.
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
  // Out-of-range indices are ignored.
  if (index >= 0 && index < m_particles.Count()) m_particles.m_flags[static_cast<size_t>(index)] = flags;
}

// Category 0 sets the flags of every particle.
void CPhysicsWorld::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
  for (size_t i = 0; i < m_particles.m_flags.size(); ++i)
    if (category == 0 || m_particles.m_userData[i] == category) m_particles.m_flags[i] = flags;
}

void CPhysicsWorld::SetParticleGroupFlags(int32_t slot, uint32_t flags) {
  // An empty slot is ignored.
  if (ParticleGroup* group = m_particles.GroupInSlot(slot)) group->groupFlags = flags;
}

uint32_t CPhysicsWorld::GetParticleGroupFlags(int32_t slot) const {
  const ParticleGroup* group = m_particles.GroupInSlot(slot);
  // An empty slot reads as 0.
  return group != nullptr ? group->groupFlags : 0;
}

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t flags, int32_t first, int32_t end) const {
  const int32_t count = m_particles.Count();
  // The range is [first, end). end may equal first, which writes nothing, but first must name an
  // existing particle.
  if (buffer == nullptr || first < 0 || first >= count || end < first || end > count) return;
  // The starting position is saved and restored after writing, so the buffer is left where the
  // data begins.
  const int32_t start = g_PhysicsParticleServices.bufferTell(buffer);
  const double inverse = 1.0 / static_cast<double>(m_pixelToMetreScale);
  for (int32_t i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    // Each bit adds fields per particle, in this order: 1 flags, 2 position x and y, 4 velocity x
    // and y, 8 colour, 16 category. With flags 6, each particle writes x, y, vx and vy.
    if ((flags & 1) != 0) WriteReal(buffer, PARTICLE_BUFFER_U32, m_particles.m_flags[k]);
    if ((flags & 2) != 0) {
      WriteReal(buffer, PARTICLE_BUFFER_F32, m_particles.m_position[k].x * inverse);
      WriteReal(buffer, PARTICLE_BUFFER_F32, m_particles.m_position[k].y * inverse);
    }
    if ((flags & 4) != 0) {
      WriteReal(buffer, PARTICLE_BUFFER_F32, m_particles.m_velocity[k].x * inverse);
      WriteReal(buffer, PARTICLE_BUFFER_F32, m_particles.m_velocity[k].y * inverse);
    }
    if ((flags & 8) != 0) WriteReal(buffer, PARTICLE_BUFFER_U32, m_particles.m_colour[k]);
    if ((flags & 16) != 0) WriteReal(buffer, PARTICLE_BUFFER_S32, m_particles.m_userData[k]);
  }
  g_PhysicsParticleServices.bufferSeek(buffer, start);
}

void CPhysicsWorld::GetParticleData(IBuffer* buffer, uint32_t flags) const {
  // With no particles, first 0 is not below count 0, so nothing is written.
  GetParticleData(buffer, flags, 0, m_particles.Count());
}

void CPhysicsWorld::GetParticleDataParticle(int32_t index, IBuffer* buffer, uint32_t flags) const {
  // Excluding INT32_MAX keeps index + 1 from overflowing.
  if (index < 0 || index == INT32_MAX) return;
  GetParticleData(buffer, flags, index, index + 1);
}

void CPhysicsWorld::GetParticleDataGroup(int32_t slot, IBuffer* buffer, uint32_t flags) const {
  const ParticleGroup* group = m_particles.GroupInSlot(slot);
  // A group's particles are read from first up to first + count.
  if (group != nullptr) GetParticleData(buffer, flags, group->first, group->first + group->count);
}

int32_t CPhysicsWorld::GetParticleGroupCount(int32_t slot) const {
  const ParticleGroup* group = m_particles.GroupInSlot(slot);
  return group != nullptr ? group->count : 0;
}

// Each query returns 0 for an empty slot. inverse is marked maybe_unused because the mass,
// inertia, omega and angle queries do not use it.
#define MX_GROUP_QUERY(name, expression)                          \
  float CPhysicsWorld::name(int32_t slot) const {                 \
    const ParticleGroup* group = m_particles.GroupInSlot(slot);   \
    if (group == nullptr) return 0.0f;                            \
    [[maybe_unused]] const float inverse = 1.0f / m_pixelToMetreScale; \
    return (expression);                                          \
  }
// Mass and inertia are returned as the library gives them. Centre, velocity and position are
// turned into pixels, and omega and angle into degrees.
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
  // An empty style draws each particle with the frame's size and its own colour.
  DrawQuads(m_particles, m_pixelToMetreScale, typeFlags, category, sprite, subimage, QuadStyle{});
}

void CPhysicsWorld::DrawParticlesExt(uint32_t typeFlags, int32_t category, CSprite* sprite, int32_t subimage,
                                     float xscale, float yscale, float angle, uint32_t colour, float alpha) const {
  // The colour is combined with alpha once and used for every vertex.
  DrawQuads(m_particles, m_pixelToMetreScale, typeFlags, category, sprite, subimage,
            QuadStyle{true, xscale, yscale, angle, ParticleColour(colour, alpha)});
}
