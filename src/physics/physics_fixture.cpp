/*
 * Builds and checks the shape definitions that scripts assemble before binding them to bodies. A
 * fixture keeps its kind, a point list and an owned library shape; each setter replaces all three,
 * AddShapePoint grows the list, and Finalise turns the list into the library shape just before a
 * binding. Finalise also rejects values the library would refuse by ending the process. HullArea
 * repeats the library's point welding and hull so that a polygon whose points collapse to no area
 * gets a fallback box. The factory keeps each definition in a static hash by id and owns it until
 * DestroyFixture or Clear deletes it.
 */
#include "physics/physics_fixture.h"

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>

#include "code/error.h"
#include "physics/physics_world.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"

Hash<CPhysicsFixture> CPhysicsFixtureFactory::ms_Fixtures(1024);

namespace {
// The default second value lets one call check either a single value or a pair.
bool Finite(float a, float b = 0.0f) { return std::isfinite(a) && std::isfinite(b); }

// Gives the text for error messages, falling back when the instance, its object or the name is
// null.
const char* ObjectName(CInstance* instance) {
  return instance != nullptr && instance->m_pObject != nullptr && instance->m_pObject->m_pName != nullptr
             ? instance->m_pObject->m_pName
             : "<undefined>";
}

// The area of the convex hull of the points after the library's welding of points closer than half the
// linear slop; 0 when fewer than 3 points stay off one line. The library refuses (ends the process on) a
// polygon whose hull this leaves without area.
float HullArea(const b2Vec2* points, int count) {
  // Points are welded greedily in input order: a point is kept only if it is not within half the
  // slop of a point already kept.
  std::vector<b2Vec2> welded;
  for (int i = 0; i < count; ++i) {
    if (!points[i].IsValid()) return 0.0f;
    const bool unique = std::none_of(welded.begin(), welded.end(), [&](const b2Vec2& w) {
      // Squared distances are compared with the square of half the slop, which avoids a square
      // root.
      return b2DistanceSquared(points[i], w) < 0.5f * b2_linearSlop * (0.5f * b2_linearSlop);
    });
    if (unique) welded.push_back(points[i]);
  }
  if (welded.size() < 3) return 0.0f;
  // Sorts by x and then by y, which the monotone chain needs so that it can sweep from left to
  // right.
  std::sort(welded.begin(), welded.end(), [](const b2Vec2& a, const b2Vec2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  // Monotone chain: lower and upper hulls without collinear points.
  std::vector<b2Vec2> hull(2 * welded.size());
  // k is the hull's current length; the lower hull is built first, then the upper hull is
  // appended.
  size_t k = 0;
  // The cross product is positive for a left turn o, a, b; a turn that is 0 or less pops the last
  // point, so collinear points are dropped.
  auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); };
  for (const b2Vec2& p : welded) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
    hull[k++] = p;
  }
  // The sweep runs from the second-to-last point back to the first. lower = k + 1 stops the pops
  // from reaching into the finished lower hull.
  for (size_t i = welded.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0.0f) --k;
    hull[k++] = welded[i];
  }
  // For the points (0,0), (1,0), (0,1), the hull is (0,0), (1,0), (0,1), (0,0), so k = 4.
  if (k < 4) return 0.0f;  // the first point closes the hull: fewer than 3 corners
  float area = 0.0f;
  // This is the shoelace sum over the closed hull. The hull runs counter-clockwise, so the sum is
  // positive; for the triangle above it is 1, giving an area of 0.5.
  for (size_t i = 0; i + 1 < k; ++i) area += b2Cross(hull[i], hull[i + 1]);
  return 0.5f * area;
}

}  // namespace

// The margin of 4 × b2_epsilon rejects hulls that are barely above zero area, not only those of
// exactly zero.
bool UsableHull(const b2Vec2* points, int count) { return HullArea(points, count) > 4.0f * b2_epsilon; }

CPhysicsFixture::CPhysicsFixture(int32_t id) : m_id(id) {
  m_def.friction = 0.2f;
  m_def.restitution = 0.0f;
  m_def.density = 0.0f;
  m_def.isSensor = false;
}

