/*
 * Runs a room's physics world: it makes and removes the bodies of instances, steps the physics
 * library each game step, and copies the results back to the instances. Each game step goes
 * through Update in this order: paths move non-dynamic bodies, PreProcess removes the bodies of
 * dead instances and saves positions, the sub-steps run, TransferPhysicalPositions writes
 * positions and angles to the instances, and then the contact records recorded during the steps
 * become collision events. Collision categories are 32 bit slots shared by objects, and their
 * masks are copied into the side data of each fixture. Check guards calls into the library that
 * could otherwise assert.
 */
#include "physics/physics_world.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "code/error.h"
#include "physics/physics_debug_render.h"
#include "physics/physics_fixture.h"
#include "physics/physics_joint.h"
#include "physics/physics_object.h"
#include "room/room.h"
#include "runner/collision/collision.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_type.h"
#include "runner/step/event_pass.h"
#include "runner/step/profile_node.h"

namespace {
// Degrees per radian with the sense flipped: bodies turn the other way from image_angle.
constexpr float kBodyToImageAngle = -57.295776f;
// Radians per degree, negated, so that converting with one constant and back with the other gives
// the original angle.
constexpr float kImageToBodyAngle = -0.017453292f;

// Every body made by CreateBody stores its instance pointer in the body's user data.
CInstance* InstanceOf(b2Body* body) { return reinterpret_cast<CInstance*>(body->GetUserData().pointer); }

// The wrapper of the body's instance when it wraps this body.
CPhysicsObject* WrapperOf(b2Body* body) {
  CInstance* inst = InstanceOf(body);
  // A body whose instance has no wrapper, or whose wrapper holds a different body, counts as
  // having no wrapper.
  return inst != nullptr && inst->m_pPhysicsObject != nullptr && inst->m_pPhysicsObject->m_pBody == body
             ? inst->m_pPhysicsObject
             : nullptr;
}

// A record cleared by InvalidateFixture has a null fixture, so it involves no instance.
bool Involves(const ContactRecord* record, CInstance* inst) {
  if (record == nullptr || inst == nullptr || record->m_pFixtureA == nullptr || record->m_pFixtureB == nullptr)
    return false;
  return InstanceOf(record->m_pFixtureA->GetBody()) == inst || InstanceOf(record->m_pFixtureB->GetBody()) == inst;
}

// How many entries of the collision-pair list name the object.
int PairCount(int object) {
  // A pair that names the object on both sides is counted once, because the two tests are joined
  // with "or".
  int count = 0;
  for (int i = 0; i < obj_col_numb; ++i)
    if (obj_col_pairs[i].first == object || obj_col_pairs[i].second == object) ++count;
  return count;
}

// The reporting hook of the debug mode.
void ReportFailedCheck(bool condition, const wchar_t* text) {
  if (condition) return;
  // The check text is followed by the trace message set with SetTraceMsg; snprintf cuts anything
  // past 1023 characters.
  char message[1024];
  std::snprintf(message, sizeof message, "%ls %s", text, CPhysicsWorld::ms_debugTraceMsg);
  Error_Show_Action(message, false);
}
}  // namespace

// NaN and infinities fail isfinite, and zero or negative scales fail the second test, so the world
// never divides by such a scale.
bool CPhysicsWorld::ValidScale(float scale) { return std::isfinite(scale) && scale > 0.0f; }

CPhysicsWorld::CPhysicsWorld(float scale, int updateSpeed)
    : m_pWorld(new b2World(b2Vec2(0.0f, 10.0f))), m_updateRate(updateSpeed), m_pixelToMetreScale(scale) {
  Init();
}

// The constructor it delegates to has already run Init, so only the iteration count and gravity
// are copied here.
CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld* other)
    : CPhysicsWorld(other->m_pixelToMetreScale, other->m_updateRate) {
  m_iterations = other->m_iterations;
  m_pWorld->SetGravity(other->m_pWorld->GetGravity());
}

