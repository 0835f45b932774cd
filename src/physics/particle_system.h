#pragma once
// The soft-body particles of a physics world: a structure-of-arrays store (flags, position and velocity in
// metres, colour bytes, user data = the script's category), groups as contiguous index ranges of it, the
// script's group slots and the system parameters. Deleting particles only marks them; they are removed, and
// the indices behind them compacted, by RemoveMarked at the next library step. Main thread only.
#include <box2d/b2_math.h>
#include <box2d/b2_shape.h>
#include <box2d/b2_world.h>

#include <cstdint>
#include <memory>
#include <vector>

// Particle flag bits, one table for the store, the drawing selection and the solver. Water is the absence
// of every other bit. Other bits are kept and exported but move nothing.
constexpr uint32_t PARTICLE_WATER = 0;
constexpr uint32_t PARTICLE_ZOMBIE = 2;     // removed at the next step
constexpr uint32_t PARTICLE_WALL = 4;       // never moves
constexpr uint32_t PARTICLE_SPRING = 8;     // soft pair springs to its group neighbours
constexpr uint32_t PARTICLE_ELASTIC = 16;   // stiff pair springs: the group keeps its shape
constexpr uint32_t PARTICLE_VISCOUS = 32;   // shares velocity with its neighbours
constexpr uint32_t PARTICLE_POWDER = 64;    // only repulsion, no pressure
constexpr uint32_t PARTICLE_TENSILE = 128;  // surface tension between its neighbours
// Group flag bits.
constexpr uint32_t PARTICLE_GROUP_SOLID = 1;  // its particles keep apart from each other
constexpr uint32_t PARTICLE_GROUP_RIGID = 2;  // moves as one rigid body

// A hard bound on the particles of one world, so that a script's shape or count never sizes an allocation
// unchecked (the maximum count of the system parameters may only lower it).
constexpr int32_t PARTICLE_HARD_LIMIT = 1 << 20;
// The most grid points one group's shape may be sampled at.
constexpr int64_t PARTICLE_GROUP_MAX_SAMPLES = int64_t{1} << 24;

// The pending group definition a script fills between begin and end. Lengths in metres, angles in radians.
struct b2ParticleGroupDef {
  uint32_t flags = 0;
  uint32_t groupFlags = 0;
  b2Vec2 position{0.0f, 0.0f};
  float angle = 0.0f;
  b2Vec2 linearVelocity{0.0f, 0.0f};
  float angularVelocity = 0.0f;
  uint32_t colour = 0;  // red in the low byte, alpha in the top byte
  float strength = 1.0f;
  std::unique_ptr<b2Shape> shape;  // in group coordinates (around the position, turned by the angle)
  bool destroyAutomatically = true;
  int32_t userData = 0;  // the category
};

// A group: the particles first .. first + count - 1, and its transform (where it was made, moved by the
// solver for rigid groups).
struct ParticleGroup {
  int32_t first = 0;
  int32_t count = 0;
  uint32_t groupFlags = 0;
  float strength = 1.0f;
  b2Vec2 position{0.0f, 0.0f};
  float angle = 0.0f;
  bool destroyAutomatically = true;
  int32_t userData = 0;
};

// A group's mass properties from its particles (each of mass density x (0.75 x diameter)^2): total mass,
// rotational inertia about the centre of mass, centre of mass, mean velocity, angular velocity (radians per
// second).
struct ParticleGroupStats {
  float mass = 0.0f;
  float inertia = 0.0f;
  b2Vec2 centre{0.0f, 0.0f};
  b2Vec2 velocity{0.0f, 0.0f};
  float omega = 0.0f;
};

// Two particles closer than a diameter in one solver step: the pair, their distance, the unit vector from a
// to b and the weight 1 - distance / diameter.
struct ParticleContact {
  int32_t a = 0;
  int32_t b = 0;
  float distance = 0.0f;
  b2Vec2 normal{0.0f, 0.0f};
  float weight = 0.0f;
};

// How the solver finds the particles near each other: the uniform grid, or every pair (a peer for
// measurements).
enum class ParticleNeighbourSearch { Grid, AllPairs };

// A spring between two particles of one group, with its length at creation (the solver's).
struct ParticlePair {
  int32_t a = 0;
  int32_t b = 0;
  float restLength = 0.0f;
};

class CParticleSystem {
 public:
  CParticleSystem() = default;
  CParticleSystem(const CParticleSystem&) = delete;
  CParticleSystem& operator=(const CParticleSystem&) = delete;

  int32_t Count() const { return static_cast<int32_t>(m_flags.size()); }
  // The most particles the world may hold now: the maximum count when set (above 0), else the hard limit.
  int32_t Capacity() const;
  // Mass of one particle: density x (0.75 x diameter)^2.
  float ParticleMass() const;
  // Distance between neighbouring particles of a new group: 0.75 x diameter.
  float Stride() const { return 1.5f * m_radius; }

  // A particle outside any group at the end of the store: its index, or -1 (nothing made) when the store is
  // full or the values are not finite.
  int32_t CreateParticle(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int32_t userData);
  // Marks a particle for removal; an index outside the store is ignored.
  void DestroyParticle(int32_t index);
  bool IsMarked(int32_t index) const { return m_remove[static_cast<size_t>(index)] != 0; }

