// Skeleton drawing against a recording renderer: the vertices and states the batch receives (blend table,
// colour packing, clipping, meshes, the tint-black uniform), collision bounds as lines, and the slots under
// a point, over the painter fixture.
#include "skeleton/skeleton_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/rvalue.h"
#include "data/ds_list.h"
#include "painter_fixture.h"
#include "skeleton/bone.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_bounds.h"
#include "skeleton/skeleton_instance.h"
#include "skeleton/slot.h"
#include "skeleton/slot_data.h"
#include "skeleton_test_support.h"
#include "support/shared_state.h"

namespace {

// What the renderer was asked, in order.
struct Renderer {
  struct Batch {
    int texture;
    std::vector<SkeletonVertex> vertices;
  };
  static std::vector<std::string> log;  // "blend s d sa da", "draw n", "flush", "uniform h r g b a"
  static std::vector<Batch> batches;
  static std::vector<std::vector<float>> lines;
  static int blend[4];
  static const void* shader;
  static int handle;
  static void Install() {
    log.clear();
    batches.clear();
    lines.clear();
    blend[0] = 11, blend[1] = 12, blend[2] = 13, blend[3] = 14;
    shader = nullptr;
    handle = 3;
    g_SkeletonRenderHooks.userShader = [] { return shader; };
    g_SkeletonRenderHooks.uniformHandle = [](const void*, const char* name) {
      log.push_back(std::string("lookup ") + name);
      return handle;
    };
    g_SkeletonRenderHooks.setUniform4 = [](int h, const float v[4]) {
      log.push_back("uniform " + std::to_string(h) + " " + std::to_string(v[0]) + " " + std::to_string(v[1]) +
                    " " + std::to_string(v[2]) + " " + std::to_string(v[3]));
    };
    g_SkeletonRenderHooks.flush = [] { log.push_back("flush"); };
    g_SkeletonRenderHooks.getBlend = [](int s[4]) {
      for (int i = 0; i < 4; ++i) s[i] = blend[i];
    };
    g_SkeletonRenderHooks.setBlend = [](const int s[4]) {
      for (int i = 0; i < 4; ++i) blend[i] = s[i];
      log.push_back("blend " + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " +
                    std::to_string(s[2]) + " " + std::to_string(s[3]));
    };
    g_SkeletonRenderHooks.depth = [] { return 0.25f; };
    g_SkeletonRenderHooks.textureExists = [](int texture) { return texture == 0; };
    g_SkeletonRenderHooks.reserveTriangles = [](int texture, int count) {
      log.push_back("draw " + std::to_string(count));
      batches.push_back({texture, std::vector<SkeletonVertex>(static_cast<size_t>(count))});
      return batches.back().vertices.data();
    };
    g_SkeletonRenderHooks.drawLine = [](float x1, float y1, float x2, float y2) {
      lines.push_back({x1, y1, x2, y2});
    };
  }
  static int Count(const std::string& prefix) {
    int n = 0;
    for (const std::string& e : log) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};
std::vector<std::string> Renderer::log;
std::vector<Renderer::Batch> Renderer::batches;
std::vector<std::vector<float>> Renderer::lines;
int Renderer::blend[4];
const void* Renderer::shader;
int Renderer::handle;

class SkeletonDrawTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    ResetSharedState();
    SkeletonDraw_Start();
    Renderer::Install();
    sprite.reset(NewPainterSkeleton());
    ASSERT_NE(sprite->m_pSkeletonData, nullptr);
    state = std::make_unique<CSkeletonInstance>(sprite.get());
    state->SetAnimationTransform(0, 100, 100, 1, 1, 0, nullptr, nullptr);
  }
  void TearDown() override {
    state.reset();
    sprite.reset();
    ResetSharedState();
    SkeletonTest::TearDown();
  }
  void Draw(uint32_t colour = 0xFFFFFF, float alpha = 1.0f) {
    sprite->DrawSkeleton(state->m_pSkeleton, colour, alpha);
  }
  // The batch a slot's attachment drew: slots draw in order back, torso, cloth, glow, badge (the clip and
  // the bounding box draw nothing).
  enum { kBack, kTorso, kCloth, kGlow, kBadge };
  std::unique_ptr<CSkeletonSprite> sprite;
  std::unique_ptr<CSkeletonInstance> state;
};

