/*
 * Keeps the particles as parallel arrays indexed by particle (flags, position, velocity, colour,
 * user data, removal mark), with groups as contiguous index ranges owned by m_groups and script
 * handles mapped to groups through m_slots. Creation appends to every array at once. Destruction
 * only marks, and RemoveMarked later compacts the arrays through Reorder. Reorder is the single
 * place that remaps indices, so group ranges and spring pairs, which store indices, stay valid
 * after removals and joins.
 */
#include "physics/particle_system.h"

#include <algorithm>
#include <cmath>

namespace {
bool Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Keeps the colour's low 24 bits and puts alpha in the top byte: alpha 0.5 gives trunc(127.5) =
// 127 = 0x7F. Negative or NaN alpha gives 0, and 1 or more gives 255.
uint32_t ParticleColour(uint32_t colour, float alpha) {
  const float scaled = std::trunc(alpha * 255.0f);
  const uint32_t a = scaled >= 255.0f ? 255u : scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
  return (colour & 0xFFFFFFu) | (a << 24);
}

// A max count of zero or less means only the hard limit applies; 500 gives min(500,
// PARTICLE_HARD_LIMIT).
int32_t CParticleSystem::Capacity() const {
  return m_maxCount > 0 ? std::min(m_maxCount, PARTICLE_HARD_LIMIT) : PARTICLE_HARD_LIMIT;
}

// Each particle stands for one stride-by-stride square of material.
float CParticleSystem::ParticleMass() const {
  const float stride = Stride();
  return m_density * stride * stride;
}

// Every per-particle array grows together; all must keep the same length because Reorder and the
// solver index them in parallel.
void CParticleSystem::Append(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour,
                             int32_t userData) {
  m_flags.push_back(flags);
  m_position.push_back(position);
  m_velocity.push_back(velocity);
  m_colour.push_back(colour);
  m_userData.push_back(userData);
  m_remove.push_back(0);
}

// Returns the new last index, or -1 when full or given a non-finite value; the particle joins no
// group.
int32_t CParticleSystem::CreateParticle(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour,
                                        int32_t userData) {
  if (Count() >= Capacity() || !Finite(position) || !Finite(velocity)) return -1;
  Append(flags, position, velocity, colour, userData);
  return Count() - 1;
}

// Only marks the particle: indices stay valid until the next RemoveMarked. Out-of-range indices
// are ignored.
void CParticleSystem::DestroyParticle(int32_t index) {
  if (index >= 0 && index < Count()) m_remove[static_cast<size_t>(index)] = 1;
}

// The group's range starts at the current count, and every particle it makes is appended after it.
// The shape is sampled in its own frame and then moved by the definition's position and angle.
// Even an unusable definition still yields a stored group, with count 0.
ParticleGroup* CParticleSystem::CreateGroup(const b2ParticleGroupDef& def) {
  auto group = std::make_unique<ParticleGroup>();
  group->first = Count();
  group->groupFlags = def.groupFlags;
  group->strength = def.strength;
  group->position = def.position;
  group->angle = def.angle;
  group->destroyAutomatically = def.destroyAutomatically;
  group->userData = def.userData;
  const float stride = Stride();
  const b2Transform xf(def.position, b2Rot(def.angle));
  b2AABB box;
  bool usable = def.shape != nullptr && std::isfinite(stride) && stride > 0.0f && Finite(def.position) &&
                std::isfinite(def.angle) && Finite(def.linearVelocity) && std::isfinite(def.angularVelocity);
  if (usable) {
    b2Transform identity;
    identity.SetIdentity();
    def.shape->ComputeAABB(&box, identity, 0);
    usable = Finite(box.lowerBound) && Finite(box.upperBound);
  }
  // With stride 0.5 and a box x from -1.2 to 0.9: x0 = floor(-2.4) = -3, nx = floor(1.8) + 3 + 1 =
  // 5, giving points -1.5, -1, -0.5, 0 and 0.5.
  if (usable) {
    // The grid points of the shape's box, aligned to multiples of the stride; a box too large for the
    // sampling bound makes an empty group.
    const double x0 = std::floor(box.lowerBound.x / stride), y0 = std::floor(box.lowerBound.y / stride);
    const double nx = std::floor(box.upperBound.x / stride) - x0 + 1.0;
    const double ny = std::floor(box.upperBound.y / stride) - y0 + 1.0;
    if (nx * ny <= static_cast<double>(PARTICLE_GROUP_MAX_SAMPLES)) {
      const auto cols = static_cast<int64_t>(nx), rows = static_cast<int64_t>(ny);
      b2Transform identity;
      identity.SetIdentity();
      const bool springs = (def.flags & (PARTICLE_SPRING | PARTICLE_ELASTIC)) != 0;
      std::vector<int64_t> lattice;
      for (int64_t j = 0; j < rows; ++j) {
        // Once capacity is reached no more particles are added, and the group keeps the points
        // sampled so far.
        for (int64_t i = 0; i < cols && Count() < Capacity(); ++i) {
          const b2Vec2 local(static_cast<float>((x0 + static_cast<double>(i)) * stride),
                             static_cast<float>((y0 + static_cast<double>(j)) * stride));
          if (!def.shape->TestPoint(identity, local)) continue;
          const b2Vec2 p = b2Mul(xf, local);
          const b2Vec2 v = def.linearVelocity + b2Cross(def.angularVelocity, p - def.position);
          Append(def.flags, p, v, def.colour, def.userData);
          // Keys are pushed in row-major order, so they rise with the particle indices, as
          // MakeSprings requires.
          if (springs) lattice.push_back(j * cols + i);
        }
      }
      if (springs) MakeSprings(group->first, cols, lattice);
    }
  }
  group->count = Count() - group->first;
  m_groups.push_back(std::move(group));
  return m_groups.back().get();
}

// order lists the old indices to keep, in their new order, and must hold distinct, in-range
// indices. The returned map gives each old index its new one, or -1 when dropped, and every array
// shrinks to order's size.
std::vector<int32_t> CParticleSystem::Reorder(const std::vector<int32_t>& order) {
  const size_t n = order.size();
  std::vector<int32_t> newIndex(m_flags.size(), -1);
  for (size_t i = 0; i < n; ++i) newIndex[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
  auto apply = [&](auto& array) {
    std::remove_reference_t<decltype(array)> moved(n);
    for (size_t i = 0; i < n; ++i) moved[i] = array[static_cast<size_t>(order[i])];
    array.swap(moved);
  };
  apply(m_flags);
  apply(m_position);
  apply(m_velocity);
  apply(m_colour);
  apply(m_userData);
  apply(m_remove);
  // A group's particles stay together and in order, so its first particle that stays gives its new start;
  // a group left with none starts where the particles after it now start.
  for (const auto& group : m_groups) {
    int32_t first = -1, count = 0;
    for (int32_t i = group->first; i < group->first + group->count; ++i) {
      const int32_t to = newIndex[static_cast<size_t>(i)];
      if (to < 0) continue;
      if (first < 0) first = to;
      ++count;
    }
    if (first < 0) {
      first = static_cast<int32_t>(n);
      for (size_t i = static_cast<size_t>(group->first) + static_cast<size_t>(group->count); i < newIndex.size(); ++i)
        if (newIndex[i] >= 0) {
          first = newIndex[i];
          break;
        }
    }
    group->first = first;
    group->count = count;
  }
  // Spring pairs are compacted in place in their old order; a pair loses its place when either end
  // is dropped.
  size_t kept = 0;
  for (const ParticlePair& pair : m_pairs) {
    const int32_t a = newIndex[static_cast<size_t>(pair.a)], b = newIndex[static_cast<size_t>(pair.b)];
    if (a < 0 || b < 0) continue;
    m_pairs[kept++] = ParticlePair{a, b, pair.restLength};
  }
  m_pairs.resize(kept);
  return newIndex;
}

void CParticleSystem::MakeSprings(int32_t first, int64_t cols, const std::vector<int64_t>& lattice) {
  // The lattice keys (row x cols + column) rise with the particle indices, so a neighbour is found by a
  // binary search. Each particle links to its right neighbour and the three below it: the diagonals hold
  // the shape too.
  const auto find = [&](int64_t key) -> int32_t {
    const auto it = std::lower_bound(lattice.begin(), lattice.end(), key);
    return it != lattice.end() && *it == key ? static_cast<int32_t>(it - lattice.begin()) : -1;
  };
  for (size_t k = 0; k < lattice.size(); ++k) {
    // The column tests stop links from wrapping round a row: with cols 4, key 3 has no right or
    // down-right neighbour, and its down-left neighbour is key 6.
    const int64_t key = lattice[k], column = key % cols;
    const int64_t next[4] = {column + 1 < cols ? key + 1 : -1, column > 0 ? key + cols - 1 : -1, key + cols,
                             column + 1 < cols ? key + cols + 1 : -1};
    for (int64_t other : next) {
      const int32_t found = other >= 0 ? find(other) : -1;
      if (found < 0) continue;
      const int32_t a = first + static_cast<int32_t>(k), b = first + found;
      // Rest lengths come from the sampled positions, so the lattice as created is the spring's
      // rest shape.
      const float rest = (m_position[static_cast<size_t>(b)] - m_position[static_cast<size_t>(a)]).Length();
      m_pairs.push_back(ParticlePair{a, b, rest});
    }
  }
}

// Example: a = [5,8), b = [0,2), 9 particles. The order is 2..7, 0, 1, 8, so a becomes [3,8),
// holding old 5, 6, 7, 0 and 1. Groups lying between b and a are shifted by Reorder.
void CParticleSystem::JoinGroups(ParticleGroup* a, ParticleGroup* b) {
  if (a == nullptr || b == nullptr || a == b) return;
  // Every particle keeps its order, except b's range, which moves to follow a's.
  const int32_t aEnd = a->first + a->count, bEnd = b->first + b->count;
  std::vector<int32_t> order;
  order.reserve(m_flags.size());
  for (int32_t i = 0; i < aEnd; ++i)
    if (i < b->first || i >= bEnd) order.push_back(i);
  for (int32_t i = b->first; i < bEnd; ++i) order.push_back(i);
  for (int32_t i = aEnd; i < Count(); ++i)
    if (i < b->first || i >= bEnd) order.push_back(i);
  // Saved because Reorder rewrites the first and count of a and b.
  const int32_t aFirst = a->first, aCount = a->count, bFirst = b->first, bCount = b->count;
  const std::vector<int32_t> newIndex = Reorder(order);
  a->first = aCount > 0 ? newIndex[static_cast<size_t>(aFirst)]
                        : bCount > 0 ? newIndex[static_cast<size_t>(bFirst)] : a->first;
  a->count = aCount + bCount;
  a->groupFlags |= b->groupFlags;
  b->count = 0;
  // This destroys b, so the caller's pointer to it dangles afterwards, and any slot naming b is
  // emptied.
  DeleteGroup(b);
}

void CParticleSystem::DestroyParticlesInGroup(const ParticleGroup* group) {
  if (group == nullptr) return;
  for (int32_t i = group->first; i < group->first + group->count; ++i) m_remove[static_cast<size_t>(i)] = 1;
}

// Counts every finite particle inside the shape, including any already marked, and skips
// non-finite positions.
int32_t CParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf) {
  int32_t marked = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!Finite(m_position[static_cast<size_t>(i)]) || !shape.TestPoint(xf, m_position[static_cast<size_t>(i)]))
      continue;
    m_remove[static_cast<size_t>(i)] = 1;
    ++marked;
  }
  return marked;
}