// m_loop is not reset here; SetChainShape sets it again.
void CPhysicsFixture::DeleteShape() {
  m_pShape.reset();
  m_kind = PhysicsShapeKind::None;
  m_points.clear();
  m_pointCount = m_pointCapacity = 0;
}

void CPhysicsFixture::SetCircleShape(float radius) {
  DeleteShape();
  auto circle = std::make_unique<b2CircleShape>();
  circle->m_radius = radius;
  m_pShape = std::move(circle);
  m_kind = PhysicsShapeKind::Circle;
}

void CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
  DeleteShape();
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(halfWidth, halfHeight);
  m_pShape = std::move(box);
  m_kind = PhysicsShapeKind::Box;
}

void CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  DeleteShape();
  // The edge keeps its two points in the list so that Finalise can check them.
  AllocVertices(2);
  m_points[0].Set(x1, y1);
  m_points[1].Set(x2, y2);
  m_pointCount = 2;
  auto edge = std::make_unique<b2EdgeShape>();
  // The library edge gets its own copy of the points, made here and not at Finalise.
  edge->SetTwoSided(m_points[0], m_points[1]);
  m_pShape = std::move(edge);
  m_kind = PhysicsShapeKind::Edge;
}

// The library polygon stays empty until Finalise fills it from the points.
void CPhysicsFixture::SetPolygonShape() {
  DeleteShape();
  AllocVertices(PHYSICS_POLYGON_POINTS);
  m_pShape = std::make_unique<b2PolygonShape>();
  m_kind = PhysicsShapeKind::Polygon;
}

void CPhysicsFixture::SetChainShape(bool loop) {
  DeleteShape();
  AllocVertices(PHYSICS_POLYGON_POINTS);
  m_loop = loop;
  m_pShape = std::make_unique<b2ChainShape>();
  m_kind = PhysicsShapeKind::Chain;
}

// A negative n gives capacity 0. Points within the new size are kept; a count of 5 with n = 3
// becomes 3.
void CPhysicsFixture::AllocVertices(int n) {
  m_pointCapacity = std::max(n, 0);
  m_points.resize(static_cast<size_t>(m_pointCapacity));
  m_pointCount = std::min(m_pointCount, m_pointCapacity);
}

bool CPhysicsFixture::AddShapePoint(float x, float y) {
  if (m_kind == PhysicsShapeKind::Chain) {
    // Growth: a full list of 8 points grows to max(12, 9) = 12, and an empty list grows to 1.
    if (m_pointCount >= m_pointCapacity) AllocVertices(std::max(m_pointCount * 3 / 2, m_pointCount + 1));
    m_points[static_cast<size_t>(m_pointCount++)].Set(x, y);
    return true;
  }
  if (m_kind != PhysicsShapeKind::Polygon || m_pointCount >= PHYSICS_POLYGON_POINTS) return false;
  m_points[static_cast<size_t>(m_pointCount++)].Set(x, y);
  // Convexity is checked only from 3 points on, because fewer cannot be concave.
  if (m_pointCount < 3 || CheckPolygonIntegrity()) return true;
  QJError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
  return false;
}

bool CPhysicsFixture::CheckPolygonIntegrity() const {
  // Every other point must lie on the inner side of every edge: convex and clockwise on the screen, where
  // y grows downwards.
  const int n = m_pointCount;
  for (int i = 0; i < n; ++i) {
    const b2Vec2 a = m_points[static_cast<size_t>(i)], b = m_points[static_cast<size_t>((i + 1) % n)];
    for (int j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n) continue;
      const b2Vec2 e = b - a, d = m_points[static_cast<size_t>(j)] - a;
      // The tolerance of −0.00001 lets a point lie on an edge's line, so collinear points pass.
      if (!(e.x * d.y - e.y * d.x > -0.00001f)) return false;
    }
  }
  return true;
}