TEST(SkeletonBlendTable, BothColumns) {
  struct Case {
    int mode;
    int premultiplied[2], straight[2];
  } cases[] = {
      {0, {2, 6}, {5, 6}}, {1, {2, 2}, {5, 2}}, {2, {9, 6}, {9, 6}}, {3, {2, 4}, {2, 4}}, {7, {5, 6}, {5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int s = 0, d = 0;
    ConvertSpineBlend(c.mode, true, &s, &d);
    EXPECT_EQ(s, c.premultiplied[0]);
    EXPECT_EQ(d, c.premultiplied[1]);
    ConvertSpineBlend(c.mode, false, &s, &d);
    EXPECT_EQ(s, c.straight[0]);
    EXPECT_EQ(d, c.straight[1]);
  }
}

TEST_F(SkeletonDrawTest, BlendStatesChangeOnlyWithPerSlotBlendingAndAreRestored) {
  Draw();
  EXPECT_EQ(Renderer::Count("blend"), 0);
  ASSERT_EQ(Renderer::batches.size(), 5u);

  Renderer::log.clear();
  g_SpinePerSlotBlendmodes = true;
  Draw();
  std::vector<std::string> blends;
  for (const std::string& e : Renderer::log)
    if (e.rfind("blend", 0) == 0) blends.push_back(e);
  // One per slot with an attachment (the clip and the bounding box too), from the straight column, then the
  // saved four back.
  const std::vector<std::string> expected = {"blend 5 6 5 6", "blend 5 2 5 2",    "blend 9 6 9 6",
                                             "blend 5 6 5 6", "blend 2 4 2 4",    "blend 5 6 5 6",
                                             "blend 5 6 5 6", "blend 11 12 13 14"};
  EXPECT_EQ(blends, expected);
  // Each slot's blend is set before its vertices.
  EXPECT_EQ(Renderer::log[0], "blend 5 6 5 6");
  EXPECT_EQ(Renderer::log[1], "draw 6");

  sprite->SetPremultiplied(true);
  Renderer::log.clear();
  Draw();
  EXPECT_EQ(Renderer::log[0], "blend 2 6 2 6");
}

TEST_F(SkeletonDrawTest, ColourIsAttachmentSkeletonSlotAndInstanceTruncatedAndPacked) {
  Draw(0xFFFFFF, 0.5f);
  EXPECT_EQ(Renderer::batches[kBack].vertices[0].colour, 0x7FFFFFFFu);
  Renderer::batches.clear();
  // Red in the low byte, alpha on top; the cloth slot's alpha 0xc0 scales the instance alpha.
  Draw(0x336699, 1.0f);
  EXPECT_EQ(Renderer::batches[kBadge].vertices[0].colour, 0xFF336699u);
  EXPECT_EQ(Renderer::batches[kCloth].vertices[0].colour >> 24,
            static_cast<uint32_t>(192.0f / 255.0f * 255.0f));
  for (const SkeletonVertex& v : Renderer::batches[kBack].vertices) EXPECT_EQ(v.z, 0.25f);
}

TEST_F(SkeletonDrawTest, MeshOfFourVerticesAndTwoTrianglesEmitsSix) {
  Draw();
  const std::vector<SkeletonVertex>& cloth = Renderer::batches[kCloth].vertices;
  ASSERT_EQ(cloth.size(), 6u);
  // Triangles 0 1 2, 2 3 0: corners 0 and 5 and corners 2 and 3 are the same vertex.
  EXPECT_EQ(cloth[0].x, cloth[5].x);
  EXPECT_EQ(cloth[2].y, cloth[3].y);
  EXPECT_NE(cloth[0].x, cloth[1].x);
  // The region quad: corners 0 1 2, 2 3 0 of its four world vertices.
  const std::vector<SkeletonVertex>& back = Renderer::batches[kBack].vertices;
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[0].u, back[5].u);
  EXPECT_EQ(back[2].v, back[3].v);
}

// Whether (x, y) lies inside or on the triangle of the window clip, posed at (100, 100) y down.
bool InWindow(const SkeletonVertex& v) {
  // Window vertices (0,-40) (60,-40) (30,40) in skeleton space; y down mirrors y around the skeleton's y.
  const float ax = 100, ay = 140, bx = 160, by = 140, cx = 130, cy = 60;
  auto side = [&](float x1, float y1, float x2, float y2) {
    return (x2 - x1) * (v.y - y1) - (y2 - y1) * (v.x - x1);
  };
  const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  const float eps = 0.01f;
  return (d1 >= -eps && d2 >= -eps && d3 >= -eps) || (d1 <= eps && d2 <= eps && d3 <= eps);
}

TEST_F(SkeletonDrawTest, ClipCutsTheSlotsUpToItsEndSlotAndDrawsNothingItself) {
  Draw();
  // Five batches: the clip slot added none.
  ASSERT_EQ(Renderer::batches.size(), 5u);
  const std::vector<SkeletonVertex>& glow = Renderer::batches[kGlow].vertices;
  EXPECT_NE(glow.size(), 6u);  // the 80 x 80 quad was cut by the triangle
  ASSERT_FALSE(glow.empty());
  for (const SkeletonVertex& v : glow) EXPECT_TRUE(InWindow(v)) << v.x << "," << v.y;
  // The badge comes after the end slot: a whole quad, partly outside the window.
  const std::vector<SkeletonVertex>& badge = Renderer::batches[kBadge].vertices;
  ASSERT_EQ(badge.size(), 6u);
  bool outside = false;
  for (const SkeletonVertex& v : badge) outside = outside || !InWindow(v);
  EXPECT_TRUE(outside);
  // Slots before the clip are whole too.
  EXPECT_EQ(Renderer::batches[kTorso].vertices.size(), 6u);
}

TEST_F(SkeletonDrawTest, MissingTextureSkipsTheSlot) {
  sprite->m_pAtlas->pages->rendererObject = 5;  // no such texture
  Draw();
  EXPECT_TRUE(Renderer::batches.empty());
  sprite->DrawSkeleton(nullptr, 0xFFFFFF, 1.0f);
  EXPECT_TRUE(Renderer::log.empty());
}

TEST_F(SkeletonDrawTest, TintBlackIsSentOnlyWhenTheShaderOrTheValueChanges) {
  Draw();
  EXPECT_EQ(Renderer::Count("uniform"), 0);  // no user shader
  EXPECT_EQ(Renderer::Count("lookup"), 0);

  static const int kShader = 1;
  Renderer::shader = &kShader;
  Renderer::log.clear();
  Draw(0xFFFFFF, 0.5f);
  // The shader is new: looked up once; the first slot sends (0,0,0,0); the glow's dark red sends its value;
  // the badge without a dark colour sends zeros again. Each send flushes the batch first.
  std::vector<std::string> sends;
  for (size_t i = 0; i < Renderer::log.size(); ++i) {
    if (Renderer::log[i].rfind("uniform", 0) != 0) continue;
    sends.push_back(Renderer::log[i]);
    ASSERT_GT(i, 0u);
    EXPECT_EQ(Renderer::log[i - 1], "flush");
  }
  EXPECT_EQ(Renderer::Count("lookup tw_SpineTintBlackColour"), 1);
  const std::vector<std::string> expected = {"uniform 3 0.000000 0.000000 0.000000 0.000000",
                                             "uniform 3 1.000000 0.000000 0.000000 0.500000",
                                             "uniform 3 0.000000 0.000000 0.000000 0.000000"};
  EXPECT_EQ(sends, expected);

  // Same shader: only the value changes send (glow, then badge); no new lookup.
  Renderer::log.clear();
  Draw(0xFFFFFF, 0.5f);
  EXPECT_EQ(Renderer::Count("uniform"), 2);
  EXPECT_EQ(Renderer::Count("flush"), 2);
  EXPECT_EQ(Renderer::Count("lookup"), 0);

  // A shader without the uniform: nothing is sent.
  static const int kOther = 2;
  Renderer::shader = &kOther;
  Renderer::handle = -1;
  Renderer::log.clear();
  Draw();
  EXPECT_EQ(Renderer::Count("uniform"), 0);
  EXPECT_EQ(Renderer::Count("flush"), 0);
}

TEST_F(SkeletonDrawTest, ScratchGrowsToAPowerOfTwoAndNeverShrinks) {
  EXPECT_EQ(g_numSpineTransVerts, 0);
  Draw();
  EXPECT_EQ(g_numSpineTransVerts, 8);  // a quad and the four-vertex mesh: 8 floats
  float* before = g_spineTransVerts;
  Draw();
  EXPECT_EQ(g_spineTransVerts, before);
  EXPECT_EQ(g_numSpineTransVerts, 8);
}

TEST_F(SkeletonDrawTest, CollisionBoundsAreTheBoxThenEachPolygonClosed) {
  sprite->DrawCollisionBounds(state->m_pBounds);
  const spSkeletonBounds* b = state->m_pBounds;
  ASSERT_EQ(Renderer::lines.size(), 4u + 5u);
  EXPECT_EQ(Renderer::lines[0], (std::vector<float>{b->minX, b->minY, b->minX, b->maxY}));
  EXPECT_EQ(Renderer::lines[1], (std::vector<float>{b->minX, b->maxY, b->maxX, b->maxY}));
  EXPECT_EQ(Renderer::lines[2], (std::vector<float>{b->maxX, b->maxY, b->maxX, b->minY}));
  EXPECT_EQ(Renderer::lines[3], (std::vector<float>{b->maxX, b->minY, b->minX, b->minY}));
  const float* v = b->polygons[0]->vertices;
  EXPECT_EQ(Renderer::lines[4], (std::vector<float>{v[0], v[1], v[2], v[3]}));
  EXPECT_EQ(Renderer::lines[8], (std::vector<float>{v[8], v[9], v[0], v[1]}));  // last joined to first
}

TEST_F(SkeletonDrawTest, DrawingWithAStateOfTheInstanceShowsItsBoundsWhenAsked) {
  auto* own = new CSkeletonInstance(sprite.get());
  CInstance* const instance = reinterpret_cast<CInstance*>(0x1000);  // never dereferenced
  static CSkeletonInstance* shared = nullptr;
  shared = own;
  g_SkeletonInstanceHooks.instanceSkeleton = [](CInstance*) { return shared; };
  CSkeletonSprite::ms_drawInstance = instance;
  sprite->Draw(0.0f, 50, 50, 1, 1, 0, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Renderer::batches.size(), 5u);
  EXPECT_TRUE(Renderer::lines.empty());
  EXPECT_EQ(own->m_pSkeleton->x, 50.0f);  // the instance's own state was posed
  own->m_drawCollision = true;
  sprite->Draw(0.0f, 50, 50, 1, 1, 0, 0xFFFFFF, 1.0f);
  EXPECT_EQ(Renderer::lines.size(), 9u);
  CSkeletonSprite::ms_drawInstance = nullptr;
  delete own;
}

// The names a list holds, first to last.
std::vector<std::string> Names(const CDS_List& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Size(); ++i) {
    const RValue* v = list.GetValue(i);
    names.push_back(v != nullptr && v->kind == VALUE_STRING && v->pRefString ? v->pRefString->m_thing : "?");
  }
  return names;
}