void CPhysicsWorld::Init() {
  // Init can run again on a live world: the listener and the debug drawer are made only when
  // missing, so repeated calls don't make new ones.
  m_paused = false;
  m_pCurrentContact = nullptr;
  if (m_pContactListener == nullptr) m_pContactListener = new CRunnerContactListener(this);
  m_pWorld->SetContactListener(m_pContactListener);
  m_pWorld->SetContactFilter(&m_contactFilter);
  m_pWorld->SetDestructionListener(&m_destructionListener);
  if (m_pDebugRender == nullptr) m_pDebugRender = new CPhysicsDebugRender(this);
  m_pWorld->SetDebugDraw(m_pDebugRender);
  // Every slot gets object -1 (free) with a category and mask of 0.
  for (CollisionCategory& slot : m_categories) slot = CollisionCategory{};
  m_particles.ClearSlots();
}

CPhysicsWorld::~CPhysicsWorld() {
  m_particles.Clear();  // every group and particle first
  // The listener first, so that nothing destroyed below is recorded.
  m_pWorld->SetContactListener(nullptr);
  delete m_pContactListener;
  m_pContactListener = nullptr;
  // Every body's wrapper goes, whichever room is current (a persistent room's world may go from another
  // room): its instance must not keep a wrapper, or joint ids, of a freed body.
  for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr;) {
    b2Body* next = body->GetNext();
    if (CPhysicsObject* wrapper = WrapperOf(body)) {
      InstanceOf(body)->m_pPhysicsObject = nullptr;
      delete wrapper;  // its joints through the registry, then its body
    }
    body = next;
  }
  // This removes registered joints that the wrapper deletions above did not reach.
  DestroyJoints();
  // Bodies without a wrapper keep their fixtures until the library world goes: their side data goes now.
  for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) ReleaseFixtureData(f);
  delete m_pWorld;
  m_pWorld = nullptr;
  // The library world holds this drawer, so the drawer is deleted only after the world is gone.
  delete m_pDebugRender;
  m_pDebugRender = nullptr;
  // The contact records go with m_contacts.
}

void CPhysicsWorld::SetGravity(float x, float y) {
  if (!Check(std::isfinite(x) && std::isfinite(y), L"Gravity must be a finite vector")) return;
  m_pWorld->SetGravity(b2Vec2(x, y));
  // With zero gravity, sleeping bodies are left asleep because nothing would pull them.
  if (x == 0.0f && y == 0.0f) return;
  for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext())
    if (body->GetType() == b2_dynamicBody) body->SetAwake(true);  // also restarts its sleep time
}

int32_t CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY) {
  if (fixture->Kind() == PhysicsShapeKind::None) {
    const char* name = instance->m_pObject != nullptr ? instance->m_pObject->m_pName : "<undefined>";
    QJError("No fixture shape data present for %s\n", name);
    return -1;
  }
  // A shape the library would refuse has been reported by Finalise.
  if (!fixture->Finalise(instance) || fixture->Shape() == nullptr) return -1;
  // Creating a fixture inside a library step would trip a library assertion, so the check refuses
  // it instead.
  if (!Check(!m_pWorld->IsLocked(), L"Body or fixture created while the world steps")) return -1;
  b2FixtureDef def = fixture->m_def;
  // A bad density becomes 0, which makes the body static or kinematic instead of dynamic.
  if (!Check(std::isfinite(def.density) && def.density >= 0.0f, L"Fixture density must be a number of 0 or more"))
    def.density = 0.0f;
  const b2BodyType type = def.density > 0.0f ? b2_dynamicBody
                                             : (fixture->m_kinematic ? b2_kinematicBody : b2_staticBody);
  // A slot of -1 (no collision pair, or no free slot) gives the fixture a category and mask of 0.
  const int slot = BuildCollisionBits(instance->i_objectindex);
  auto* filter = new PhysicsFixtureFilter;
  filter->category = slot >= 0 ? static_cast<uint32_t>(m_categories[slot].category) : 0;
  filter->mask = slot >= 0 ? static_cast<uint32_t>(m_categories[slot].mask) : 0;
  filter->group = fixture->m_filter.group;
  def.shape = fixture->Shape();
  def.filter = b2Filter();  // our contact filter decides from the side data
  // The filter belongs to the fixture from now on and is freed by ReleaseFixtureData.
  def.userData.pointer = reinterpret_cast<uintptr_t>(filter);

  if (CPhysicsObject* existing = instance->m_pPhysicsObject) {
    // The body type is changed only while the body has no fixtures; a later fixture with a
    // different density keeps the body's current type.
    if (existing->m_pBody->GetFixtureList() == nullptr) existing->m_pBody->SetType(type);
    return existing->GetFixtureIndex(existing->m_pBody->CreateFixture(&def));
  }
  b2BodyDef body;
  body.type = type;
  // Example: an image_angle of 90 gives a body angle of about -1.5708 radians.
  body.angle = instance->i_imageangle * kImageToBodyAngle;
  b2Vec2 offset;
  ApplyVisualOffset(body.angle, b2Vec2(offsetX, offsetY), offset);
  // Example: an instance at (100, 50) with a zero offset and scale 0.1 gets a body at (10, 5)
  // metres.
  body.position.Set((instance->i_x - offset.x) * m_pixelToMetreScale, (instance->i_y - offset.y) * m_pixelToMetreScale);
  body.linearDamping = fixture->m_linearDamping;
  body.angularDamping = fixture->m_angularDamping;
  body.awake = fixture->m_awake;
  body.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  // The filter has not been given to any fixture yet, so it has to be deleted here.
  if (!Check(body.position.IsValid() && std::isfinite(body.angle), L"Body position and angle must be finite")) {
    delete filter;
    return -1;
  }
  // A bad damping value is replaced with 0 instead of rejecting the body.
  for (float* damping : {&body.linearDamping, &body.angularDamping})
    if (!Check(std::isfinite(*damping) && *damping >= 0.0f, L"Body damping must be a number of 0 or more"))
      *damping = 0.0f;
  auto* object = new CPhysicsObject(m_pWorld->CreateBody(&body));
  b2Fixture* made = object->m_pBody->CreateFixture(&def);
  object->m_offsetX = offsetX;
  object->m_offsetY = offsetY;
  // The previous position is in metres, the same as the values PreProcess saves each step.
  object->m_prevX = body.position.x;
  object->m_prevY = body.position.y;
  object->m_collisionCategory = slot;
  instance->m_pPhysicsObject = object;
  const int32_t index = object->GetFixtureIndex(made);
  // BuildCollisionBits may have added the new category to the masks of partner slots, so fixtures
  // already in the world need their filters brought up to date.
  UpdateInstantiatedShapesCollisionBits();
  return index;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) { delete object; }

