/*
 * Turns the library's debug-draw callbacks, and an instance's body, into calls of the drawing
 * hooks in g_PhysicsDebugDrawing. Metres become pixels through the world's pixel-to-metre scale.
 * CPhysicsWorld::DebugRender maps the script flags to library flags, lets the library's DebugDraw
 * call the CPhysicsDebugRender overrides, then clears the flags again. Each override sets the draw
 * colour from the library colour before it draws. The per-instance views draw outlines of the
 * body's fixtures and joints with a scale the caller gives, and leave the draw colour as it is.
 */
#include "physics/physics_debug_render.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_pulley_joint.h>

#include <algorithm>

#include "physics/physics_object.h"
#include "physics/physics_world.h"

namespace {
// Placeholders, so every hook can be called before the runner installs its own drawing.
void NoColour(int) {}
void NoLine(float, float, float, float) {}
void NoTriangle(float, float, float, float, float, float, bool) {}
void NoEllipse(float, float, float, float, bool) {}

// The length of the axes DrawTransform draws, in metres.
constexpr float kAxisLength = 0.4f;

// Truncates, then clamps: 0.5 gives 128, 0.9 gives 230, 1.0 gives 256 held at 255, and a negative
// channel gives 0.
int Channel(float value) { return std::clamp(static_cast<int>(value * 256.0f), 0, 255); }
}  // namespace

PhysicsDebugDrawing g_PhysicsDebugDrawing = {NoColour, NoLine, NoTriangle, NoEllipse};

// Oriented boxes and core shapes have no library bit here, so those script flags switch nothing
// on.
uint32 CPhysicsDebugRender::LibraryFlags(unsigned scriptFlags) {
  uint32 flags = 0;
  if (scriptFlags & kPhysicsDebugShapes) flags |= e_shapeBit;
  if (scriptFlags & kPhysicsDebugJoints) flags |= e_jointBit;
  if (scriptFlags & kPhysicsDebugCentresOfMass) flags |= e_centerOfMassBit;
  if (scriptFlags & kPhysicsDebugBoundingBoxes) flags |= e_aabbBit;
  if (scriptFlags & kPhysicsDebugPairs) flags |= e_pairBit;
  return flags;
}

// Each channel times 256 would turn a full 1.0 into 256, whose low byte is 0 (no colour at all): the channel
// is held at 255 instead. Red lands in the low byte.
uint32_t CPhysicsDebugRender::TranslateColour(const b2Color& colour) {
  return static_cast<uint32_t>(Channel(colour.r)) | static_cast<uint32_t>(Channel(colour.g)) << 8 |
         static_cast<uint32_t>(Channel(colour.b)) << 16;
}