// Zombie-flagged particles go along with marked ones, and the rest keep their order. Afterwards,
// groups left empty are deleted only when destroyAutomatically is set; other empty groups remain.
// The index advances only when nothing is erased, because erasing shifts the later groups down.
void CParticleSystem::RemoveMarked() {
  bool any = false;
  for (size_t i = 0; i < m_flags.size() && !any; ++i) any = m_remove[i] != 0 || (m_flags[i] & PARTICLE_ZOMBIE) != 0;
  if (any) {
    std::vector<int32_t> order;
    order.reserve(m_flags.size());
    for (int32_t i = 0; i < Count(); ++i)
      if (m_remove[static_cast<size_t>(i)] == 0 && (m_flags[static_cast<size_t>(i)] & PARTICLE_ZOMBIE) == 0)
        order.push_back(i);
    Reorder(order);
  }
  for (size_t i = 0; i < m_groups.size();) {
    ParticleGroup* group = m_groups[i].get();
    if (group->count == 0 && group->destroyAutomatically) {
      DeleteGroup(group);
    } else {
      ++i;
    }
  }
}

// Slots are cleared before the group object is destroyed, so no handle keeps a pointer to it. The
// group's particles remain, belonging to no group.
void CParticleSystem::DeleteGroup(ParticleGroup* group) {
  for (ParticleGroup*& slot : m_slots)
    if (slot == group) slot = nullptr;
  for (auto it = m_groups.begin(); it != m_groups.end(); ++it)
    if (it->get() == group) {
      m_groups.erase(it);
      return;
    }
}

