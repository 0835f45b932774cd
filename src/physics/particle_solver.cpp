// The particle solver: a small, deterministic step of our own run after every library step. Velocities change
// in a fixed order of passes (gravity and damping, neighbour pairs, springs, collisions, rigid groups), then
// positions follow. Everything iterates in index or sorted-cell order, with no threads, so a scene gives the
// same positions on every run of one build. What each flag does and where it approximates: docs/architecture.md.
#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "physics/particle_system.h"

namespace {
// Pressure: velocity change per second and per unit of crowding, in diameters per second squared.
constexpr float kPressure = 20.0f;
// Share of the velocity difference viscous neighbours exchange per step (times the pair weight).
constexpr float kViscosity = 0.25f;
// Pull of tensile neighbours, in diameters per second squared.
constexpr float kTension = 10.0f;
// Closest approach of two particles, in diameters: water and the like / powder and solid groups.
constexpr float kFluidSpacing = 0.5f;
constexpr float kSolidSpacing = 0.75f;
// Share of an overlap, spring error or penetration corrected per step.
constexpr float kRelaxation = 0.5f;
// Share of the velocity towards the spring's length set per step: springs give way, elastic pairs less.
constexpr float kSpringStiffness = 0.15f;
constexpr float kElasticStiffness = 0.5f;
// Share of a spring or elastic group's deformation speed (its velocity less its rigid motion) lost per step:
// enough that a deformation returns without swinging back.
constexpr float kDeformationDamping = 0.5f;
// The most cells along either side of the grid: a tiny radius or far-flung particles make the cells larger,
// never the keys overflow.
constexpr double kCellBound = 1048576.0;
// Bounds on the pair work of one step, whatever the scene: candidates a particle examines per run of cells,
// and neighbour pairs per particle on average.
constexpr int kMaxCandidates = 256;
constexpr size_t kMaxContactsPerParticle = 16;

bool Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

int64_t CellKey(int64_t cx, int64_t cy) { return cy * 4294967296LL + (cx + 2147483648LL); }

int64_t CellOf(float coordinate, double origin, double cell) {
  return static_cast<int64_t>(std::clamp(std::floor((coordinate - origin) / cell), 0.0, kCellBound));
}

// The fixtures whose boxes meet the query, sensors left out, in the order the library finds them.
class FixtureCollector : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    if (!fixture->IsSensor()) found.push_back(fixture);
    return true;
  }
  std::vector<b2Fixture*> found;
};

// The signed distance from p to the child of a fixture's shape (negative inside) and the unit normal pointing
// from the shape to p, in world coordinates. Outside the shape the library's distance routine measures it;
// inside (where it reports 0) the deepest face of a polygon or the centre of a circle gives the way out.
// Edges and chains have no inside: their distance is to the segment.
bool ShapeDistance(const b2Fixture* fixture, int32 child, b2Vec2 p, float& distance, b2Vec2& normal) {
  const b2Shape* shape = fixture->GetShape();
  const b2Transform& xf = fixture->GetBody()->GetTransform();
  b2DistanceInput input;
  input.proxyA.Set(&p, 1, 0.0f);
  input.proxyB.Set(shape, child);
  input.transformA.SetIdentity();
  input.transformB = xf;
  input.useRadii = true;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput output;
  b2Distance(&output, &cache, &input);
  if (output.distance > 10.0f * b2_epsilon) {
    distance = output.distance;
    normal = output.pointA - output.pointB;
    normal.Normalize();
    return true;
  }
  const b2Vec2 local = b2MulT(xf, p);
  b2Vec2 n(0.0f, -1.0f);
  float d = 0.0f;
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 r = local - circle->m_p;
      const float length = r.Length();
      if (length > b2_epsilon) n = (1.0f / length) * r;
      d = length - circle->m_radius;
      break;
    }
    case b2Shape::e_polygon: {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      float best = -b2_maxFloat;
      for (int32 i = 0; i < polygon->m_count; ++i) {
        const float separation = b2Dot(polygon->m_normals[i], local - polygon->m_vertices[i]);
        if (separation > best) {
          best = separation;
          n = polygon->m_normals[i];
        }
      }
      d = best - polygon->m_radius;
      break;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      if (shape->GetType() == b2Shape::e_chain) {
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      } else {
        edge = *static_cast<const b2EdgeShape*>(shape);
      }
      const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
      const float t = std::clamp(b2Dot(local - edge.m_vertex1, e) / std::max(b2Dot(e, e), b2_epsilon), 0.0f, 1.0f);
      const b2Vec2 r = local - (edge.m_vertex1 + t * e);
      const float length = r.Length();
      if (length > b2_epsilon) {
        n = (1.0f / length) * r;
      } else {
        n.Set(e.y, -e.x);
        n.Normalize();
      }
      d = length - edge.m_radius;
      break;
    }
    default:
      return false;
  }
  distance = d;
  normal = b2Mul(xf.q, n);
  return true;
}
}  // namespace

