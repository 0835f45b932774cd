// Instance built-in variables: motion, alarms, flags, depth queue, bounding box, image and plain-draw flag,
// path and time line, layer.
#include <cmath>

#include "support/builtin_variables_fixture.h"
#include "support/sprite_table.h"
#include "resource/sprite.h"
#include "room/layer.h"
#include "room/layer_manager.h"

namespace {

// Tests act on the base fixture's instance `inst` through its Set, Get and Real helpers; this
// class adds a sprite helper and a sprite step at teardown.
class BuiltinInstanceVariables : public BuiltinVariablesTest {
 protected:
  void TearDown() override {
    // Runs ahead of the base teardown; AddSprite appends to the sprite table in several tests, so
    // the table is set up again here.
    Sprite_Init();
    BuiltinVariablesTest::TearDown();
  }
  // A 16 x 8 sprite of `frames` frames with its origin at (4, 2) and a full collision box.
  static int AddSprite(int frames) {
    AddTestSprite(16, 8, 4, frames)->m_yOrigin = 2;
    // AddTestSprite appends, so the new sprite is the table's last entry; its y origin is set
    // after the call, which gives the (4, 2) origin that the bounding-box numbers below rely on.
    return g_NumberOfSprites - 1;
  }
  float F(char const* name) { return static_cast<float>(Real(inst, name)); }
};

// Direction 450 reads back as 90, so it is wrapped, yet -90 is kept rather than turned into 270.
// Speed 4 at 90 degrees gives hspeed 0 and vspeed -4, so upward motion is a negative vspeed; at
// -90 vspeed is +4.
TEST_F(BuiltinInstanceVariables, DirectionKeepsItsSignAndSetsTheComponents) {
  Set(inst, "speed", 4);
  Set(inst, "direction", 450);
  EXPECT_EQ(Real(inst, "direction"), 90.0);
  EXPECT_EQ(Real(inst, "hspeed"), 0.0);  // cos 90 in single precision is not 0: snapped
  EXPECT_EQ(Real(inst, "vspeed"), -4.0);
  Set(inst, "direction", -90);
  EXPECT_EQ(Real(inst, "direction"), -90.0);
  EXPECT_EQ(Real(inst, "vspeed"), 4.0);
}

// Speed 3 at direction 0 must give hspeed exactly 3 and a vspeed of positive zero; Get reads the
// raw value so that its sign bit can be checked.
TEST_F(BuiltinInstanceVariables, SpeedAtDirectionZeroIsExact) {
  Set(inst, "direction", 0);
  Set(inst, "speed", 3);
  EXPECT_EQ(Real(inst, "hspeed"), 3.0);
  Cell v;
  Get(inst, "vspeed", &v.v);
  EXPECT_EQ(v.v.val, 0.0);
  EXPECT_FALSE(std::signbit(v.v.val));  // no -0
}

// Each case sets hspeed, then vspeed, and reads the derived polar values. (0, 5) gives direction
// 270, (0, -5) gives 90, (-2, 0) gives 180 with speed 2, and (0, 0) gives direction 0 and speed 0.
TEST_F(BuiltinInstanceVariables, ComponentsGiveDirectionAndSpeed) {
  struct Case {
    double h, v, direction, speed;
  } const cases[] = {{0, 5, 270, 5}, {0, -5, 90, 5}, {0, 0, 0, 0}, {-2, 0, 180, 2}};
  for (Case const& c : cases) {
    inst->i_hspeed = 1.0f;  // so both setters see a change
    inst->i_vspeed = 1.0f;
    Set(inst, "hspeed", c.h);
    Set(inst, "vspeed", c.v);
    EXPECT_EQ(Real(inst, "direction"), c.direction) << c.h << "," << c.v;
    EXPECT_EQ(Real(inst, "speed"), c.speed) << c.h << "," << c.v;
  }
  // All four motion fields are cleared first. Then hspeed 3 and vspeed -4 give speed sqrt(9 + 16)
  // = 5 and direction atan2(4, 3), about 53.13 degrees; the negative vspeed means upward.
  inst->i_hspeed = inst->i_vspeed = inst->i_speed = inst->i_direction = 0.0f;
  Set(inst, "hspeed", 3);
  Set(inst, "vspeed", -4);
  EXPECT_EQ(Real(inst, "speed"), 5.0);
  EXPECT_NEAR(Real(inst, "direction"), 53.13, 0.01);
}

// hspeed is put out of step with speed 2 at direction 0 and the box flag is cleared, so the checks
// show which setter rewrites the components. Re-assigning the same speed leaves hspeed at 9 and
// the flag clear. Re-assigning the same direction recomputes hspeed as 2 and marks the box.
TEST_F(BuiltinInstanceVariables, UnchangedSpeedDoesNothingButDirectionAlwaysRecomputes) {
  Set(inst, "speed", 2);
  inst->m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  inst->i_hspeed = 9.0f;  // out of step on purpose
  Set(inst, "speed", Real(inst, "speed"));
  EXPECT_EQ(inst->i_hspeed, 9.0f);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
  Set(inst, "direction", Real(inst, "direction"));
  EXPECT_EQ(inst->i_hspeed, 2.0f);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
  Set(inst, "hspeed", NAN);  // a NaN changes nothing
  EXPECT_EQ(inst->i_hspeed, 2.0f);
}

// Index 12 is outside the alarm array and the write lands in slot 0, as does the read of index -1.
// Slot 11 exists and reads its unset value, -1. Values are floored: 2.7 stores 2 and -0.5 stores
// -1.
TEST_F(BuiltinInstanceVariables, Alarms) {
  Set(inst, "alarm", 5, 12);
  EXPECT_EQ(inst->i_timer[0], 5);
  Set(inst, "alarm", 2.7, 3);
  EXPECT_EQ(Real(inst, "alarm", 3), 2.0);
  Set(inst, "alarm", -0.5, 3);
  EXPECT_EQ(Real(inst, "alarm", 3), -1.0);
  EXPECT_EQ(Real(inst, "alarm", 11), -1.0);
  EXPECT_EQ(Real(inst, "alarm", -1), 5.0);  // slot 0
}

TEST_F(BuiltinInstanceVariables, FlagsByNarrowedRounding) {
  struct Case {
    char const* name;
    uint32_t flag;
    double assigned;
    bool set;
  } const cases[] = {
      {"visible", INSTANCE_FLAG_VISIBLE, -1, true},        {"visible", INSTANCE_FLAG_VISIBLE, 0.5, false},
      {"visible", INSTANCE_FLAG_VISIBLE, 1.5, true},       {"persistent", INSTANCE_FLAG_PERSISTENT, 2, true},
      {"solid", INSTANCE_FLAG_SOLID, -1, true},            {"solid", INSTANCE_FLAG_SOLID, 0.5, false},
      {"timeline_running", INSTANCE_FLAG_TIMELINE_RUNNING, 0.5, false},
      {"timeline_running", INSTANCE_FLAG_TIMELINE_RUNNING, 1, true},
      {"timeline_loop", INSTANCE_FLAG_TIMELINE_LOOP, -1, false},
  };
  for (Case const& c : cases) {
    Set(inst, c.name, c.assigned);
    EXPECT_EQ((inst->m_InstFlags & c.flag) != 0, c.set) << c.name << " = " << c.assigned;
    EXPECT_EQ(Real(inst, c.name), c.set ? 1.0 : 0.0) << c.name;
  }
}

// Clearing solid leaves the bounding box unmarked; setting it marks the box.
TEST_F(BuiltinInstanceVariables, SolidMarksTheBoxOnlyWhenSet) {
  inst->m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  Set(inst, "solid", 0);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
  Set(inst, "solid", 1);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
}

// Re-assigning the current depth queues nothing. Two changes of one instance share a single queue
// entry, and each of the 40 further instances adds one, so 1 + 40 = 41.
TEST_F(BuiltinInstanceVariables, DepthChangesQueueOnce) {
  Set(inst, "depth", Real(inst, "depth"));
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);
  Set(inst, "depth", 10);
  Set(inst, "depth", 20);
  EXPECT_EQ(g_InstanceChangeDepth.count, 1);
  EXPECT_EQ(Real(inst, "depth"), 20.0);
  for (int i = 0; i < 40; ++i) Set(NewInstance(100100 + i), "depth", 5);  // grows past its first block
  EXPECT_EQ(g_InstanceChangeDepth.count, 41);
}

