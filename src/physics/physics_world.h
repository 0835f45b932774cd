#pragma once
// CPhysicsWorld: the physics world of a room: a library world with the room's pixel-to-metre scale and update
// speed, the bodies of its instances, the 32 collision categories that decide which objects touch, and the
// contacts of the current step that become collision events. It steps once per game step in place of the
// instance movement.
#include <box2d/b2_world.h>

#include <cstdint>
#include <initializer_list>

#include "physics/physics_contacts.h"

class CInstance;
class CPhysicsDebugRender;
class CPhysicsFixture;
class CPhysicsJoint;
class CPhysicsObject;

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

  // One game step at `stepsPerSecond` game steps per second: paths (`pathsPending`, even while paused), the
  // body sweep, the library sub-steps, positions back to instances, collision events.
  void Update(int stepsPerSecond, bool pathsPending);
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
};