void CPhysicsWorld::DestroyBodies() {
  if (Run_Room == nullptr) return;
  // Both active and deactivated instances are checked; an instance whose body belongs to another
  // world keeps its wrapper.
  for (CInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive}) {
    for (CInstance* inst = list->m_pFirst; inst != nullptr; inst = inst->m_pNext) {
      CPhysicsObject* wrapper = inst->m_pPhysicsObject;
      if (wrapper == nullptr || wrapper->m_pBody->GetWorld() != m_pWorld) continue;
      inst->m_pPhysicsObject = nullptr;
      delete wrapper;
    }
  }
}

void CPhysicsWorld::DestroyJoints() {
  for (b2Joint* joint = m_pWorld->GetJointList(); joint != nullptr;) {
    // The next joint is read first because destroying the current one takes it out of the list;
    // joints with no registry wrapper stay until the library world is deleted.
    b2Joint* next = joint->GetNext();
    if (CPhysicsJoint* wrapper = CPhysicsJointFactory::FindJoint(joint))
      CPhysicsJointFactory::DestroyJoint(this, static_cast<uint32_t>(wrapper->m_id));
    joint = next;
  }
}

bool CPhysicsWorld::DeleteJoint(int id) {
  // Ids of 0 or below are rejected without asking the registry.
  return id > 0 && CPhysicsJointFactory::DestroyJoint(this, static_cast<uint32_t>(id));
}

void CPhysicsWorld::Update(int stepsPerSecond, bool pathsPending) {
  ProfileNode node(6, 6);
  // A step rate of zero or less would divide by zero below, so nothing runs, not even the paths.
  if (stepsPerSecond <= 0) return;
  if (pathsPending) UpdatePaths();
  if (m_paused) return;
  PreProcess();
  // One game step simulates 1 / stepsPerSecond seconds: whole steps of 1 / update speed and a last fraction.
  const float seconds = 1.0f / static_cast<float>(m_updateRate);
  // Example: with an update speed of 60 and 40 game steps per second, c starts at 1.5, giving one
  // step of 1/60 s and then one of 0.5/60 s, 1/40 s in total. At 30 game steps per second there
  // are two full steps of 1/60 s.
  for (float c = static_cast<float>(m_updateRate) / static_cast<float>(stepsPerSecond); c > 0.0f; c -= 1.0f) {
    const float dt = c > 1.0f ? seconds : c * seconds;
    if (ms_stepObserver != nullptr) ms_stepObserver(dt);
    m_pWorld->Step(dt, m_iterations, m_iterations);
    SolveParticles(dt);
  }
  // Forces are cleared once, after all sub-steps, so a force applied during the game step acts on
  // every sub-step.
  m_pWorld->ClearForces();
  TransferPhysicalPositions();
  DispatchContactEvents();
}