// With the 16 x 8 sprite and origin (4, 2) placed at (100, 50), bbox_left is 100 - 4 = 96 and
// bbox_right is 96 + 16 - 1 = 111, since right and bottom are inclusive; top is 50 - 2 = 48 and
// bottom is 48 + 8 - 1 = 55.
TEST_F(BuiltinInstanceVariables, BoundingBoxFollowsThePosition) {
  Set(inst, "sprite_index", AddSprite(1));
  Set(inst, "x", 100);
  Set(inst, "y", 50);
  EXPECT_EQ(Real(inst, "bbox_left"), 96.0);
  EXPECT_EQ(Real(inst, "bbox_right"), 111.0);
  EXPECT_EQ(Real(inst, "bbox_top"), 48.0);
  EXPECT_EQ(Real(inst, "bbox_bottom"), 55.0);
  Set(inst, "x", Real(inst, "x") + 10);
  EXPECT_EQ(Real(inst, "bbox_right"), 121.0);
  Set(inst, "image_xscale", -1);  // mirrored about the origin
  // Mirrored, the 12 columns right of the origin at x 110 move to its left, giving 110 - 12 = 98,
  // and the right edge becomes 110 + 4 - 1 = 113.
  EXPECT_EQ(Real(inst, "bbox_left"), 98.0);
  EXPECT_EQ(Real(inst, "bbox_right"), 113.0);
  Set(inst, "image_xscale", 1);
  // A quarter turn about the origin at (110, 50) swaps the extents: the box becomes 8 wide (108 to
  // 115) and 16 tall (38 to 53).
  Set(inst, "image_angle", 90);
  EXPECT_EQ(Real(inst, "bbox_left"), 108.0);
  EXPECT_EQ(Real(inst, "bbox_right"), 115.0);
  EXPECT_EQ(Real(inst, "bbox_top"), 38.0);
  EXPECT_EQ(Real(inst, "bbox_bottom"), 53.0);
}

