#pragma once
// CPhysicsWorld: the physics world of a room: a library world with the room's pixel-to-metre scale and update
// speed, the bodies of its instances, the 32 collision categories that decide which objects touch, and the
// contacts of the current step that become collision events. It steps once per game step in place of the
// instance movement.
#include <box2d/b2_world.h>

#include <cstdint>
#include <initializer_list>

#include "physics/particle_system.h"
#include "physics/physics_contacts.h"

class CInstance;
class CPhysicsDebugRender;
class CPhysicsFixture;
class CPhysicsJoint;
class CPhysicsObject;
class CSprite;
class IBuffer;

constexpr int PHYSICS_CATEGORY_SLOTS = 32;
constexpr int PHYSICS_TRACE_MSG_SIZE = 512;

// A collision category: the object index using it (-1 free), its bit and the bits of the categories it
// touches. Only the low 32 bits are used.
struct CollisionCategory {
  int32_t object = -1;
  uint64_t category = 0;
  uint64_t mask = 0;
};

class CPhysicsWorld {
 public:
  // An empty world with gravity (0, 10) and 10 iterations; `scale` metres per room pixel (a finite number
  // above 0: see ValidScale), `updateSpeed` library steps per second of simulated time.
  CPhysicsWorld(float scale, int updateSpeed);
  // The copy made with a room copy: the other's scale, update speed, iterations and gravity; no bodies.
  explicit CPhysicsWorld(const CPhysicsWorld* other);
  // Deletes the contact listener, the body wrappers of its bodies (their registered joints first) whatever
  // room is current, the remaining registered joints, then the library world and the contact records.
  ~CPhysicsWorld();
  CPhysicsWorld(const CPhysicsWorld&) = delete;
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  // A scale the world can divide by: finite and above 0.
  static bool ValidScale(float scale);

  // Clears the paused flag and the current contact record, installs the listeners and the contact filter,
  // frees every category slot.
  void Init();