TEST_F(SkeletonDrawTest, SlotsUnderAPointLastDrawnFirst) {
  CDS_List list;
  // (100, 95): on the back (root, 120 x 80 around the skeleton's origin), the torso, the glow (its clip does
  // not count here) and the hit box.
  sprite->GetSlotsAtWorldPos(nullptr, nullptr, nullptr, 0, 100, 100, 1, 1, 0, 100, 95, &list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"hitbox", "glow", "torso", "back"}));
  // The back's left edge (x 40) is not inside it; the list is cleared first.
  sprite->GetSlotsAtWorldPos(nullptr, nullptr, nullptr, 0, 100, 100, 1, 1, 0, 40, 100, &list);
  EXPECT_EQ(Names(list), std::vector<std::string>{});
  sprite->GetSlotsAtWorldPos(nullptr, nullptr, nullptr, 0, 100, 100, 1, 1, 0, 40.5f, 100, &list);
  EXPECT_EQ(Names(list), std::vector<std::string>{"back"});
  // Mirrored on exactly one axis the corners turn the other way round: no region or box contains the point.
  sprite->GetSlotsAtWorldPos(nullptr, nullptr, nullptr, 0, 100, 100, -1, 1, 0, 100, 100, &list);
  EXPECT_EQ(Names(list), std::vector<std::string>{});
  sprite->GetSlotsAtWorldPos(nullptr, nullptr, nullptr, 0, 100, 100, 1, -1, 0, 100, 100, &list);
  EXPECT_EQ(Names(list), std::vector<std::string>{});
  sprite->GetSlotsAtWorldPos(nullptr, nullptr, nullptr, 0, 100, 100, -1, -1, 0, 100, 105, &list);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"hitbox", "glow", "torso", "back"}));
  EXPECT_EQ(spBone_isYDown(), 1);
}

}  // namespace
