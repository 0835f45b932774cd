#pragma once
// CPhysicsWorld: the physics world of a room, with the collision being reported to scripts.
class CInstance;
class b2Contact;

class CPhysicsWorld {
 public:
  // Contact points of the collision being reported, when the instance is one of its two bodies' instances
  // (a body's user data pointer is its instance); else 0.
  int GetCurrentContactPointCount(CInstance* inst) const;
  // Contact point i / the contact normal of that collision, in pixels; false when there is no such
  // collision or point.
  bool GetCurrentContactPosition(CInstance* inst, int i, float& x, float& y) const;
  bool GetCurrentContactNormal(CInstance* inst, int i, float& x, float& y) const;

  // One step of the world at `speed` steps per second; `anyOnPath` tells whether an instance follows a path.
  // The world is not simulated yet: a step moves nothing.
  void Update(int speed, bool anyOnPath);

  // Debug drawing of the physics worlds ("-debug", the options file's Debug key).
  static void SetDebugMode(bool on) { ms_debugDraw = on; }
  static inline bool ms_debugDraw = false;

  float m_pixelToMetreScale = 0.1f;  // metres per pixel
  b2Contact* m_pCurrentContact = nullptr;  // the collision being reported, or null
};