bool CPhysicsFixture::Finalise(CInstance* instance) {
  switch (m_kind) {
    case PhysicsShapeKind::None:
      return false;
    case PhysicsShapeKind::Circle: {
      // m_radius is the radius that SetCircleShape stored.
      const float r = m_pShape->m_radius;
      return CPhysicsWorld::Check(Finite(r) && r >= 0.0f, L"Circle radius must be a number of 0 or more");
    }
    case PhysicsShapeKind::Box: {
      const auto* box = static_cast<const b2PolygonShape*>(m_pShape.get());
      const b2Vec2 corner = box->m_vertices[2];  // (half width, half height)
      // A box with density 0 passes at any finite size, including zero or negative half sizes.
      const bool massless = m_def.density == 0.0f && Finite(corner.x, corner.y);
      // Half sizes of 0.5 and 0.5 give 4 × 0.25 = 1, well above b2_epsilon.
      return CPhysicsWorld::Check(massless || (corner.x > 0.0f && corner.y > 0.0f && Finite(corner.x, corner.y) &&
                                               4.0f * corner.x * corner.y > 4.0f * b2_epsilon),
                                  L"Box with density needs an area");
    }
    case PhysicsShapeKind::Edge:
      return CPhysicsWorld::Check(m_points[0].IsValid() && m_points[1].IsValid(), L"Edge points must be finite");
    case PhysicsShapeKind::Polygon: {
      // A polygon needs at least 3 points to be bound.
      if (m_pointCount <= 2) {
        QJError("Too few vertices in polygon shape fixture for %s", ObjectName(instance));
        return false;
      }
      auto* polygon = static_cast<b2PolygonShape*>(m_pShape.get());
      // The library falls back to this box where its hull has no area, but ends the process first.
      if (CPhysicsWorld::Check(UsableHull(m_points.data(), m_pointCount), L"Polygon points have no area"))
        polygon->Set(m_points.data(), m_pointCount);
      else
        polygon->SetAsBox(1.0f, 1.0f);
      // The result is true even after the fallback box, so the binding still goes ahead.
      return true;
    }
    case PhysicsShapeKind::Chain: {
      // The library builds a chain only into an empty shape: every binding gets a fresh one.
      const int n = m_pointCount;
      // A loop needs 3 points and an open chain needs 2.
      bool apart = n >= (m_loop ? 3 : 2);
      // This checks each consecutive pair. For a loop of 3 it checks (0,1), (1,2) and the closing
      // pair (2,0); an open chain stops before the closing pair.
      for (int i = 1; apart && i <= n; ++i) {
        if (i == n && !m_loop) break;
        const b2Vec2& p = m_points[static_cast<size_t>(i - 1)];
        const b2Vec2& q = m_points[static_cast<size_t>(i % n)];
        apart = p.IsValid() && q.IsValid() && b2DistanceSquared(p, q) > b2_linearSlop * b2_linearSlop;
      }
      // The shape is replaced before the check, so a refused chain leaves an empty chain shape
      // behind.
      m_pShape = std::make_unique<b2ChainShape>();
      if (!CPhysicsWorld::Check(apart, L"Chain needs enough points, each apart from the next")) return false;
      auto* chain = static_cast<b2ChainShape*>(m_pShape.get());
      if (m_loop) {
        chain->CreateLoop(m_points.data(), n);
      } else {
        // Each end point is passed as its own neighbour beyond the chain's end.
        chain->CreateChain(m_points.data(), n, m_points[0], m_points[static_cast<size_t>(n - 1)]);
      }
      return true;
    }
  }
  return false;
}

CPhysicsFixture* CPhysicsFixtureFactory::CreateFixture() {
  auto* fixture = new CPhysicsFixture(++ms_LastFixtureID);
  // The definition is keyed by its id, which is what the id lookups use.
  ms_Fixtures.Insert(fixture->m_id, fixture);
  return fixture;
}

CPhysicsFixture* CPhysicsFixtureFactory::FindFixture(int32_t id) { return ms_Fixtures.Find(id); }

bool CPhysicsFixtureFactory::DestroyFixture(int32_t id) {
  CPhysicsFixture* fixture = ms_Fixtures.Find(id);
  if (fixture == nullptr) return false;
  // The entry leaves the hash before the object is deleted, so the hash never holds a deleted
  // pointer.
  ms_Fixtures.Delete(id);
  delete fixture;
  return true;
}

void CPhysicsFixtureFactory::Clear() {
  // Each pass takes the first entry again because DestroyFixture removes it. The loop ends when
  // the hash is empty.
  for (auto* n = ms_Fixtures.First(); n != nullptr; n = ms_Fixtures.First()) DestroyFixture(n->m_ID);
}
