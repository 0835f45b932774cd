// The saved-game record of an instance: its length with and without the path record, what reading takes
// from the object type and what from the record, clamping, variables and their count warning, cut-short
// records, and the diagnostic dump.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "data/buffer.h"
#include "resource/sprite.h"
#include "runner/instance/instance.h"
#include "runner/object/object_type.h"
#include "support/instance_world.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"

namespace {

// Fixture for the instance record tests. Each test starts from a fresh memory manager. Teardown
// restores every global a test here may change: the world's instances, the sprite table, the
// instance-variable count, the sub-functions option and the variable names the dump test
// registers. This keeps a test that widens the slots or names a variable from leaking into the
// next one.
class InstanceSave : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
  // World first, then sprites: the world's instances may still refer to sprite indices until they
  // are cleared.
  void TearDown() override {
    world.Clear();
    Sprite_Init();
    g_nInstanceVariables = 0;
    g_subFunctionsOption = false;
    FINALIZE_Code_Variable();
  }
  // A grow buffer of alignment 1 holding the instance's record, read position at its start.
  static std::unique_ptr<IBuffer> Saved(CInstance* inst) {
    auto b = std::make_unique<Buffer_Standard>(0, eBuffer_Grow, 1);
    inst->Serialise(b.get());
    // Without this rewind the position would sit at the record's end, and reading would start past
    // every field; the length test checks that the position is 0.
    b->Seek(eBuffer_Start, 0);
    return b;
  }
  // The read goes into a blank instance at 0,0 with id 0, so every field that comes back shows
  // what the record or the object type supplied. The instance is returned even when reading fails,
  // and `ok` is optional for tests that need only the instance.
  static std::unique_ptr<CInstance> Loaded(IBuffer* b, bool* ok = nullptr) {
    auto inst = std::make_unique<CInstance>(0.0f, 0.0f, 0, 0, false);
    const bool read = inst->DeSerialise(b, false);
    if (ok != nullptr) *ok = read;
    return inst;
  }
  // Sprites are numbered in the order they are added after teardown's Sprite_Init, so the first
  // call in a test gives index 0, as the dump's "0(ship)" shows.
  static void AddSprite(const char* name) { AddTestSprite(8, 8, 0, 1, false, name); }

  InstanceWorld world;
  // Records the debug console, where the variable-count warning appears.
  ConsoleRecording consoles;
};

TEST_F(InstanceSave, PathRecordDecidesTheRecordLength) {
  struct Case {
    bool withPath;
    int valuesBeforeLayer;
  } cases[] = {{false, 44}, {true, 57}};
  CObjectTW* object = world.Object(0, "obj");
  for (const Case& c : cases) {
    // 100001 + false and 100001 + true give each case its own id, 100001 and 100002.
    CInstance* inst = world.Make(100001 + c.withPath, object);
    inst->m_nLayerID = 77;
    // A path position gives the instance the path record that lengthens the saved record.
    if (c.withPath) inst->SetPathPosition(0.25f);
    auto b = Saved(inst);
    EXPECT_EQ(b->m_Position, 0);
    EXPECT_EQ(b->m_UsedSize, 4 * (c.valuesBeforeLayer + 1)) << c.withPath;
    RValue layer{};
    // Peek reads at a byte offset without moving the position: offset 176 without the path, 228
    // with it.
    b->Peek(4 * c.valuesBeforeLayer, eBuffer_S32, &layer);
    EXPECT_EQ(layer.v32, 77) << c.withPath;
  }
}