// Example with particle mass 1: (0,0) moving (0,-1) and (2,0) moving (0,1) give centre (1,0),
// velocity 0, inertia 2, angular momentum 2 and omega 1. Unlike RigidMotion, this counts walls and
// non-finite particles too. An empty group returns default stats.
ParticleGroupStats CParticleSystem::Stats(const ParticleGroup& group) const {
  ParticleGroupStats s;
  if (group.count <= 0) return s;
  const float m = ParticleMass();
  b2Vec2 sumP(0.0f, 0.0f), sumV(0.0f, 0.0f);
  for (int32_t i = group.first; i < group.first + group.count; ++i) {
    sumP += m_position[static_cast<size_t>(i)];
    sumV += m_velocity[static_cast<size_t>(i)];
  }
  const float inverseCount = 1.0f / static_cast<float>(group.count);
  s.mass = m * static_cast<float>(group.count);
  s.centre = inverseCount * sumP;
  s.velocity = inverseCount * sumV;
  float angular = 0.0f;
  for (int32_t i = group.first; i < group.first + group.count; ++i) {
    const b2Vec2 r = m_position[static_cast<size_t>(i)] - s.centre;
    s.inertia += m * b2Dot(r, r);
    angular += m * b2Cross(r, m_velocity[static_cast<size_t>(i)] - s.velocity);
  }
  s.omega = s.inertia > 0.0f ? angular / s.inertia : 0.0f;
  return s;
}