bool CParticleSystem::Usable(size_t i) const { return Finite(m_position[i]) && Finite(m_velocity[i]); }

void CParticleSystem::Solve(b2World& world, float dt) {
  RemoveMarked();
  if (!(dt > 0.0f) || !std::isfinite(dt) || m_flags.empty()) return;
  const size_t n = m_flags.size();
  // Gravity, then damping; wall particles stand still.
  const b2Vec2 gravity = m_gravityScale * world.GetGravity();
  const float keep = 1.0f / (1.0f + dt * std::max(m_damping, 0.0f));
  for (size_t i = 0; i < n; ++i) {
    if ((m_flags[i] & PARTICLE_WALL) != 0) {
      m_velocity[i].SetZero();
    } else if (Usable(i)) {
      m_velocity[i] = keep * (m_velocity[i] + dt * gravity);
    }
  }
  // Group flags and strength of every particle.
  m_groupFlagsOf.assign(n, 0);
  m_strengthOf.assign(n, 1.0f);
  for (const auto& group : m_groups)
    for (int32_t i = group->first; i < group->first + group->count; ++i) {
      m_groupFlagsOf[static_cast<size_t>(i)] = group->groupFlags;
      m_strengthOf[static_cast<size_t>(i)] = group->strength;
    }
  FindContacts();
  SolvePairs(dt);
  SolveSprings(dt);
  DampDeformation();
  SolveCollisions(world, dt);
  SolveRigidAndMove(dt);
}