TEST_F(InstanceSave, ReadingTakesSolidAndVisibleFromTheObjectAndTheRestFromTheRecord) {
  CObjectTW* object = world.Object(0, "obj");
  // The instance clears VISIBLE and SOLID below, yet the copy has both set, so those two bits come
  // from the object, not the record.
  object->m_Flags = OBJECT_FLAGS_FRESH | OBJECT_FLAG_SOLID;
  object->m_spriteindex = 0;
  AddSprite("ship");
  AddSprite("rock");
  CInstance* inst = world.Make(100005, object);
  inst->m_InstFlags &= ~(INSTANCE_FLAG_VISIBLE | INSTANCE_FLAG_SOLID);  // made invisible and not solid
  inst->m_InstFlags |= INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE;
  inst->i_spriteindex = 1;  // stored directly, not through the sprite setter
  inst->i_imageindex = 2.0f;
  inst->i_imagespeed = 0.5f;
  inst->i_imageblend = 0x123456;
  inst->i_hspeed = -3.5f;
  inst->i_gravitydir = 90.0f;
  // Timer 11 is the last slot of the timer array; the dump lists timers 0 to 11.
  inst->SetTimer(11, 42);
  inst->m_nLayerID = 9;
  inst->SetPosition(40.0f, 50.0f);  // moved in this step: the box is stale until saved

  auto b = Saved(inst);
  auto copy = std::make_unique<CInstance>(0.0f, 0.0f, 0, 0, false);
  copy->m_InstFlags |= INSTANCE_FLAG_ON_LAYER;  // the reader's layer bit stays
  ASSERT_TRUE(copy->DeSerialise(b.get(), false));

  EXPECT_EQ(copy->i_id, 100005);
  EXPECT_EQ(copy->m_pObject, object);
  EXPECT_NE(copy->m_InstFlags & INSTANCE_FLAG_VISIBLE, 0u);
  EXPECT_NE(copy->m_InstFlags & INSTANCE_FLAG_SOLID, 0u);
  EXPECT_NE(copy->m_InstFlags & INSTANCE_FLAG_PERSISTENT, 0u);
  EXPECT_NE(copy->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  EXPECT_EQ(copy->i_spriteindex, 1);
  EXPECT_EQ(copy->i_imageindex, 2.0f);
  EXPECT_EQ(copy->i_imagespeed, 0.5f);
  EXPECT_EQ(copy->i_imageblend, 0x123456u);
  EXPECT_EQ(copy->i_hspeed, -3.5f);
  EXPECT_EQ(copy->i_gravitydir, 90.0f);
  EXPECT_EQ(copy->GetTimer(11), 42);
  EXPECT_EQ(copy->m_nLayerID, 9);
  // No path position was set, so no path record was written and none is created on reading.
  EXPECT_EQ(copy->m_pPathAndTimeline, nullptr);
  // The box of the new position (sprite 1's 8 x 8 box at 40, 50), not the one before the move.
  EXPECT_EQ(copy->i_bbox.left, 40);
  // Right and bottom are inclusive: 40 + 8 - 1 = 47 and 50 + 8 - 1 = 57.
  EXPECT_EQ(copy->i_bbox.top, 50);
  EXPECT_EQ(copy->i_bbox.right, 47);
  EXPECT_EQ(copy->i_bbox.bottom, 57);

  // A reader in no layer and no collision tree keeps both bits clear.
  b->Seek(eBuffer_Start, 0);
  // Loaded's reader starts with neither bit set, so both stay clear although the saved instance
  // had both.
  EXPECT_EQ(Loaded(b.get())->m_InstFlags & (INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_IN_COLLISION_TREE), 0u);
  inst->m_InstFlags &= ~INSTANCE_FLAG_IN_COLLISION_TREE;
}

TEST_F(InstanceSave, SavedPathPositionsAreClampedAndTheRestOfThePathRecordKept) {
  CInstance* inst = world.Make(100001, world.Object(0, "obj"));
  // Asking for the path record creates it, so the record is saved with path fields even though no
  // path position was set.
  CPathAndTimeline* p = inst->PathAndTimeline();
  p->i_pathindex = 3;
  p->i_pathend = 2;
  p->i_timelinespeed = 4.0f;
  auto b = Saved(inst);
  // Fields 46 and 47 (path position and previous position) written out of range.
  RValue high{};
  high.val = 1.5;
  RValue low{};
  low.val = -0.5;
  // Byte offsets 180 and 184 are values 45 and 46 counted from zero, the path position and the
  // previous position.
  b->Poke(4 * 45, eBuffer_F32, &high);
  b->Poke(4 * 46, eBuffer_F32, &low);
  auto copy = Loaded(b.get());
  ASSERT_NE(copy->m_pPathAndTimeline, nullptr);
  // The path position is clamped to 0..1 on reading: 1.5 becomes 1 and -0.5 becomes 0.
  EXPECT_EQ(copy->m_pPathAndTimeline->i_pathposition, 1.0f);
  EXPECT_EQ(copy->m_pPathAndTimeline->i_pathpositionprevious, 0.0f);
  EXPECT_EQ(copy->m_pPathAndTimeline->i_pathindex, 3);
  EXPECT_EQ(copy->m_pPathAndTimeline->i_pathend, 2);
  EXPECT_EQ(copy->m_pPathAndTimeline->i_timelinespeed, 4.0f);
}

TEST_F(InstanceSave, VariablesFollowTheFixedFieldsAndACountMismatchWarnsAndReadsOn) {
  // The count in force when the instance is made sizes its slots, here three.
  g_nInstanceVariables = 3;
  CInstance* inst = world.Make(100001, world.Object(0, "obj"));
  inst->m_slots[0].kind = VALUE_REAL;
  inst->m_slots[0].val = 2.5;
  // Slot 1 is left unset, to show that an unset slot comes back unset.
  QJCreateString(&inst->m_slots[2], "shield");
  auto b = Saved(inst);

  // With the same count all three slots come back and nothing is printed.
  auto same = Loaded(b.get());
  EXPECT_EQ(same->m_slots[0].val, 2.5);
  EXPECT_EQ(KindOf(&same->m_slots[1]), VALUE_UNSET);
  EXPECT_STREQ(same->m_slots[2].pRefString->get(), "shield");
  EXPECT_EQ(consoles.debug.All(), "");

  // A game with fewer instance variables: the warning, and the extra slot goes to the slot map.
  g_nInstanceVariables = 2;
  b->Seek(eBuffer_Start, 0);
  bool ok = false;
  // A count that differs from the game's still reads to the end and reports success.
  auto fewer = Loaded(b.get(), &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(consoles.debug.All(), "WARNING! game_load variable mismatch - unpredictable results!");
  // All three saved values were taken, although the game now has only two slots.
  EXPECT_EQ(b->m_Position, b->m_UsedSize);
  EXPECT_EQ(fewer->m_slots[0].val, 2.5);
  ASSERT_NE(fewer->m_slotMap, nullptr);
  // The saved value whose index is past the game's slots is kept in the slot map under its index,
  // 2.
  ASSERT_NE(fewer->m_slotMap->Find(2), nullptr);
  EXPECT_STREQ((*fewer->m_slotMap->Find(2))->pRefString->get(), "shield");
}

TEST_F(InstanceSave, ARecordCutShortOrWithAnImpossibleCountIsRefused) {
  g_nInstanceVariables = 1;
  CInstance* inst = world.Make(100001, world.Object(0, "obj"));
  // With the path record present, the cuts cover the path fields as well as the variables.
  inst->SetPathPosition(0.5f);
  QJCreateString(&inst->m_slots[0], "text");
  auto whole = Saved(inst);
  const int length = whole->m_UsedSize;
  // Every length from 0 up to one byte short of the whole record must be refused.
  for (int cut = 0; cut < length; ++cut) {
    // A fixed buffer of exactly `cut` bytes, so reading cannot run into bytes left over from the
    // whole record.
    Buffer_Standard part(cut, eBuffer_Fixed, 1);
    whole->Copy(0, cut, &part, 0);
    bool ok = true;
    Loaded(&part, &ok);
    EXPECT_FALSE(ok) << "cut at " << cut;
  }
  // The variable count set beyond what the bytes left could hold.
  RValue huge{};
  huge.val = 0x7FFFFFFF;
  // With the path record the fixed fields end at byte 4 * 58 = 232 (57 values plus the layer id),
  // so this overwrites the variable count that follows them.
  whole->Poke(4 * 58, eBuffer_S32, &huge);
  bool ok = true;
  Loaded(whole.get(), &ok);
  EXPECT_FALSE(ok);
}

TEST_F(InstanceSave, DumpPrintsEveryFieldThenTheSetVariables) {
  g_subFunctionsOption = true;
  // Registers "hp" as a self variable in slot 1, so the dump prints slot 1 under that name.
  Code_Variable_Init(0, 2, 0);
  Code_Variable_Find_Set("hp", VARIABLE_TARGET_SELF, 1);
  // Slot 0 stays unset and is left out of the dump; only the set slot 1 is printed.
  g_nInstanceVariables = 2;
  AddSprite("ship");
  CInstance* inst = world.Make(100007, world.Object(4, "obj"));
  inst->i_spriteindex = 0;
  inst->i_x = 1.5f;
  // The braces fill left, top, right, bottom, as the dump's 1, 2, 3, 4 show.
  inst->i_bbox = {1, 2, 3, 4};
  inst->SetTimer(0, 5);
  inst->m_slots[1].kind = VALUE_REAL;
  inst->m_slots[1].val = 12.0;
  RecordingConsole out;
  inst->Dump(&out);
  // Reals print with six decimals, integers plain, the sprite index with its name in parentheses,
  // and timers without a value print -1. The timer lines are laid out differently from the fixed
  // fields, and the variable prints without decimals; the test pins this exact text.
  const std::string expected =
      "i_id                   = 100007\n"
      "i_spriteindex          = 0(ship)\n"
      "i_imageindex           = 0.000000\n"
      "i_imagespeed           = 1.000000\n"
      "i_imagescalex          = 1.000000\n"
      "i_imagescaley          = 1.000000\n"
      "i_imageangle           = 0.000000\n"
      "i_imagealpha           = 1.000000\n"
      "i_imageblend           = 16777215\n"
      "i_maskindex            = -1\n"
      "i_depth                = 0.000000\n"
      "i_x                    = 1.500000\n"
      "i_y                    = 0.000000\n"
      "i_xstart               = 0.000000\n"
      "i_ystart               = 0.000000\n"
      "i_xprevious            = 0.000000\n"
      "i_yprevious            = 0.000000\n"
      "i_direction            = 0.000000\n"
      "i_speed                = 0.000000\n"
      "i_friction             = 0.000000\n"
      "i_gravitydir           = 270.000000\n"
      "i_gravity              = 0.000000\n"
      "i_hspeed               = 0.000000\n"
      "i_vspeed               = 0.000000\n"
      "i_bbox.left            = 1\n"
      "i_bbox.right           = 3\n"
      "i_bbox.top             = 2\n"
      "i_bbox.bottom          = 4\n"
      "i_objindex             = 4\n"
      "i_timer[0]           = 5\n"
      "i_timer[1]           = -1\n"
      "i_timer[2]           = -1\n"
      "i_timer[3]           = -1\n"
      "i_timer[4]           = -1\n"
      "i_timer[5]           = -1\n"
      "i_timer[6]           = -1\n"
      "i_timer[7]           = -1\n"
      "i_timer[8]           = -1\n"
      "i_timer[9]           = -1\n"
      "i_timer[10]           = -1\n"
      "i_timer[11]           = -1\n"
      "hp = 12\n";
  EXPECT_EQ(out.All(), expected);
}

}  // namespace