// Linear search returning the first group whose range holds the index; null for particles in no
// group.
const ParticleGroup* CParticleSystem::GroupOf(int32_t index) const {
  for (const auto& group : m_groups)
    if (index >= group->first && index < group->first + group->count) return group.get();
  return nullptr;
}

// Growth runs 0, 1, 3, 6, 10, and the first new slot is returned. The slot stays empty until
// FillSlot, so two calls without a fill in between return the same slot.
int32_t CParticleSystem::GetFreeSlot() {
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i] == nullptr) return static_cast<int32_t>(i);
  const size_t count = m_slots.size();
  m_slots.resize((count * 3 + 3) / 2, nullptr);
  return static_cast<int32_t>(count);
}

ParticleGroup* CParticleSystem::GroupInSlot(int32_t slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < m_slots.size() ? m_slots[static_cast<size_t>(slot)] : nullptr;
}

void CParticleSystem::FillSlot(int32_t slot, ParticleGroup* group) {
  if (slot >= 0 && static_cast<size_t>(slot) < m_slots.size()) m_slots[static_cast<size_t>(slot)] = group;
}

void CParticleSystem::EmptySlot(int32_t slot) {
  if (slot >= 0 && static_cast<size_t>(slot) < m_slots.size()) m_slots[static_cast<size_t>(slot)] = nullptr;
}

// Destroys every group, so outside pointers to groups dangle afterwards. Settings such as the max
// count, radius and density are left unchanged.
void CParticleSystem::Clear() {
  m_slots.clear();
  m_groups.clear();
  m_pairs.clear();
  for (auto* v : {&m_flags, &m_colour}) v->clear();
  m_position.clear();
  m_velocity.clear();
  m_userData.clear();
  m_remove.clear();
}