void CPhysicsWorld::UpdatePaths() {
  CRoom* room = Run_Room;
  if (room == nullptr) return;
  // Only instances whose create counter is no higher than the value returned here get the
  // end-of-path event.
  const int64_t c = BeginEventPass();
  for (CInstance* inst = room->m_Active.m_pFirst; inst != nullptr;) {
    // The next instance is read before the event runs, so the walk does not depend on the list
    // after the event.
    CInstance* next = inst->m_pNext;
    if (inst->m_pPathAndTimeline != nullptr) {
      if (inst->Adapt_Path() && inst->m_CreateCounter <= c) Perform_Event(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
      CPhysicsObject* body = inst->m_pPhysicsObject;
      const b2Vec2 at(inst->i_x * m_pixelToMetreScale, inst->i_y * m_pixelToMetreScale);
      // Dynamic bodies are left to the solver; static and kinematic bodies are moved to follow the
      // instance's new path position in metres.
      if (body != nullptr && body->m_pBody->GetType() != b2_dynamicBody &&
          Check(at.IsValid(), L"Body position must be finite"))
        body->SetPosition(at.x, at.y);
    }
    inst = next;
  }
}

void CPhysicsWorld::PreProcess() {
  for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr;) {
    // The next body is read first because deleting a wrapper destroys its body.
    b2Body* next = body->GetNext();
    CInstance* inst = InstanceOf(body);
    CPhysicsObject* wrapper = WrapperOf(body);
    // A marked instance loses its body before the step, so a dead instance takes part in no
    // contacts.
    if (inst != nullptr && inst->IsMarked()) {
      if (wrapper != nullptr) {
        inst->m_pPhysicsObject = nullptr;
        delete wrapper;  // its joints through the registry, then its body
      }
    } else if (wrapper != nullptr) {
      wrapper->m_prevX = body->GetPosition().x;
      wrapper->m_prevY = body->GetPosition().y;
    }
    body = next;
  }
}

void CPhysicsWorld::ApplyVisualOffset(float angle, const b2Vec2& offset, b2Vec2& out) {
  if (offset.x == 0.0f && offset.y == 0.0f) {
    out = offset;
    return;
  }
  const float c = std::cos(angle), s = std::sin(angle);
  // This is the standard 2D rotation. Example: an angle of π/2 turns the offset (10, 0) into (0,
  // 10).
  out.Set(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
}

void CPhysicsWorld::TransferPhysicalPositions() {
  // Example: a scale of 0.1 gives 10 pixels per metre, so a body at (3, 4) metres puts its
  // instance at (30, 40) plus the rotated offset.
  const float inverse = 1.0f / m_pixelToMetreScale;
  for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext()) {
    CInstance* inst = InstanceOf(body);
    if (inst == nullptr) continue;
    const float angle = body->GetAngle();
    const CPhysicsObject* wrapper = WrapperOf(body);
    b2Vec2 offset(0.0f, 0.0f);
    if (wrapper != nullptr) ApplyVisualOffset(angle, b2Vec2(wrapper->m_offsetX, wrapper->m_offsetY), offset);
    inst->i_x = body->GetPosition().x * inverse + offset.x;
    inst->i_y = body->GetPosition().y * inverse + offset.y;
    // The body angle is converted back to degrees with the sign flipped; π/2 becomes an image
    // angle of -90.
    inst->SetImageAngle(angle * kBodyToImageAngle);
    inst->m_InstFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    // The instance moved outside its normal movement, so its bounding box and collision data are
    // marked out of date.
    CollisionMarkDirty(inst);
  }
}

