#pragma once
// Debug drawing of the physics state with the ordinary drawing functions, in room pixels: the whole world
// through the library's debug-draw callbacks (physics_world_draw_debug), and one instance's shapes and joints
// as plain outlines (physics_draw_debug, CPhysicsObject::DebugRenderShapes / DebugRenderJoints).
#include <box2d/b2_draw.h>

#include <cstdint>

class CPhysicsWorld;

// The drawing the debug views use: the draw colour and three shapes of the ordinary drawing functions
// (QJZSL_draw_set_colour, GR_Draw_Line, GR_Draw_Triangle, GR_Draw_Ellipse), handed over by the runner at
// start-up (runner/hooks/physics_debug_drawing.h); until then they draw nothing. Tests put recorders in.
struct PhysicsDebugDrawing {
  void (*setColour)(int colour);
  void (*line)(float x1, float y1, float x2, float y2);
  void (*triangle)(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
  void (*ellipse)(float x1, float y1, float x2, float y2, bool outline);
};
extern PhysicsDebugDrawing g_PhysicsDebugDrawing;

// The script flags of physics_world_draw_debug.
enum PhysicsDebugRenderFlag : unsigned {
  kPhysicsDebugShapes = 1,
  kPhysicsDebugJoints = 2,
  kPhysicsDebugCentresOfMass = 4,
  kPhysicsDebugBoundingBoxes = 8,
  kPhysicsDebugOrientedBoxes = 16,  // draws nothing
  kPhysicsDebugCoreShapes = 32,     // draws nothing
  kPhysicsDebugPairs = 64,
};

// The world's drawer: created by the world's Init, deleted with the world. Its library flags are 0 except
// during one CPhysicsWorld::DebugRender.
class CPhysicsDebugRender : public b2Draw {
 public:
  explicit CPhysicsDebugRender(const CPhysicsWorld* world) : m_pWorld(world) {}

  // The library draw flags the script flags switch on.
  static uint32 LibraryFlags(unsigned scriptFlags);
  // A library colour as a script colour: each channel min(255, trunc(channel × 256)), red in the low byte.
  static uint32_t TranslateColour(const b2Color& colour);

  // Each sets the draw colour to the translated colour first; points arrive in metres.
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  // Fewer than 3 vertices draw nothing; otherwise a fan of filled triangles from vertex 0.
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  // A filled circle; the axis is not drawn.
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  // A red line 0.4 metres along the transform's x axis, a blue one along its y axis.
  void DrawTransform(const b2Transform& transform) override;
  // A cross of `size` pixels.
  void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;

  const CPhysicsWorld* m_pWorld;  // for its scale
};