  // Sets the gravity (unscaled); a non-zero gravity wakes every dynamic body.
  void SetGravity(float x, float y);
  // Binds the fixture to the instance: the first binding makes the instance's body (dynamic with a density
  // above 0, else kinematic or static), placed at the instance position less the offset (room pixels,
  // rotated by the body angle) and turned by minus image_angle; later bindings add fixtures to that body.
  // Every fixture gets the category of the instance's object (BuildCollisionBits); a new body then brings
  // every fixture of the world up to the current masks. The fixture index on the body, or -1 with the fatal
  // error "No fixture shape data present for %s\n" (the object's name) when the fixture has no shape.
  int32_t CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
  // Deletes the wrapper: its registered joints, then its body.
  void DestroyBody(CPhysicsObject* object);
  // Deletes the wrapper of every instance of the current room whose body belongs to this world.
  void DestroyBodies();
  // Joints between two bodies of this world, made through the joint registry; each wakes both bodies and
  // returns the new id, or -1 (nothing made) for values the library would refuse. Positions in room pixels,
  // angles in radians unless named degrees; `collide` lets the two bodies still touch.
  int CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2, float y2, bool collide);
  int CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float x1, float y1, float x2, float y2, float maxLength,
                      bool collide);
  int CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower, float upper,
                          bool limit, float maxMotorTorque, float motorSpeed, bool motor, bool collide);
  int CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                           float lower, float upper, bool limit, float maxMotorForce, float motorSpeed, bool motor,
                           bool collide);
  // Local offsets (lx, ly) are in metres, unscaled.
  int CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gx1, float gy1, float gx2, float gy2, float lx1,
                        float ly1, float lx2, float ly2, float ratio, bool collide);
  int CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY, bool motor,
                       float maxMotorTorque, float motorSpeed, float frequency, float damping, bool collide);
  // `degrees` is an image angle: the reference angle becomes its body angle.
  int CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float degrees, float frequency,
                      float damping, bool collide);
  int CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce, float maxTorque,
                          bool collide);
  // Both joints must be revolute or prismatic.
  int CreateGearJoint(CPhysicsJoint* joint1, CPhysicsJoint* joint2, float ratio);
  // Whether a fixture of a's body placed at (x, y) metres turned by `angle` radians overlaps a fixture of b's
  // body where it is (the first child of each shape); false when either has no body or a's has no fixture.
  bool TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) const;
  // Deletes every registered joint of the world / one joint by id, through the joint registry.
  void DestroyJoints();
  bool DeleteJoint(int id);

  // Soft-body particles (lengths in room pixels, converted with the scale; angles in degrees unless named).
  // Deletions mark particles, which go at the next library step.
  // A particle: its index, or -1 when none could be made. Colours have red in the low byte; the alpha byte is
  // alpha x 255 clamped to 0 to 255.
  int32_t CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                         int32_t category);
  void DeleteParticle(int32_t index);
  // Fills the pending group definition (the shape is kept): the angle is reversed like a body's, the angular
  // velocity (degrees per second) is not.
  void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx, float vy,
                          float angularVelocity, uint32_t colour, float alpha, float strength, int32_t category);
  // The pending shape: a circle of |radius| around the group position; a box of those half sizes (an exact 0
  // counts as 1); an empty polygon whose points AddPoint appends while it has fewer than 8.
  void ParticleGroupCircle(float radius);
  void ParticleGroupBox(float halfWidth, float halfHeight);
  void ParticleGroupPoly();
  void ParticleGroupAddPoint(float x, float y);
  // A group from the pending definition in the first free slot; the slot. A polygon gets its hull, or when
  // it has none (fewer than 3 points apart) a 2 x 2 metre box around the group position.
  int32_t EndParticleGroup();
  int32_t GetFreeParticleGroupSlot() { return m_particles.GetFreeSlot(); }
  ParticleGroup* GetParticleGroup(int32_t slot) const { return m_particles.GroupInSlot(slot); }
  // Joins the group of slot b into the group of slot a and empties slot b; nothing unless both hold groups.
  void JoinParticleGroups(int32_t a, int32_t b);
  // Marks the group's particles and empties the slot; an invalid or empty slot is ignored.
  void DeleteParticleGroup(int32_t slot);
  // Marks the particles inside a circle, an unrotated box, or the polygon of the first (at most 8) points
  // (x, y pairs; with no hull a 2 x 2 metre box around the room origin).
  void DeleteParticleCircleRegion(float x, float y, float radius);
  void DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight);
  void DeleteParticlePolyRegion(const float* points, int32_t count);
  // Flags of one particle (0 <= index < count) / of every particle of the category (every particle for 0).
  void SetParticleFlags(int32_t index, uint32_t flags);
  void SetParticleCategoryFlags(int32_t category, uint32_t flags);
  void SetParticleGroupFlags(int32_t slot, uint32_t flags);
  uint32_t GetParticleGroupFlags(int32_t slot) const;
  // Writes the records of particles first .. end - 1 into the buffer and seeks it back to where they start:
  // flag bits 1 flags (u32), 2 position (f32 x, y), 4 velocity (f32 x, y), 8 colour (u32), 16 category (s32).
  // Nothing unless 0 <= first < count and first <= end <= count.
  void GetParticleData(IBuffer* buffer, uint32_t flags, int32_t first, int32_t end) const;
  void GetParticleData(IBuffer* buffer, uint32_t flags) const;
  void GetParticleDataParticle(int32_t index, IBuffer* buffer, uint32_t flags) const;
  void GetParticleDataGroup(int32_t slot, IBuffer* buffer, uint32_t flags) const;
  // Group queries, 0 for an invalid or empty slot: pixels for positions and velocities, degrees for angles.
  int32_t GetParticleGroupCount(int32_t slot) const;
  float GetParticleGroupMass(int32_t slot) const;
  float GetParticleGroupInertia(int32_t slot) const;
  float GetParticleGroupCentreX(int32_t slot) const;
  float GetParticleGroupCentreY(int32_t slot) const;
  float GetParticleGroupVelocityX(int32_t slot) const;
  float GetParticleGroupVelocityY(int32_t slot) const;
  float GetParticleGroupOmega(int32_t slot) const;
  float GetParticleGroupX(int32_t slot) const;
  float GetParticleGroupY(int32_t slot) const;
  float GetParticleGroupAngle(int32_t slot) const;
  // Draws the selected particles (flags 0 or sharing a bit with typeFlags; category 0 or equal) with the
  // sprite's frame, in whole-particle batches; the ext form scales, turns (radians) and colours them.
  void DrawParticles(uint32_t typeFlags, int32_t category, CSprite* sprite, int32_t subimage) const;
  void DrawParticlesExt(uint32_t typeFlags, int32_t category, CSprite* sprite, int32_t subimage, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha) const;

  // One game step at `stepsPerSecond` game steps per second: paths (`pathsPending`, even while paused), the
  // body sweep, the library sub-steps, positions back to instances, collision events.
  void Update(int stepsPerSecond, bool pathsPending);
  // The particles' part of one library step of `dt` seconds: the particle solver.
  void SolveParticles(float dt);
  // Advances the instances that follow a path; a static or kinematic body follows its instance.
  void UpdatePaths();
  // The body sweep: instances marked dead lose their bodies; other bodies remember their position.
  void PreProcess();
  // Instances take their bodies' positions (plus the rotated visual offset) and angles.
  void TransferPhysicalPositions();
  // `out` is `offset` rotated by `angle` (radians); a zero offset is copied without the rotation.
  static void ApplyVisualOffset(float angle, const b2Vec2& offset, b2Vec2& out);

  // Collision categories. The slot of the object's category (made first when it has none) after the masks
  // took its partners in, or -1 when no collision pair names it or no slot is left.
  int BuildCollisionBits(int object);
  // The object whose category `object` uses: its ancestors while each is named by as many collision pairs.
  int FindBaseObjectForCollisions(int object, int pairCount);
  // The object's slot, a free slot given to it, or -1 (reported) when all 32 are taken.
  int AssignCollisionCategory(int object);
  int GetCollisionCategory(int object) const;
  // Brings every fixture of every body with a category up to that category's bits and mask.
  void UpdateInstantiatedShapesCollisionBits();
  const CollisionCategory& Category(int slot) const { return m_categories[slot]; }

  // Draws the world's debug data with the script flags of physics_world_draw_debug; the drawer's flags are 0
  // again afterwards.
  void DebugRender(unsigned flags);

  // Contacts: recorded by the listener during the library steps, dispatched after them.
  void RegisterContactResult(b2Contact* contact);
  // Clears the fixture from the contact records (before it is removed from its body).
  void InvalidateFixture(const b2Fixture* fixture);
  // Turns the records into collision events, newest first.
  void DispatchContactEvents();
  // The record being dispatched when one of its bodies carries the instance, else null.
  const ContactRecord* GetValidCollisionData(CInstance* inst) const;
  // Contact points of that record: their number, point i in pixels, the normal of point i's manifold; false
  // when there is no such record or point.
  int GetCurrentContactPointCount(CInstance* inst) const;
  bool GetCurrentContactPosition(CInstance* inst, int i, float& x, float& y) const;
  bool GetCurrentContactNormal(CInstance* inst, int i, float& x, float& y) const;

  // The side data a fixture made by the world carries, released when the fixture goes.
  static void ReleaseFixtureData(b2Fixture* fixture);

  // Checks of the library's preconditions. Every call into the library that could fail an assertion (which
  // ends the process) is checked first; a failed check skips the call and, with the debug mode on, is
  // reported as a non-fatal error "<check text> <trace message>".
  using AssertHook = void (*)(bool condition, const wchar_t* text);
  static bool Check(bool condition, const wchar_t* text);
  // Check that every value is a finite number.
  static bool CheckFinite(std::initializer_list<float> values, const wchar_t* text);
  // Debug mode ("-debug", the options file's Debug key): installs the reporting hook and empties the trace
  // message; off removes the hook.
  static void SetDebugMode(bool on);
  static bool DebugMode() { return ms_assertHook != nullptr; }
  // Copies at most 511 characters of `msg` into the trace message, only while the hook is installed.
  static void SetTraceMsg(const char* msg);
  static inline AssertHook ms_assertHook = nullptr;
  static inline char ms_debugTraceMsg[PHYSICS_TRACE_MSG_SIZE] = {};
  // Called with the length of every library step the runner makes (null: nothing); a seam for observing the
  // sub-steps.
  static inline void (*ms_stepObserver)(float seconds) = nullptr;

  ContactsStack m_contacts;
  const ContactRecord* m_pCurrentContact = nullptr;  // the record whose events are running, or null
  b2World* m_pWorld;                                 // owned
  CRunnerContactListener* m_pContactListener = nullptr;
  CPhysicsDebugRender* m_pDebugRender = nullptr;  // owned, installed in the library world
  CRunnerContactFilter m_contactFilter;
  CRunnerDestructionListener m_destructionListener{this};
  int m_updateRate = 60;  // library steps per second
  int m_iterations = 10;  // velocity and position iterations of every library step
  float m_pixelToMetreScale = 0.1f;  // metres per pixel
  bool m_paused = false;
  CollisionCategory m_categories[PHYSICS_CATEGORY_SLOTS];
  CParticleSystem m_particles;                 // the particles, their groups and group slots
  b2ParticleGroupDef m_particleGroupDef;       // the pending group definition
};