TEST_F(BuiltinInstanceVariables, SpriteAndImage) {
  int sprite = AddSprite(3);
  Set(inst, "image_index", 7.5);  // stored as is
  EXPECT_EQ(Real(inst, "image_index"), 7.5);
  Set(inst, "sprite_index", sprite + 0.9);  // reals are truncated
  EXPECT_EQ(Real(inst, "sprite_index"), sprite);
  EXPECT_EQ(Real(inst, "image_index"), 0.0);  // 7 >= 3 frames
  EXPECT_EQ(Real(inst, "image_number"), 3.0);
  // Scales multiply the sprite's size and origin and keep their sign. xscale -2 gives width 16 *
  // -2 = -32 and x offset 4 * -2 = -8; yscale 0.5 gives height 4 and y offset 1.
  Set(inst, "image_xscale", -2);
  Set(inst, "image_yscale", 0.5);
  EXPECT_EQ(Real(inst, "sprite_width"), -32.0);
  EXPECT_EQ(Real(inst, "sprite_height"), 4.0);
  EXPECT_EQ(Real(inst, "sprite_xoffset"), -8.0);
  EXPECT_EQ(Real(inst, "sprite_yoffset"), 1.0);
  // With no sprite, the width and the frame count both read 0.
  Set(inst, "sprite_index", -1);
  EXPECT_EQ(Real(inst, "sprite_width"), 0.0);
  EXPECT_EQ(Real(inst, "image_number"), 0.0);
}

// image_single reads -1 while the instance animates. Assigning a frame number sets image_index to
// it and image_speed to 0. Assigning -1 restores image_speed 1 without moving image_index, and NaN
// also restores speed 1.
TEST_F(BuiltinInstanceVariables, ImageSingle) {
  Set(inst, "image_index", 1.5);
  EXPECT_EQ(Real(inst, "image_single"), -1.0);  // animating
  Set(inst, "image_single", -1);
  EXPECT_EQ(Real(inst, "image_speed"), 1.0);
  EXPECT_EQ(Real(inst, "image_index"), 1.5);
  Set(inst, "image_single", 2);
  EXPECT_EQ(Real(inst, "image_index"), 2.0);
  EXPECT_EQ(Real(inst, "image_speed"), 0.0);
  EXPECT_EQ(Real(inst, "image_single"), 2.0);
  Set(inst, "image_single", NAN);
  EXPECT_EQ(Real(inst, "image_speed"), 1.0);
}

// Alpha 0.5, blend 0xFF and angle 10 each clear the plain-draw flag; with alpha 1 and a white
// blend, it is set again once the angle is back at 0.
TEST_F(BuiltinInstanceVariables, PlainDrawFlag) {
  Set(inst, "image_alpha", 0.5);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
  Set(inst, "image_alpha", 1);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
  Set(inst, "image_blend", 0xFF);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
  EXPECT_EQ(Real(inst, "image_blend"), 255.0);
  Set(inst, "image_blend", 0xFFFFFF);
  Set(inst, "image_angle", 10);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
  Set(inst, "image_angle", 0);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
}

// mask_index is floored, so 2.5 reads back as 2, and the assignment marks the bounding box.
TEST_F(BuiltinInstanceVariables, MaskIndexRoundsAndMarks) {
  inst->m_InstFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
  Set(inst, "mask_index", 2.5);
  EXPECT_EQ(Real(inst, "mask_index"), 2.0);
  EXPECT_NE(inst->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY, 0u);
}