namespace {
// The pixel position of a point in metres.
struct Pixels {
  // Pixels per metre: with a scale of 0.1, k is 10, so the point (2, 3) lands at (20, 30).
  float k;
  float X(const b2Vec2& p) const { return p.x * k; }
  float Y(const b2Vec2& p) const { return p.y * k; }
};
Pixels PixelsOf(const CPhysicsWorld* world) { return {1.0f / world->m_pixelToMetreScale}; }

void SetColour(const b2Color& colour) {
  g_PhysicsDebugDrawing.setColour(static_cast<int>(CPhysicsDebugRender::TranslateColour(colour)));
}
}  // namespace

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
  SetColour(colour);
  const Pixels px = PixelsOf(m_pWorld);
  for (int32 i = 0; i < count; ++i) {
    const b2Vec2& a = vertices[i];
    // The modulo closes the outline with the edge from the last vertex back to vertex 0.
    const b2Vec2& b = vertices[(i + 1) % count];
    g_PhysicsDebugDrawing.line(px.X(a), px.Y(a), px.X(b), px.Y(b));
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
  SetColour(colour);
  // The colour is already set, so even a polygon that draws nothing changes the draw colour.
  if (count < 3) return;
  const Pixels px = PixelsOf(m_pWorld);
  // A fan of count - 2 filled triangles, which covers a convex polygon exactly: for 5 vertices it
  // draws (0,1,2), (0,2,3) and (0,3,4).
  for (int32 i = 1; i + 1 < count; ++i)
    g_PhysicsDebugDrawing.triangle(px.X(vertices[0]), px.Y(vertices[0]), px.X(vertices[i]), px.Y(vertices[i]),
                                   px.X(vertices[i + 1]), px.Y(vertices[i + 1]), false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) {
  SetColour(colour);
  const Pixels px = PixelsOf(m_pWorld);
  // The ellipse hook takes a bounding box, here the circle's square from centre - radius to centre
  // + radius.
  g_PhysicsDebugDrawing.ellipse((centre.x - radius) * px.k, (centre.y - radius) * px.k, (centre.x + radius) * px.k,
                                (centre.y + radius) * px.k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour) {
  SetColour(colour);
  const Pixels px = PixelsOf(m_pWorld);
  g_PhysicsDebugDrawing.ellipse((centre.x - radius) * px.k, (centre.y - radius) * px.k, (centre.x + radius) * px.k,
                                (centre.y + radius) * px.k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  SetColour(colour);
  const Pixels px = PixelsOf(m_pWorld);
  g_PhysicsDebugDrawing.line(px.X(p1), px.Y(p1), px.X(p2), px.Y(p2));
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& transform) {
  const Pixels px = PixelsOf(m_pWorld);
  const b2Vec2& p = transform.p;
  const b2Vec2 xEnd = p + kAxisLength * transform.q.GetXAxis();
  const b2Vec2 yEnd = p + kAxisLength * transform.q.GetYAxis();
  g_PhysicsDebugDrawing.setColour(0x0000FF);  // red
  g_PhysicsDebugDrawing.line(px.X(p), px.Y(p), px.X(xEnd), px.Y(xEnd));
  g_PhysicsDebugDrawing.setColour(0xFF0000);  // blue
  g_PhysicsDebugDrawing.line(px.X(p), px.Y(p), px.X(yEnd), px.Y(yEnd));
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float size, const b2Color& colour) {
  SetColour(colour);
  const Pixels px = PixelsOf(m_pWorld);
  // The size is in pixels and is not scaled by k: size 4 draws arms from 2 pixels before the point
  // to 2 pixels after it on each axis.
  const float x = px.X(p), y = px.Y(p), h = size * 0.5f;
  g_PhysicsDebugDrawing.line(x - h, y - h, x + h, y + h);
  g_PhysicsDebugDrawing.line(x - h, y + h, x + h, y - h);
}

void CPhysicsWorld::DebugRender(unsigned flags) {
  // The flags hold only for this call and are reset to 0 afterwards, so any other DebugDraw of the
  // world draws nothing.
  m_pDebugRender->SetFlags(CPhysicsDebugRender::LibraryFlags(flags));
  m_pWorld->DebugDraw();
  m_pDebugRender->SetFlags(0);
}

// The instance's own view, in the current draw colour.

void CPhysicsObject::DebugRenderShapes(float k) {
  // k multiplies metres into the caller's drawing units, after each vertex is moved into world
  // space by the body transform.
  const b2Transform& xf = m_pBody->GetTransform();
  for (b2Fixture* f = m_pBody->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_polygon) {
      const auto* polygon = static_cast<const b2PolygonShape*>(shape);
      const int32 n = polygon->m_count;
      // i runs from 1 to n and i % n wraps the last edge, so a box of 4 vertices draws (0,1),
      // (1,2), (2,3) and (3,0).
      for (int32 i = 1; i <= n; ++i) {
        const b2Vec2 a = b2Mul(xf, polygon->m_vertices[i - 1]);
        const b2Vec2 b = b2Mul(xf, polygon->m_vertices[i % n]);
        g_PhysicsDebugDrawing.line(a.x * k, a.y * k, b.x * k, b.y * k);
      }
    } else if (shape->GetType() == b2Shape::e_circle) {
      // Around the body origin: the circle's own offset is not applied.
      const float r = shape->m_radius;
      const b2Vec2& p = xf.p;
      g_PhysicsDebugDrawing.ellipse((p.x - r) * k, (p.y - r) * k, (p.x + r) * k, (p.y + r) * k, true);
    }
    // Edges and chains draw nothing.
  }
}

void CPhysicsObject::DebugRenderJoints(float k) {
  // Every joint attached to this body is visited, so a joint between two drawn instances is drawn
  // by both.
  for (b2JointEdge* edge = m_pBody->GetJointList(); edge != nullptr; edge = edge->next) {
    b2Joint* joint = edge->joint;
    const b2Vec2 a = joint->GetAnchorA();
    switch (joint->GetType()) {
      case e_revoluteJoint: {
        // A fixed cross 4 units across at anchor A, not scaled by k.
        const float x = a.x * k, y = a.y * k;
        g_PhysicsDebugDrawing.line(x - 2.0f, y - 2.0f, x + 2.0f, y + 2.0f);
        g_PhysicsDebugDrawing.line(x - 2.0f, y + 2.0f, x + 2.0f, y - 2.0f);
        break;
      }
      case e_prismaticJoint: {
        const b2Vec2& p = m_pBody->GetPosition();
        g_PhysicsDebugDrawing.line(a.x * k, a.y * k, p.x * k, p.y * k);
        break;
      }
      case e_distanceJoint: {
        const b2Vec2 b = joint->GetAnchorB();
        g_PhysicsDebugDrawing.line(a.x * k, a.y * k, b.x * k, b.y * k);
        break;
      }
      case e_pulleyJoint: {
        const auto* pulley = static_cast<const b2PulleyJoint*>(joint);
        const b2Vec2 groundA = pulley->GetGroundAnchorA(), groundB = pulley->GetGroundAnchorB();
        // Each body draws its own side of the rope: body A from anchor A to ground anchor A, the
        // other body from anchor B to ground anchor B. Both also draw the line between the ground
        // anchors.
        if (joint->GetBodyA() == m_pBody) {
          g_PhysicsDebugDrawing.line(a.x * k, a.y * k, groundA.x * k, groundA.y * k);
        } else {
          const b2Vec2 b = joint->GetAnchorB();
          g_PhysicsDebugDrawing.line(b.x * k, b.y * k, groundB.x * k, groundB.y * k);
        }
        g_PhysicsDebugDrawing.line(groundA.x * k, groundA.y * k, groundB.x * k, groundB.y * k);
        break;
      }
      default:
        break;  // other kinds draw nothing
    }
  }
}
