#pragma once
// What the physics world keeps of collisions: the filter side data of every fixture (32-bit category and mask
// bits and the group index, which the library's 16-bit filter cannot hold), the contact filter that decides
// every pair from them, the contact records of one game step (one per fixture pair, up to 8 manifolds), and
// the library listeners that record contacts and report destroyed fixtures and joints.
#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>

class CPhysicsWorld;
class b2Contact;
class b2Fixture;

// Filter side data of a fixture, kept in its user data pointer and owned by the world.
struct PhysicsFixtureFilter {
  uint32_t category = 1;
  uint32_t mask = 0xFFFF;
  int16_t group = 0;
};

// The side data of a fixture, or null when it has none (a fixture not made by the runner).
PhysicsFixtureFilter* FixtureFilter(b2Fixture* fixture);
// Whether two filters let their fixtures touch: the same non-zero group touches exactly when it is positive;
// otherwise each mask must share a bit with the other's category.
bool FiltersTouch(const PhysicsFixtureFilter& a, const PhysicsFixtureFilter& b);

constexpr int CONTACT_MANIFOLDS = 8;
constexpr int CONTACT_STACK_GROWTH = 10;

// One fixture pair touching during a step: every manifold recorded for it, with the world normal and points
// (metres) computed when each was recorded.
struct ContactRecord {
  struct WorldManifold {
    b2Vec2 normal;
    b2Vec2 points[b2_maxManifoldPoints];
  };
  int32_t m_manifoldCount = 0;
  b2Fixture* m_pFixtureA = nullptr;  // null once the fixture was removed
  b2Fixture* m_pFixtureB = nullptr;
  b2Manifold m_manifolds[CONTACT_MANIFOLDS];
  WorldManifold m_worldManifolds[CONTACT_MANIFOLDS];

  // The sum of the point counts of its manifolds.
  int PointCount() const;
  // The manifold holding point `index` of the record (in manifold order) and the point's place in it, or
  // false when there is no such point.
  bool FindPoint(int index, int* manifold, int* point) const;
};

// The contact records of a step: a growing array (10 records at first, 10 more at a time) reused from step to
// step; it never shrinks. The fixture pairs of the records are also kept in a compact array of their own, so
// that the linear scan for a pair stays within a few cache lines.
class ContactsStack {
 public:
  ContactsStack();
  ~ContactsStack();
  ContactsStack(const ContactsStack&) = delete;
  ContactsStack& operator=(const ContactsStack&) = delete;

  // Appends the contact's manifold to the record of its fixture pair (either order), or starts a new record.
  // A ninth manifold for one pair is dropped with "WARNING: Too many manifolds in collision\n" on the debug
  // console; the result is then null.
  ContactRecord* Push(b2Contact* contact);
  // The last record, removed (its memory stays valid until the next Push), or null when empty.
  ContactRecord* Pop();
  // Clears the fixture from every record that refers to it, including the one last popped.
  void Invalidate(const b2Fixture* fixture);

  ContactRecord* m_pRecords;
  int32_t m_count = 0;
  int32_t m_capacity = CONTACT_STACK_GROWTH;

 private:
  struct Pair {
    const b2Fixture* a;
    const b2Fixture* b;
  };
  Pair* m_pPairs;  // the records' fixture pairs, index for index
  ContactRecord* m_pPopped = nullptr;
};

// Records contacts for the world: sensor contacts when they begin (they are never solved), every solved
// contact after each library step.
class CRunnerContactListener : public b2ContactListener {
 public:
  explicit CRunnerContactListener(CPhysicsWorld* world) : m_pWorld(world) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact*) override {}
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  CPhysicsWorld* m_pWorld;
};

// Decides every fixture pair from the fixtures' side data (the library's own filter rule for fixtures
// without it).
class CRunnerContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// The library destroys a body's joints and fixtures with the body: joints leave the registry, fixtures leave
// the contact records and give back their side data.
class CRunnerDestructionListener : public b2DestructionListener {
 public:
  explicit CRunnerDestructionListener(CPhysicsWorld* world) : m_pWorld(world) {}
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture* fixture) override;

  CPhysicsWorld* m_pWorld;
};
