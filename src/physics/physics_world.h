#pragma once
// CPhysicsWorld: the physics world of a room (a library world with the room's pixel-to-metre scale and
// update rate), the bodies of its instances, and the collision being reported to scripts.
#include <box2d/b2_world.h>

#include <cstdint>

class CInstance;
class CPhysicsFixture;
class CPhysicsObject;
class b2Contact;

class CPhysicsWorld {
 public:
  // An empty world without gravity; `pixelToMetreScale` metres per room pixel, `updateRate` updates per
  // second.
  CPhysicsWorld(float pixelToMetreScale, int updateRate);
  // A world with the other's scale, rate and gravity, and no bodies.
  explicit CPhysicsWorld(const CPhysicsWorld* other);
  // Deletes the body wrappers of its instances (their instances lose them), then the bodies.
  ~CPhysicsWorld();
  CPhysicsWorld(const CPhysicsWorld&) = delete;
  CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

  void SetGravity(float x, float y);
  // Binds the fixture to the instance: the first binding makes the instance's body (dynamic with a density
  // above 0, else kinematic or static), placed at the instance position less the offset (room pixels,
  // rotated by the body angle) and turned by minus image_angle; later bindings add fixtures to that body.
  // The fixture index on the body, or -1 with the fatal error "No fixture shape data present for %s\n"
  // (the object's name) when the fixture has no shape.
  int32_t CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
  // Deletes the wrapper and its body.
  void DestroyBody(CPhysicsObject* object);

  // Contact points of the collision being reported, when the instance is one of its two bodies' instances
  // (a body's user data pointer is its instance); else 0.
  int GetCurrentContactPointCount(CInstance* inst) const;
  // Contact point i / the contact normal of that collision, in pixels; false when there is no such
  // collision or point.
  bool GetCurrentContactPosition(CInstance* inst, int i, float& x, float& y) const;
  bool GetCurrentContactNormal(CInstance* inst, int i, float& x, float& y) const;

  // Debug drawing of the physics worlds ("-debug", the options file's Debug key).
  static void SetDebugMode(bool on) { ms_debugDraw = on; }
  static inline bool ms_debugDraw = false;

  b2World m_world{b2Vec2(0.0f, 0.0f)};
  float m_pixelToMetreScale = 0.1f;  // metres per pixel
  int m_updateRate = 60;              // updates per second
  b2Contact* m_pCurrentContact = nullptr;  // the collision being reported, or null
};
