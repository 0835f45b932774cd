// The sprite table: appending, deleting and finding by name, the name map's growth and key rules, and the
// marking of instances that show a sprite.
#include <gtest/gtest.h>

#include <string>

#include "core/hash_map.h"
#include "core/murmur_hash.h"
#include "resource/game_options.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite.h"
#include "runner/collision/collision.h"
#include "support/instance_world.h"
#include "support/sprite_table.h"

namespace {

class SpriteTable : public ::testing::Test {
 protected:
  void SetUp() override { Sprite_Init(); }
  void TearDown() override { FINALIZE_Sprite_Main(); }
};

TEST_F(SpriteTable, AppendsDeletesAndFindsByName) {
  for (int i = 0; i < 10; ++i) AddTestSprite(4, 4, 0, 1, false, ("spr_" + std::to_string(i)).c_str());
  EXPECT_EQ(Sprite_AddEmpty(), 10);
  EXPECT_EQ(Sprite_AddEmpty(), 11);
  EXPECT_EQ(Sprite_AddEmpty(), 12);
  EXPECT_STREQ(Sprite_Name(10), "__newsprite10");
  EXPECT_EQ(Sprite_Find("__newsprite11"), 11);
  EXPECT_EQ(Sprite_Data(12)->m_index, 12);
  EXPECT_STREQ(Sprite_Data(12)->m_pName, "__newsprite12");
  // An added sprite is in the cleared state: a 1 x 1 transparent, precise, preloading bitmap sprite.
  const CSprite* empty = Sprite_Data(12);
  EXPECT_EQ(empty->m_numb, 0);
  EXPECT_EQ(empty->m_width, 1);
  EXPECT_EQ(empty->m_height, 1);
  EXPECT_EQ(empty->m_type, SPRITE_TYPE_BITMAP);
  EXPECT_TRUE(empty->m_transparent);
  EXPECT_TRUE(empty->m_preciseCollision);
  EXPECT_TRUE(empty->m_preload);
  EXPECT_FALSE(empty->m_smooth);
  EXPECT_EQ(empty->m_playbackSpeed, 30.0f);
  EXPECT_EQ(Sprite_Find("spr_3"), 3);

  EXPECT_TRUE(Sprite_Delete(3));
  EXPECT_FALSE(Sprite_Exists(3));
  EXPECT_STREQ(Sprite_Name(3), "<undefined>");
  EXPECT_EQ(Sprite_Find("spr_3"), -1);
  EXPECT_EQ(Sprite_Find("spr_4"), 4);
  EXPECT_EQ(CountSprites(), 12);
  // Slots never move or get reused: the next add takes a new one.
  EXPECT_EQ(Sprite_AddEmpty(), 13);
  EXPECT_EQ(Sprite_Number(), 14);
  for (const int bad : {3, -1, 14, 1 << 30}) EXPECT_FALSE(Sprite_Delete(bad)) << bad;
  EXPECT_EQ(Sprite_Find(""), -1);
  EXPECT_EQ(Sprite_Find(nullptr), -1);
  EXPECT_EQ(Sprite_Find("spr_99"), -1);

  // A reset empties the map as well as the slots.
  Sprite_Init();
  EXPECT_EQ(Sprite_Number(), 0);
  EXPECT_EQ(Sprite_Find("spr_4"), -1);
  EXPECT_EQ(Sprite_Find("__newsprite11"), -1);
}

TEST_F(SpriteTable, NamesOfOneHashAreToldApart) {
  ASSERT_EQ(CalcNameHash("spr_64232") & 0x7FFFFFFFu, 0x17F2C3AFu);
  ASSERT_EQ(CalcNameHash("spr_73307") & 0x7FFFFFFFu, 0x17F2C3AFu);
  AddTestSprite(4, 4, 0, 1, false, "spr_64232");
  AddTestSprite(4, 4, 0, 1, false, "spr_73307");
  EXPECT_EQ(Sprite_Find("spr_64232"), 0);
  EXPECT_EQ(Sprite_Find("spr_73307"), 1);
  // Deleting one takes out its own element, not the other's.
  EXPECT_TRUE(Sprite_Delete(1));
  EXPECT_EQ(Sprite_Find("spr_73307"), -1);
  EXPECT_EQ(Sprite_Find("spr_64232"), 0);
  EXPECT_TRUE(Sprite_Delete(0));
  EXPECT_EQ(Sprite_Find("spr_64232"), -1);
}

// The map type of the table, on its own so that its capacity starts at 128 whatever earlier tests did.
TEST(SpriteNameMap, GrowsOnThe78thInsertionAndMatchesKeysByPointer) {
  CHashMap<const char*, int, 7> map;
  std::vector<std::string> names;
  for (int i = 0; i < 78; ++i) names.push_back("name_" + std::to_string(i));
  for (int i = 0; i < 77; ++i) map.Insert(names[static_cast<size_t>(i)].c_str(), i);
  EXPECT_EQ(map.Size(), 128);
  map.Insert(names[77].c_str(), 77);
  EXPECT_EQ(map.Size(), 256);
  for (int i = 0; i < 78; ++i) EXPECT_EQ(*map.Find(names[static_cast<size_t>(i)].c_str()), i);

  // The same pointer again replaces the value; a copy of the text is another key.
  const char* key = names[5].c_str();
  map.Insert(key, 500);
  EXPECT_EQ(map.Count(), 78);
  EXPECT_EQ(*map.Find("name_5"), 500);
  const std::string copy = names[5];
  map.Insert(copy.c_str(), 501);
  EXPECT_EQ(map.Count(), 79);
}

TEST_F(SpriteTable, MarkInstancesAsDirtyMarksBothListsOfTheRunningRoom) {
  option_use_fast_collision = true;
  {
    InstanceWorld world;
    CObjectTW* object = world.Object(0, "obj");
    CInstance* shown = world.Make(100001, object);
    CInstance* other = world.Make(100002, object);
    CInstance* asleep = world.Make(100003, object, false);
    world.m_room.m_Deactive.Append(asleep);
    for (CInstance* inst : {shown, other, asleep}) {
      inst->m_InstFlags = (inst->m_InstFlags & ~INSTANCE_FLAG_BBOX_DIRTY) | INSTANCE_FLAG_SOLID;
      inst->i_spriteindex = 2;
    }
    other->i_spriteindex = 3;
    CollisionDirtyList().Clear();

    MarkInstancesAsDirty(2);
    EXPECT_TRUE(shown->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY);
    EXPECT_TRUE(asleep->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY);
    EXPECT_FALSE(other->m_InstFlags & INSTANCE_FLAG_BBOX_DIRTY);
    EXPECT_TRUE(shown->m_collisionDirtyLink.m_pList == &CollisionDirtyList());
    EXPECT_TRUE(asleep->m_collisionDirtyLink.m_pList == &CollisionDirtyList());
    EXPECT_TRUE(other->m_collisionDirtyLink.m_pList == nullptr);
    CollisionDirtyList().Clear();
  }
  option_use_fast_collision = false;
}

}  // namespace