TEST_F(BuiltinInstanceVariables, PathAndTimeLine) {
  // Path and time-line values live in a record that reads do not create, each read giving -1.
  EXPECT_EQ(Real(inst, "path_index"), -1.0);
  EXPECT_EQ(Real(inst, "timeline_speed"), -1.0);
  EXPECT_EQ(Real(inst, "timeline_position"), -1.0);
  EXPECT_EQ(inst->m_pPathAndTimeline, nullptr);  // reads make no record
  // Writing timeline_position creates the record, with timeline_speed 1 and timeline_index -1.
  Set(inst, "timeline_position", 0);
  EXPECT_EQ(Real(inst, "timeline_speed"), 1.0);
  EXPECT_EQ(Real(inst, "timeline_index"), -1.0);
  // path_position is clamped to 0..1, so 1.5 reads 1 and -2 reads 0; a NaN path_positionprevious
  // reads back as 1, and path_endaction is floored.
  Set(inst, "path_position", 1.5);
  EXPECT_EQ(Real(inst, "path_position"), 1.0);
  Set(inst, "path_position", -2);
  EXPECT_EQ(Real(inst, "path_position"), 0.0);
  Set(inst, "path_positionprevious", NAN);
  EXPECT_EQ(Real(inst, "path_positionprevious"), 1.0);
  Set(inst, "path_endaction", 2.5);
  EXPECT_EQ(Real(inst, "path_endaction"), 2.0);
  Set(inst, "timeline_index", -7);  // any value is accepted
  EXPECT_EQ(Real(inst, "timeline_index"), -7.0);
}

TEST_F(BuiltinInstanceVariables, Layer) {
  // A layer at depth 300 in the fixture's room. Assigning its id puts the instance among the
  // layer's elements and gives the instance the layer's depth.
  CLayer* layer = CLayerManager::AddLayer(room, 300, "L");
  const int id = layer->m_id;
  EXPECT_EQ(Real(inst, "layer"), -1.0);
  Set(inst, "layer", id);
  EXPECT_EQ(Real(inst, "layer"), static_cast<double>(id));
  EXPECT_EQ(Real(inst, "depth"), 300.0);
  EXPECT_EQ(layer->m_elements.m_Count, 1);
  Set(inst, "layer", 99);  // no such layer: on no layer, keeping the id
  EXPECT_EQ(Real(inst, "layer"), -1.0);
  EXPECT_EQ(inst->m_nLayerID, 99);
  EXPECT_EQ(inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  EXPECT_EQ(layer->m_elements.m_Count, 0);
  Set(inst, "layer", NAN);  // the range-checked conversion
  EXPECT_EQ(inst->m_nLayerID, INT32_MIN);
  layer->m_dynamic = true;
  Set(inst, "layer", id);
  EXPECT_EQ(Real(inst, "layer"), -1.0);  // a layer the runner made itself
  // Tears down the room's layers and the layer manager that this test used.
  CLayerManager::CleanRoomLayers(room);
  CLayerManager::Finalize();
}

// Here async_load and event_data read -1, and delta_time reads g_ZSL_DeltaTime as it stands.
TEST_F(BuiltinInstanceVariables, GameValuesRegisteredWithTheInstance) {
  EXPECT_EQ(Real(inst, "async_load"), -1.0);
  EXPECT_EQ(Real(inst, "event_data"), -1.0);
  EXPECT_EQ(Real(inst, "webgl_enabled"), 1.0);
  g_ZSL_DeltaTime = 16667;
  EXPECT_EQ(Real(inst, "delta_time"), 16667.0);
}

TEST_F(BuiltinInstanceVariables, AnObjectThatIsNotAnInstanceHasNoFields) {
  QJObjectBase plain(0, VALUE_UNSET);
  // `out` starts as the real 3, so the check shows that a failed read rewrites it to undefined.
  // Writes fail both for a non-instance object and for a null one.
  Cell out(::Real(3));
  EXPECT_FALSE(Variable_GetValue_Direct(&plain, Id("x"), ARRAY_INDEX_NO_INDEX, &out.v));
  EXPECT_EQ(KindOf(&out.v), VALUE_UNDEFINED);
  RValue v = ::Real(1);
  EXPECT_FALSE(Variable_SetValue_Direct(&plain, Id("x"), ARRAY_INDEX_NO_INDEX, &v));
  EXPECT_FALSE(Variable_SetValue_Direct(nullptr, Id("speed"), ARRAY_INDEX_NO_INDEX, &v));
}

}  // namespace
