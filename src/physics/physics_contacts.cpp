/*
 * Keeps the world's collision bookkeeping. Fixture side data decides which pairs touch, through
 * the contact filter. The contact listener hands each contact to the world, which stores it in a
 * ContactsStack as manifolds grouped by fixture pair. The destruction listener clears a dying
 * fixture from those records before its side data is released. Pop reads the records back, newest
 * first.
 */
#include "physics/physics_contacts.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "core/console.h"
#include "physics/physics_joint.h"
#include "physics/physics_world.h"

PhysicsFixtureFilter* FixtureFilter(b2Fixture* fixture) {
  return reinterpret_cast<PhysicsFixtureFilter*>(fixture->GetUserData().pointer);
}

// Example: two fixtures both in group -3 never touch, whatever their masks. Group 0 or unequal
// groups fall through to the bits, so category 2 with mask 1 against category 1 with mask 2
// touches.
bool FiltersTouch(const PhysicsFixtureFilter& a, const PhysicsFixtureFilter& b) {
  if (a.group == b.group && a.group != 0) return a.group > 0;
  return (a.mask & b.category) != 0 && (b.mask & a.category) != 0;
}

int ContactRecord::PointCount() const {
  int points = 0;
  for (int m = 0; m < m_manifoldCount; ++m) points += m_manifolds[m].pointCount;
  return points;
}

// Walks the manifolds, counting the points before each one. With point counts 2, 1, 2, index 3
// passes manifold 0 (2 > 3 fails) and manifold 1 (3 > 3 fails), and lands in manifold 2 as its
// point 0.
bool ContactRecord::FindPoint(int index, int* manifold, int* point) const {
  if (index < 0) return false;
  int before = 0;
  for (int m = 0; m < m_manifoldCount; ++m) {
    const int count = m_manifolds[m].pointCount;
    if (before + count > index) {
      *manifold = m;
      *point = index - before;
      return true;
    }
    before += count;
  }
  return false;
}

// Both arrays start at CONTACT_STACK_GROWTH entries, which matches the initial m_capacity.
ContactsStack::ContactsStack()
    : m_pRecords(new ContactRecord[CONTACT_STACK_GROWTH]), m_pPairs(new Pair[CONTACT_STACK_GROWTH]) {}

ContactsStack::~ContactsStack() {
  delete[] m_pRecords;
  delete[] m_pPairs;
}

namespace {
// A copy of the first `count` items in an array `capacity` long, replacing the old one.
template <typename T>
void Grow(T*& items, int count, int capacity) {
  // Items beyond count are default-constructed, and capacity must be at least count.
  T* grown = new T[capacity];
  std::copy(items, items + count, grown);
  delete[] items;
  items = grown;
}
}  // namespace

ContactRecord* ContactsStack::Push(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  const b2Manifold* manifold = contact->GetManifold();
  // A sensor contact has no points: the world manifold then stays zero.
  b2WorldManifold world{};
  // The normal and points are fixed from the body transforms at this moment, so later motion in
  // the step leaves the record unchanged.
  world.Initialize(manifold, a->GetBody()->GetTransform(), a->GetShape()->m_radius, b->GetBody()->GetTransform(),
                   b->GetShape()->m_radius);
  ContactRecord* record = nullptr;
  // A linear search over the current records, where the pair matches in either fixture order.
  for (int i = 0; i < m_count; ++i) {
    const Pair& p = m_pPairs[i];
    if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) {
      record = &m_pRecords[i];
      break;
    }
  }
  // This is checked before any growth, so a rejected manifold leaves the stack unchanged.
  if (record != nullptr && record->m_manifoldCount >= CONTACT_MANIFOLDS) {
    dbg_csol->Output("WARNING: Too many manifolds in collision\n");
    return nullptr;
  }
  if (record == nullptr) {
    if (m_count == m_capacity) {
      m_capacity += CONTACT_STACK_GROWTH;
      Grow(m_pRecords, m_count, m_capacity);
      Grow(m_pPairs, m_count, m_capacity);
    }
    m_pPairs[m_count] = Pair{a, b};
    record = &m_pRecords[m_count++];
    // Slots are reused after Pop, so a new record's manifold count must be reset here.
    record->m_manifoldCount = 0;
    record->m_pFixtureA = a;
    record->m_pFixtureB = b;
  }
  const int m = record->m_manifoldCount++;
  record->m_manifolds[m] = *manifold;
  record->m_worldManifolds[m].normal = world.normal;
  for (int p = 0; p < b2_maxManifoldPoints; ++p) record->m_worldManifolds[m].points[p] = world.points[p];
  return record;
}

ContactRecord* ContactsStack::Pop() {
  m_pPopped = m_count > 0 ? &m_pRecords[--m_count] : nullptr;
  return m_pPopped;
}

void ContactsStack::Invalidate(const b2Fixture* fixture) {
  auto clear = [fixture](ContactRecord& r) {
    if (r.m_pFixtureA == fixture) r.m_pFixtureA = nullptr;
    if (r.m_pFixtureB == fixture) r.m_pFixtureB = nullptr;
  };
  for (int i = 0; i < m_count; ++i) {
    clear(m_pRecords[i]);
    // The pair entry is nulled too, so Push cannot match a later fixture at this address against
    // the stale record.
    if (m_pPairs[i].a == fixture) m_pPairs[i].a = nullptr;
    if (m_pPairs[i].b == fixture) m_pPairs[i].b = nullptr;
  }
  if (m_pPopped != nullptr) clear(*m_pPopped);
}

void CRunnerContactListener::BeginContact(b2Contact* contact) {
  // Only sensor contacts are recorded here, because the library never solves them and so never
  // calls PostSolve for them. Solid contacts arrive through PostSolve.
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) m_pWorld->RegisterContactResult(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
  m_pWorld->RegisterContactResult(contact);
}

bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const PhysicsFixtureFilter* fa = FixtureFilter(a);
  const PhysicsFixtureFilter* fb = FixtureFilter(b);
  if (fa == nullptr || fb == nullptr) return b2ContactFilter::ShouldCollide(a, b);
  return FiltersTouch(*fa, *fb);
}

void CRunnerDestructionListener::SayGoodbye(b2Joint* joint) { CPhysicsJointFactory::Forget(joint); }

void CRunnerDestructionListener::SayGoodbye(b2Fixture* fixture) {
  m_pWorld->InvalidateFixture(fixture);
  CPhysicsWorld::ReleaseFixtureData(fixture);
}