void CParticleSystem::FindContacts() {
  m_contacts.clear();
  const float diameter = 2.0f * m_radius;
  if (!(diameter > 0.0f) || !std::isfinite(diameter)) return;
  const float limit = diameter * diameter;
  const size_t most = kMaxContactsPerParticle * m_flags.size();
  const auto touch = [&](int32_t a, int32_t b) {
    if (m_contacts.size() >= most) return;
    const b2Vec2 d = m_position[static_cast<size_t>(b)] - m_position[static_cast<size_t>(a)];
    const float squared = d.LengthSquared();
    if (squared >= limit) return;
    ParticleContact c;
    c.a = a;
    c.b = b;
    c.distance = std::sqrt(squared);
    c.normal = c.distance > b2_epsilon ? (1.0f / c.distance) * d : b2Vec2(0.0f, -1.0f);
    c.weight = 1.0f - c.distance / diameter;
    m_contacts.push_back(c);
  };
  const auto n = static_cast<int32_t>(m_flags.size());
  if (m_search == ParticleNeighbourSearch::AllPairs) {
    for (int32_t a = 0; a < n; ++a)
      if (Usable(static_cast<size_t>(a)))
        for (int32_t b = a + 1; b < n; ++b)
          if (Usable(static_cast<size_t>(b))) touch(a, b);
    return;
  }
  // The uniform grid: every usable particle keyed by its cell (row, then column), sorted. A particle's
  // neighbours lie in its own cell, the next one in its row and three in the row below it; each of those
  // runs is contiguous in the sorted keys. A cell is a diameter, or larger when the particles spread over
  // more than kCellBound diameters.
  double lowX = 0.0, lowY = 0.0, highX = 0.0, highY = 0.0;
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!Usable(k)) continue;
    const double x = m_position[k].x, y = m_position[k].y;
    lowX = any ? std::min(lowX, x) : x, highX = any ? std::max(highX, x) : x;
    lowY = any ? std::min(lowY, y) : y, highY = any ? std::max(highY, y) : y;
    any = true;
  }
  const double cell = std::max({static_cast<double>(diameter), (highX - lowX) / kCellBound, (highY - lowY) / kCellBound});
  m_cells.clear();
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!Usable(k)) continue;
    m_cells.emplace_back(CellKey(CellOf(m_position[k].x, lowX, cell), CellOf(m_position[k].y, lowY, cell)), i);
  }
  std::sort(m_cells.begin(), m_cells.end());
  const size_t m = m_cells.size();
  for (size_t s = 0; s < m && m_contacts.size() < most; ++s) {
    const int32_t a = m_cells[s].second;
    const int64_t cx = CellOf(m_position[static_cast<size_t>(a)].x, lowX, cell);
    const int64_t cy = CellOf(m_position[static_cast<size_t>(a)].y, lowY, cell);
    int examined = 0;
    for (size_t t = s + 1; t < m && m_cells[t].first <= CellKey(cx + 1, cy) && examined < kMaxCandidates; ++t, ++examined)
      touch(a, m_cells[t].second);
    const auto below = std::lower_bound(m_cells.begin() + static_cast<std::ptrdiff_t>(s), m_cells.end(),
                                        std::pair<int64_t, int32_t>(CellKey(cx - 1, cy + 1), INT32_MIN));
    examined = 0;
    for (auto it = below; it != m_cells.end() && it->first <= CellKey(cx + 1, cy + 1) && examined < kMaxCandidates;
         ++it, ++examined)
      touch(a, it->second);
  }
}

void CParticleSystem::SolvePairs(float dt) {
  const size_t n = m_flags.size();
  const float diameter = 2.0f * m_radius;
  // Crowding: the summed weights of each particle's neighbours; a lattice at rest spacing gives about 1.
  m_weights.assign(n, 0.0f);
  for (const ParticleContact& c : m_contacts) {
    m_weights[static_cast<size_t>(c.a)] += c.weight;
    m_weights[static_cast<size_t>(c.b)] += c.weight;
  }
  for (const ParticleContact& c : m_contacts) {
    const auto a = static_cast<size_t>(c.a), b = static_cast<size_t>(c.b);
    const uint32_t fa = m_flags[a], fb = m_flags[b];
    // Walls do not move: the other particle takes the whole change.
    const float ia = (fa & PARTICLE_WALL) != 0 ? 0.0f : 1.0f, ib = (fb & PARTICLE_WALL) != 0 ? 0.0f : 1.0f;
    if (ia + ib == 0.0f) continue;
    const float sa = ia / (ia + ib), sb = ib / (ia + ib);
    b2Vec2& va = m_velocity[a];
    b2Vec2& vb = m_velocity[b];
    const bool powder = ((fa | fb) & PARTICLE_POWDER) != 0;
    const bool solid = ((m_groupFlagsOf[a] | m_groupFlagsOf[b]) & (PARTICLE_GROUP_SOLID | PARTICLE_GROUP_RIGID)) != 0;
    if (!powder) {
      // Pressure pushes crowded particles apart.
      const float pressure = std::max(m_weights[a] - 1.0f, 0.0f) + std::max(m_weights[b] - 1.0f, 0.0f);
      const float push = dt * kPressure * diameter * pressure * c.weight;
      va -= (2.0f * sa * push) * c.normal;
      vb += (2.0f * sb * push) * c.normal;
    }
    if (((fa | fb) & PARTICLE_VISCOUS) != 0) {
      const b2Vec2 shared = (kViscosity * c.weight) * (vb - va);
      va += sa * shared;
      vb -= sb * shared;
    }
    if (((fa | fb) & PARTICLE_TENSILE) != 0) {
      const float pull = dt * kTension * diameter * c.weight * (1.0f - c.weight);
      va += (2.0f * sa * pull) * c.normal;
      vb -= (2.0f * sb * pull) * c.normal;
    }
    // No two particles come closer than the spacing: closing speed beyond what leaves it is taken away.
    const float spacing = ((powder || solid) ? kSolidSpacing : kFluidSpacing) * diameter;
    if (c.distance < spacing) {
      const float wanted = kRelaxation * (spacing - c.distance) / dt;
      const float apart = b2Dot(vb - va, c.normal);
      if (apart < wanted) {
        const float change = wanted - apart;
        va -= (sa * change) * c.normal;
        vb += (sb * change) * c.normal;
      }
    }
  }
}