int CPhysicsWorld::BuildCollisionBits(int object) {
  const int partners = PairCount(object);
  if (partners == 0) return -1;
  // The category is shared by the base ancestor, so a child and a parent with the same pairs use
  // one slot.
  const int base = FindBaseObjectForCollisions(object, partners);
  const int slot = AssignCollisionCategory(base);
  if (slot < 0) return -1;
  CollisionCategory& mine = m_categories[slot];
  for (int i = 0; i < obj_col_numb; ++i) {
    const ObjectCollisionPair& pair = obj_col_pairs[i];
    if (pair.first != object && pair.second != object) continue;
    const int partner = pair.first == object ? pair.second : pair.first;
    // Each slot whose object is a partner gets this category added to its mask, and this mask gets
    // that slot's category, so the two always touch in both directions.
    for (CollisionCategory& other : m_categories) {
      if (other.object != partner) continue;
      mine.mask |= other.category;
      other.mask |= mine.category;
    }
  }
  return slot;
}

int CPhysicsWorld::FindBaseObjectForCollisions(int object, int pairCount) {
  CObjectTW* current = g_ObjectHash.Find(object);
  int base = object;
  // Example: an object named by 2 pairs whose parent is also named by 2 pairs uses the parent; it
  // climbs no higher if the grandparent is named by 3.
  while (current != nullptr && current->m_pParent != nullptr && PairCount(current->m_pParent->m_ID) == pairCount) {
    current = current->m_pParent;
    base = current->m_ID;
  }
  return base;
}

int CPhysicsWorld::GetCollisionCategory(int object) const {
  for (int slot = 0; slot < PHYSICS_CATEGORY_SLOTS; ++slot)
    if (m_categories[slot].object == object) return slot;
  return -1;
}

int CPhysicsWorld::AssignCollisionCategory(int object) {
  const int found = GetCollisionCategory(object);
  if (found >= 0) return found;
  // Free slots have object -1, so searching for -1 finds the first free slot.
  const int slot = GetCollisionCategory(-1);
  if (slot < 0) {
    CObjectTW* named = g_ObjectHash.Find(object);
    char message[ERROR_MESSAGE_SIZE];
    std::snprintf(message, sizeof message,
                  "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                  "collision overheads where possible.",
                  named != nullptr && named->m_pName != nullptr ? named->m_pName : "<undefined>");
    Error_Show_Action(message, false);
    return -1;
  }
  // Example: slot 3 gets category bit 8 and an empty mask; BuildCollisionBits then fills in the
  // mask.
  m_categories[slot] = CollisionCategory{object, static_cast<uint64_t>(static_cast<uint32_t>(1u << slot)), 0};
  return slot;
}

void CPhysicsWorld::UpdateInstantiatedShapesCollisionBits() {
  for (b2Body* body = m_pWorld->GetBodyList(); body != nullptr; body = body->GetNext()) {
    const CPhysicsObject* wrapper = WrapperOf(body);
    if (wrapper == nullptr || wrapper->m_collisionCategory < 0) continue;
    const CollisionCategory& slot = m_categories[wrapper->m_collisionCategory];
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      PhysicsFixtureFilter* filter = FixtureFilter(f);
      if (filter == nullptr) continue;
      const auto category = static_cast<uint32_t>(slot.category), mask = static_cast<uint32_t>(slot.mask);
      // Fixtures whose bits have not changed are skipped, so Refilter runs only where something
      // changed.
      if (filter->category == category && filter->mask == mask) continue;
      filter->category = category;
      filter->mask = mask;
      f->Refilter();  // the library asks the filter again only for flagged contacts
    }
  }
}

void CPhysicsWorld::RegisterContactResult(b2Contact* contact) { m_contacts.Push(contact); }

// The fixture is cleared from every record so that dispatching never reads a fixture that has been
// removed.
void CPhysicsWorld::InvalidateFixture(const b2Fixture* fixture) { m_contacts.Invalidate(fixture); }

void CPhysicsWorld::DispatchContactEvents() {
  while (const ContactRecord* record = m_contacts.Pop()) {
    // Records whose fixture was cleared by InvalidateFixture are dropped without raising events.
    if (record->m_pFixtureA == nullptr || record->m_pFixtureB == nullptr) continue;
    CInstance* a = InstanceOf(record->m_pFixtureA->GetBody());
    CInstance* b = InstanceOf(record->m_pFixtureB->GetBody());
    // While the two events run, the contact queries below answer from this record; it is cleared
    // again afterwards.
    m_pCurrentContact = record;
    if (a != nullptr && b != nullptr && !a->IsMarked() && !b->IsMarked()) {
      // The object indices are read before either event runs, so B's event gets A's object index
      // as it was at dispatch.
      const int objectA = a->i_objectindex, objectB = b->i_objectindex;
      Perform_Event(a, b, EVENT_COLLISION, objectB);
      // B's event runs even when A's destroyed one of the two.
      Perform_Event(b, a, EVENT_COLLISION, objectA);
    }
    m_pCurrentContact = nullptr;
  }
}

