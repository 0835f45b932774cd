#pragma once
// CPhysicsFixture: a shape with its material, kept by id until it is bound to an instance's body (where the
// world copies it into a library fixture); CPhysicsFixtureFactory: the registry of definitions by id.
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/hash_table.h"
#include "physics/physics_contacts.h"

class CInstance;

enum class PhysicsShapeKind : uint8_t { None, Circle, Box, Edge, Polygon, Chain };

constexpr int PHYSICS_POLYGON_POINTS = 8;  // the polygon's and a new chain's first capacity

// Whether the library would accept a polygon of these points with margin: after welding points closer than
// half the linear slop, their hull must have an area above the library's epsilon (it ends the process on one
// without).
bool UsableHull(const b2Vec2* points, int count);

class CPhysicsFixture {
 public:
  explicit CPhysicsFixture(int32_t id);

  // The shape setters; each first releases the previous shape and point list (DeleteShape). Lengths in metres.
  // A circle of that radius / a box of those half sizes centred on the body origin (no point list).
  void SetCircleShape(float radius);
  void SetBoxShape(float halfWidth, float halfHeight);
  // The segment between the two points (a list of exactly those points).
  void SetEdgeShape(float x1, float y1, float x2, float y2);
  // An empty polygon (room for 8 points) / chain (room for 8, growing) whose points AddShapePoint appends.
  void SetPolygonShape();
  void SetChainShape(bool loop);
  void DeleteShape();

  // Appends a point (metres). A chain grows its list by half when full. A polygon refuses a ninth point; with 3
  // or more points it must stay convex and clockwise on the screen: otherwise the fatal error "ERROR: The
  // polygon shape for fixture %d is concave or ordered anti-clockwise" (the point stays) and false. Other
  // shapes refuse points.
  bool AddShapePoint(float x, float y);
  // The convexity test of AddShapePoint over the whole list.
  bool CheckPolygonIntegrity() const;
  // Sets the capacity of the point list (keeping the points that fit).
  void AllocVertices(int n);
  // Prepares the library shape for a binding to the instance: a fresh chain from the points, the polygon from
  // its points (fatal "Too few vertices in polygon shape fixture for %s" with 2 or fewer). A shape the library
  // would refuse gets its fallback (a polygon the 1 x 1 half-size box) or none, reported through the physics
  // checks. False when there is no shape to bind.
  bool Finalise(CInstance* instance);
  // The library shape to bind, or null without one.
  const b2Shape* Shape() const { return m_pShape.get(); }
  PhysicsShapeKind Kind() const { return m_kind; }

  float m_linearDamping = 0.0f;
  float m_angularDamping = 0.0f;
  bool m_awake = true;
  int32_t m_pointCount = 0;
  int32_t m_pointCapacity = 0;
  std::vector<b2Vec2> m_points;  // m_pointCapacity long; the first m_pointCount are the points
  bool m_kinematic = false;  // a body made with density 0 is kinematic instead of static
  bool m_loop = false;       // a closed chain
  int32_t m_id;
  // Material (friction 0.2, restitution 0, density 0, not a sensor); the shape pointer is set when bound. The
  // library's filter stays at its defaults: category, mask and group live in m_filter.
  b2FixtureDef m_def;
  PhysicsFixtureFilter m_filter;  // category 1, mask 0xFFFF, group 0; category and mask are set at binding

 private:
  PhysicsShapeKind m_kind = PhysicsShapeKind::None;
  std::unique_ptr<b2Shape> m_pShape;
};

class CPhysicsFixtureFactory {
 public:
  // A new definition with the next id (ids start at 1 and are never reused), entered in the registry.
  static CPhysicsFixture* CreateFixture();
  static CPhysicsFixture* FindFixture(int32_t id);
  // Removes and deletes the definition with its shape and points; false when there is no such id.
  static bool DestroyFixture(int32_t id);
  // Deletes every definition (ids still count on).
  static void Clear();

  static inline int32_t ms_LastFixtureID = 0;
  static Hash<CPhysicsFixture> ms_Fixtures;
};