void CParticleSystem::SolveSprings(float dt) {
  for (const ParticlePair& pair : m_pairs) {
    const auto a = static_cast<size_t>(pair.a), b = static_cast<size_t>(pair.b);
    const uint32_t flags = m_flags[a] | m_flags[b];
    if ((flags & (PARTICLE_SPRING | PARTICLE_ELASTIC)) == 0 || !Usable(a) || !Usable(b)) continue;
    const float ia = (m_flags[a] & PARTICLE_WALL) != 0 ? 0.0f : 1.0f, ib = (m_flags[b] & PARTICLE_WALL) != 0 ? 0.0f : 1.0f;
    if (ia + ib == 0.0f) continue;
    b2Vec2 d = m_position[b] - m_position[a];
    const float length = d.Normalize();
    if (length <= b2_epsilon) continue;
    const float stiffness = std::clamp(((flags & PARTICLE_ELASTIC) != 0 ? kElasticStiffness : kSpringStiffness) *
                                           m_strengthOf[a], 0.0f, 1.0f);
    // Moves the pair's closing speed towards the one that takes back part of the error within a step.
    const float wanted = -kRelaxation * (length - pair.restLength) / dt;
    const float change = stiffness * (wanted - b2Dot(m_velocity[b] - m_velocity[a], d));
    m_velocity[a] -= (ia / (ia + ib) * change) * d;
    m_velocity[b] += (ib / (ia + ib) * change) * d;
  }
}

// The rigid motion of particles first .. end - 1 (the usable ones, walls left out): centre, mean velocity and
// the angular velocity that carries their angular momentum about the centre. False when none is usable.
bool CParticleSystem::RigidMotion(int32_t first, int32_t end, b2Vec2& centre, b2Vec2& velocity, float& omega) const {
  centre.SetZero();
  velocity.SetZero();
  int32_t count = 0;
  for (int32_t i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    if (!Usable(k) || (m_flags[k] & PARTICLE_WALL) != 0) continue;
    centre += m_position[k];
    velocity += m_velocity[k];
    ++count;
  }
  if (count == 0) return false;
  centre *= 1.0f / static_cast<float>(count);
  velocity *= 1.0f / static_cast<float>(count);
  float inertia = 0.0f, momentum = 0.0f;
  for (int32_t i = first; i < end; ++i) {
    const auto k = static_cast<size_t>(i);
    if (!Usable(k) || (m_flags[k] & PARTICLE_WALL) != 0) continue;
    const b2Vec2 r = m_position[k] - centre;
    inertia += b2Dot(r, r);
    momentum += b2Cross(r, m_velocity[k] - velocity);
  }
  omega = inertia > 0.0f ? momentum / inertia : 0.0f;
  return true;
}