const ContactRecord* CPhysicsWorld::GetValidCollisionData(CInstance* inst) const {
  return Involves(m_pCurrentContact, inst) ? m_pCurrentContact : nullptr;
}

int CPhysicsWorld::GetCurrentContactPointCount(CInstance* inst) const {
  const ContactRecord* record = GetValidCollisionData(inst);
  return record != nullptr ? record->PointCount() : 0;
}

bool CPhysicsWorld::GetCurrentContactPosition(CInstance* inst, int i, float& x, float& y) const {
  const ContactRecord* record = GetValidCollisionData(inst);
  int m = 0, p = 0;
  // FindPoint maps the overall point index i to a manifold m and a point p within it.
  if (record == nullptr || !record->FindPoint(i, &m, &p)) return false;
  // Contact points are in metres, so dividing by the scale gives room pixels.
  x = record->m_worldManifolds[m].points[p].x / m_pixelToMetreScale;
  y = record->m_worldManifolds[m].points[p].y / m_pixelToMetreScale;
  return true;
}

bool CPhysicsWorld::GetCurrentContactNormal(CInstance* inst, int i, float& x, float& y) const {
  const ContactRecord* record = GetValidCollisionData(inst);
  int m = 0, p = 0;
  if (record == nullptr || !record->FindPoint(i, &m, &p)) return false;
  // The normal is a unit direction and is returned without scaling.
  x = record->m_worldManifolds[m].normal.x;
  y = record->m_worldManifolds[m].normal.y;
  return true;
}

void CPhysicsWorld::ReleaseFixtureData(b2Fixture* fixture) {
  delete FixtureFilter(fixture);
  // The pointer is set to 0 so that the fixture no longer refers to the freed filter.
  fixture->GetUserData().pointer = 0;
}

bool CPhysicsWorld::Check(bool condition, const wchar_t* text) {
  // The hook is called only on failure; the return value lets the caller skip the library call.
  if (!condition && ms_assertHook != nullptr) ms_assertHook(condition, text);
  return condition;
}

bool CPhysicsWorld::CheckFinite(std::initializer_list<float> values, const wchar_t* text) {
  bool finite = true;
  // After the first non-finite value the && short-circuits, and the result stays false.
  for (float v : values) finite = finite && std::isfinite(v);
  return Check(finite, text);
}

void CPhysicsWorld::SetDebugMode(bool on) {
  ms_assertHook = on ? &ReportFailedCheck : nullptr;
  // The trace message is emptied whether the mode is turned on or off.
  ms_debugTraceMsg[0] = '\0';
}

void CPhysicsWorld::SetTraceMsg(const char* msg) {
  if (ms_assertHook == nullptr) return;
  // With a null message the trace message becomes empty; snprintf keeps at most 511 characters
  // plus the terminator.
  std::snprintf(ms_debugTraceMsg, sizeof ms_debugTraceMsg, "%s", msg != nullptr ? msg : "");
}

bool CPhysicsWorld::TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) const {
  if (a == nullptr || b == nullptr || a->m_pPhysicsObject == nullptr || b->m_pPhysicsObject == nullptr) return false;
  const b2Body* bodyA = a->m_pPhysicsObject->m_pBody;
  const b2Body* bodyB = b->m_pPhysicsObject->m_pBody;
  if (!Check(std::isfinite(x) && std::isfinite(y) && std::isfinite(angle), L"Overlap test values must be finite"))
    return false;
  // Only a's shapes are placed at the given transform; b's shapes keep the body's current
  // transform, and child 0 of each shape is tested.
  const b2Transform placed(b2Vec2(x, y), b2Rot(angle));
  for (const b2Fixture* fa = bodyA->GetFixtureList(); fa != nullptr; fa = fa->GetNext())
    for (const b2Fixture* fb = bodyB->GetFixtureList(); fb != nullptr; fb = fb->GetNext())
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, placed, bodyB->GetTransform())) return true;
  return false;
}
