#include "physics/physics_fixture.h"

#include "code/error.h"

Hash<CPhysicsFixture> CPhysicsFixtureFactory::ms_Fixtures(1024);

CPhysicsFixture::CPhysicsFixture(int32_t id) : m_id(id) {
  m_def.friction = 0.2f;
  m_def.restitution = 0.0f;
  m_def.density = 0.0f;
  m_def.isSensor = false;
  m_def.filter.categoryBits = 1;
  m_def.filter.maskBits = 0xFFFF;
  m_def.filter.groupIndex = 0;
}

void CPhysicsFixture::SetCircleShape(float radius) {
  m_kind = PhysicsShapeKind::Circle;
  m_pointCount = 0;
  m_circle = b2CircleShape();
  m_circle.m_radius = radius;
}

void CPhysicsFixture::SetPolygonShape() {
  m_kind = PhysicsShapeKind::Polygon;
  m_pointCount = 0;
  m_polygonReady = false;
}

bool CPhysicsFixture::AddShapePoint(float x, float y) {
  if (m_kind != PhysicsShapeKind::Polygon || m_pointCount >= b2_maxPolygonVertices) return false;
  m_points[m_pointCount++].Set(x, y);
  m_polygonReady = false;
  if (m_pointCount < 3) return true;
  // Every other point must lie on the inner side of every edge: convex and clockwise on the screen, where
  // y grows downwards.
  for (int i = 0; i < m_pointCount; ++i) {
    const b2Vec2 a = m_points[i], b = m_points[(i + 1) % m_pointCount];
    for (int j = 0; j < m_pointCount; ++j) {
      if (j == i || j == (i + 1) % m_pointCount) continue;
      const b2Vec2 e = b - a, d = m_points[j] - a;
      if (!(e.x * d.y - e.y * d.x > -0.00001f)) {
        QJError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
        return false;
      }
    }
  }
  return true;
}

bool CPhysicsFixture::Finalise() {
  if (m_kind != PhysicsShapeKind::Polygon) return m_kind != PhysicsShapeKind::None;
  m_polygonReady = m_pointCount >= 3;
  if (m_polygonReady) m_polygon.Set(m_points, m_pointCount);  // the library takes the convex hull
  return m_polygonReady;
}

const b2Shape* CPhysicsFixture::Shape() const {
  if (m_kind == PhysicsShapeKind::Circle) return &m_circle;
  if (m_kind == PhysicsShapeKind::Polygon && m_polygonReady) return &m_polygon;
  return nullptr;
}

CPhysicsFixture* CPhysicsFixtureFactory::CreateFixture() {
  auto* fixture = new CPhysicsFixture(++ms_LastFixtureID);
  ms_Fixtures.Insert(fixture->m_id, fixture);
  return fixture;
}

CPhysicsFixture* CPhysicsFixtureFactory::FindFixture(int32_t id) { return ms_Fixtures.Find(id); }

bool CPhysicsFixtureFactory::DestroyFixture(int32_t id) {
  CPhysicsFixture* fixture = ms_Fixtures.Find(id);
  if (fixture == nullptr) return false;
  ms_Fixtures.Delete(id);
  delete fixture;
  return true;
}