void CParticleSystem::DampDeformation() {
  for (const auto& group : m_groups) {
    const int32_t end = group->first + group->count;
    bool springy = false;
    for (int32_t i = group->first; i < end && !springy; ++i)
      springy = (m_flags[static_cast<size_t>(i)] & (PARTICLE_SPRING | PARTICLE_ELASTIC)) != 0;
    b2Vec2 centre, velocity;
    float omega = 0.0f;
    if (!springy || !RigidMotion(group->first, end, centre, velocity, omega)) continue;
    for (int32_t i = group->first; i < end; ++i) {
      const auto k = static_cast<size_t>(i);
      if (!Usable(k) || (m_flags[k] & (PARTICLE_SPRING | PARTICLE_ELASTIC)) == 0 || (m_flags[k] & PARTICLE_WALL) != 0)
        continue;
      const b2Vec2 rigid = velocity + b2Cross(omega, m_position[k] - centre);
      m_velocity[k] = rigid + (1.0f - kDeformationDamping) * (m_velocity[k] - rigid);
    }
  }
}

void CParticleSystem::SolveCollisions(b2World& world, float dt) {
  const float mass = ParticleMass();
  FixtureCollector collector;
  for (size_t i = 0; i < m_flags.size(); ++i) {
    if ((m_flags[i] & PARTICLE_WALL) != 0 || !Usable(i)) continue;
    const b2Vec2 p = m_position[i];
    // Every fixture the particle could reach in this step.
    const float reach = m_radius + m_velocity[i].Length() * dt + b2_linearSlop;
    if (!std::isfinite(reach)) continue;
    b2AABB box;
    box.lowerBound = p - b2Vec2(reach, reach);
    box.upperBound = p + b2Vec2(reach, reach);
    collector.found.clear();
    world.QueryAABB(&collector, box);
    for (b2Fixture* fixture : collector.found) {
      for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
        float distance = 0.0f;
        b2Vec2 normal;
        if (!ShapeDistance(fixture, child, p, distance, normal) || distance > reach) continue;
        // The particle may close on the surface only as far as leaves its radius clear at the step's end.
        b2Body* body = fixture->GetBody();
        const b2Vec2 surface = body->GetLinearVelocityFromWorldPoint(p);
        const float approach = b2Dot(m_velocity[i] - surface, normal);
        const float allowed = (distance < m_radius ? kRelaxation : 1.0f) * (m_radius - distance) / dt;
        if (approach >= allowed) continue;
        const float change = allowed - approach;
        m_velocity[i] += change * normal;
        if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-(mass * change) * normal, p, true);
      }
    }
  }
}

void CParticleSystem::SolveRigidAndMove(float dt) {
  const size_t n = m_flags.size();
  std::vector<uint8_t> moved(n, 0);
  // A rigid group moves as one body: its particles take the group's mean velocity and the rotation about its
  // centre that carries their angular momentum, and are placed by the exact turn of that step.
  for (const auto& group : m_groups) {
    if ((group->groupFlags & PARTICLE_GROUP_RIGID) == 0 || group->count <= 0) continue;
    b2Vec2 centre, velocity;
    float omega = 0.0f;
    if (!RigidMotion(group->first, group->first + group->count, centre, velocity, omega)) continue;
    const b2Rot turn(omega * dt);
    const b2Vec2 step = dt * velocity;
    for (int32_t i = group->first; i < group->first + group->count; ++i) {
      const auto k = static_cast<size_t>(i);
      if (!Usable(k) || (m_flags[k] & PARTICLE_WALL) != 0) continue;
      const b2Vec2 r = b2Mul(turn, m_position[k] - centre);
      m_velocity[k] = velocity + b2Cross(omega, r);
      m_position[k] = centre + step + r;
      moved[k] = 1;
    }
    group->position = centre + step + b2Mul(turn, group->position - centre);
    group->angle += omega * dt;
  }
  for (size_t i = 0; i < n; ++i)
    if (moved[i] == 0 && (m_flags[i] & PARTICLE_WALL) == 0 && Usable(i)) m_position[i] += dt * m_velocity[i];
}
