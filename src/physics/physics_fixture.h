#pragma once
// CPhysicsFixture: a shape with its material, kept by id until it is bound to an instance's body (where the
// world copies it into a library fixture); CPhysicsFixtureFactory: the registry of definitions by id.
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <cstdint>

#include "core/hash_table.h"

class CInstance;

enum class PhysicsShapeKind : uint8_t { None, Circle, Polygon };

class CPhysicsFixture {
 public:
  explicit CPhysicsFixture(int32_t id);

  // A circle of that radius (metres) centred on the body origin; drops the point list.
  void SetCircleShape(float radius);
  // An empty polygon whose vertices AddShapePoint appends.
  void SetPolygonShape();
  // Appends a polygon vertex (metres); false for other shapes and when the polygon already holds the
  // library's maximum of vertices. With 3 or more points the polygon must stay convex and clockwise on the
  // screen: otherwise the fatal error "ERROR: The polygon shape for fixture %d is concave or ordered
  // anti-clockwise" (the point stays) and false.
  bool AddShapePoint(float x, float y);
  // Builds the library shape from the point list before binding: a polygon needs 3 or more points (false
  // otherwise, leaving no shape); true for a circle, false without a shape.
  bool Finalise();
  // The library shape to bind, or null without one.
  const b2Shape* Shape() const;

  float m_linearDamping = 0.0f;
  float m_angularDamping = 0.0f;
  bool m_awake = true;
  bool m_kinematic = false;  // a body made with density 0 is kinematic instead of static
  int32_t m_id;
  int32_t m_pointCount = 0;
  b2Vec2 m_points[b2_maxPolygonVertices];
  // Material and filter; its shape pointer is set when the fixture is bound.
  b2FixtureDef m_def;

 private:
  PhysicsShapeKind m_kind = PhysicsShapeKind::None;
  bool m_polygonReady = false;
  b2CircleShape m_circle;
  b2PolygonShape m_polygon;
};

class CPhysicsFixtureFactory {
 public:
  // A new definition with the next id (ids start at 1 and are never reused), entered in the registry.
  static CPhysicsFixture* CreateFixture();
  static CPhysicsFixture* FindFixture(int32_t id);
  // Removes and deletes the definition; false when there is no such id.
  static bool DestroyFixture(int32_t id);

  static inline int32_t ms_LastFixtureID = 0;
  static Hash<CPhysicsFixture> ms_Fixtures;
};