  // A group made from the definition: particles on a grid of Stride() in the shape's coordinates, kept where
  // the shape holds them, placed by the definition's transform and given its velocity at that point. The
  // particles are appended as one range; without a shape the group is empty. Always a group.
  ParticleGroup* CreateGroup(const b2ParticleGroupDef& def);
  // Moves b's particles to follow a's, adds them to a (with b's group flags) and deletes b. Nothing when
  // either is null or both are one.
  void JoinGroups(ParticleGroup* a, ParticleGroup* b);
  // Marks every particle of the group.
  void DestroyParticlesInGroup(const ParticleGroup* group);
  // Marks every particle the shape, placed by the transform, holds; how many.
  int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);
  // Removes the marked particles and those flagged zombie, compacting indices with groups kept contiguous;
  // deletes the groups left empty that destroy automatically (their slots are emptied). Pair springs follow
  // their particles.
  void RemoveMarked();

  // One solver step of `dt` seconds after a library step of `world`: removal of marked and zombie particles,
  // gravity and damping, pair forces between neighbours, springs, collisions with the world's fixtures (with
  // their impulses on dynamic bodies), rigid groups, then the new positions. Wall particles never move;
  // particles with a non-finite position or velocity take no part.
  void Solve(b2World& world, float dt);
  // The neighbour pairs the last step found (the grid's cell is one diameter).
  const std::vector<ParticleContact>& Contacts() const { return m_contacts; }
  ParticleNeighbourSearch m_search = ParticleNeighbourSearch::Grid;

  // The group's statistics; zeros for an empty group.
  ParticleGroupStats Stats(const ParticleGroup& group) const;
  // The group of a particle, or null.
  const ParticleGroup* GroupOf(int32_t index) const;

  // Group slots: the script's group numbers. A new group takes the first empty slot; with none the table
  // grows to (count x 3 + 3) / 2 slots (1, 3, 6, 10, 16, 25, ...). The table never shrinks.
  int32_t GetFreeSlot();
  // The group in a slot, or null for a slot outside the table or empty.
  ParticleGroup* GroupInSlot(int32_t slot) const;
  // Puts the group in a slot of the table / empties a slot; a slot outside the table is ignored.
  void FillSlot(int32_t slot, ParticleGroup* group);
  void EmptySlot(int32_t slot);
  int32_t SlotCount() const { return static_cast<int32_t>(m_slots.size()); }
  // Empties the slot table (no table, 0 slots).
  void ClearSlots() { m_slots.clear(); }
  // Deletes every particle, group and slot.
  void Clear();

  // The system parameters (lengths in metres). A maximum count of 0 means no limit.
  int32_t m_maxCount = 0;
  float m_radius = 1.0f;
  float m_density = 1.0f;
  float m_damping = 1.0f;
  float m_gravityScale = 1.0f;

  // The store, one entry per particle.
  std::vector<uint32_t> m_flags;
  std::vector<b2Vec2> m_position;
  std::vector<b2Vec2> m_velocity;
  std::vector<uint32_t> m_colour;   // red in the low byte, alpha in the top byte
  std::vector<int32_t> m_userData;  // the category
  std::vector<uint8_t> m_remove;    // marked for removal at the next step
  // Groups in creation order; their ranges do not overlap.
  std::vector<std::unique_ptr<ParticleGroup>> m_groups;
  // Springs of spring and elastic particles, made with their group.
  std::vector<ParticlePair> m_pairs;

 private:
  // Rebuilds the store in the order given (order[new] = old index; indices left out go), moving the pair
  // springs with their particles and dropping those that lose one, and every group's range with it (from the
  // particles of its old range that stay). The new index of every old one (-1: gone).
  std::vector<int32_t> Reorder(const std::vector<int32_t>& order);
  void DeleteGroup(ParticleGroup* group);
  void Append(uint32_t flags, b2Vec2 position, b2Vec2 velocity, uint32_t colour, int32_t userData);
  // Springs between neighbours of a new group's lattice, (row, column) keys in creation order.
  void MakeSprings(int32_t first, int64_t cols, const std::vector<int64_t>& lattice);
  // The solver's passes.
  void FindContacts();
  void SolvePairs(float dt);
  void SolveSprings(float dt);
  void DampDeformation();
  void SolveCollisions(b2World& world, float dt);
  void SolveRigidAndMove(float dt);
  bool Usable(size_t i) const;
  bool RigidMotion(int32_t first, int32_t end, b2Vec2& centre, b2Vec2& velocity, float& omega) const;

  // Scratch of the solver, kept between steps.
  std::vector<ParticleContact> m_contacts;
  std::vector<std::pair<int64_t, int32_t>> m_cells;
  std::vector<float> m_weights;
  std::vector<uint32_t> m_groupFlagsOf;
  std::vector<float> m_strengthOf;

  std::vector<ParticleGroup*> m_slots;
};

// Packs colour bytes: the colour's red, green and blue (red in the low byte) and alpha x 255 truncated and
// clamped to 0 to 255 in the top byte (a non-number gives 0).
uint32_t ParticleColour(uint32_t colour, float alpha);
