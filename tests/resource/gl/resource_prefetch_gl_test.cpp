// Prefetch and flush reach real GPU textures: texture groups and single textures become resident or are
// released, a sprite walk stops at a vector sprite, and only the sprite and background flushes flush the
// batch first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/string_nursery.h"
#include "gfx/gl/batch_gl_fixture.h"
#include "gfx/graphics_load.h"
#include "gfx/texture.h"
#include "resource/resource_functions.h"
#include "resource/sprite.h"
#include "runner/load/game_flags.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"
#include "support/sprite_table.h"
#include "support/value_cells.h"

namespace {

// Each test gets three 4 x 4 opaque green textures in slots and one texture group, hud, which is
// installed as the only entry of the global group table. The group holds the first and third
// texture, so the second one shows what a group call leaves alone. TearDown puts back every global
// that SetUp changes.
class ResourcePrefetchGL : public BatchGLTest {
 protected:
  void SetUp() override {
    BatchGLTest::SetUp();
    // The previous g_isVorn is kept so TearDown can put it back; every test here runs with it set.
    vorn_ = g_isVorn;
    g_isVorn = true;
    // Answer finds built-ins by name, so the table is emptied and the resource built-ins are
    // registered before any test calls them.
    FINALIZE_Code_Function();
    InitResourceFunctions();
    Sprite_Init();
    // Sixteen pixels, passed on the next line as 16 * 4 = 64 bytes.
    const std::vector<uint32_t> pixels(4 * 4, 0xFF00FF00u);
    for (int& slot : slots) {
      slot = GR_Texture_Create_And_Fill(4, 4, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
      ASSERT_GE(slot, 0);
    }
    group.name = "hud";
    group.textureCount = 2;
    // The group points into groupSlots, a member array, so its texture list lives exactly as long
    // as the fixture.
    group.textures = groupSlots;
    groupSlots[0] = slots[0];
    groupSlots[1] = slots[2];
    // The real group table and its count are saved before they are replaced.
    savedGroups_ = g_TextureGroupInfo;
    savedGroupCount_ = g_NumTextureGroupInfo;
    g_TextureGroupInfo = &group;
    g_NumTextureGroupInfo = 1;
  }
  void TearDown() override {
    g_TextureGroupInfo = savedGroups_;
    g_NumTextureGroupInfo = savedGroupCount_;
    // This empties the sprite table the second test fills. Those sprites hold textures that the
    // test has already removed from slots.
    Sprite_Init();
    // Only slots whose texture still exists are freed, which skips the slots the second test set
    // to -1.
    for (int slot : slots)
      if (GR_Texture_Exists(slot)) GR_Texture_Free(slot);
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    g_isVorn = vorn_;
    BatchGLTest::TearDown();
  }
  // One argument in and the numeric field out; the result is freed before returning, so a string
  // result would leak nothing.
  static double Answer(const char* name, RValue arg) {
    std::vector<RValue> args = {arg};
    RValue result = CallByName(name, args);
    const double v = result.val;
    FREE_RValue(&result);
    return v;
  }
  // A texture counts as ready only when texture_is_ready answers exactly 1.
  bool Ready(int slot) { return Answer("texture_is_ready", Real(slot)) == 1.0; }
  // This reads the texture's flag bit directly, without going through a built-in.
  bool Resident(int slot) { return (GR_Texture_Get(slot)->texture->flags & kTextureFlagResident) != 0; }
  // Three textured vertices leave the batch with pending vertices. A flush that reaches the batch
  // drops g_CurrentVertexCount back to 0, which is what the tests check.
  static void OpenBatch() {
    ASSERT_NE(Graphics::AllocVerts(PRIMITIVE_TRIANGLE_LIST, nullptr, VERTEX_FORMAT_TEXTURED, 3), nullptr);
    ASSERT_GT(g_CurrentVertexCount, 0);
  }

  int slots[3] = {-1, -1, -1};
  int32_t groupSlots[2] = {-1, -1};
  TextureGroupInfo group{};

 private:
  bool vorn_ = false;
  TextureGroupInfo* savedGroups_ = nullptr;
  int32_t savedGroupCount_ = 0;
};

// Every texture starts ready; texture_flush returns -1 and releases the texture's GL object, while
// the pending vertices stay.
TEST_F(ResourcePrefetchGL, TexturesAndGroupsBecomeResidentAndAreReleased) {
  for (int slot : slots) {
    ASSERT_TRUE(Ready(slot));
    OpenBatch();
    EXPECT_EQ(Answer("texture_flush", Real(slot)), -1);
    // texture_flush leaves the open batch alone.
    EXPECT_GT(g_CurrentVertexCount, 0);
    // The pending vertices are discarded so the next slot opens a batch of its own.
    Graphics::ResetVBuffers();
    EXPECT_FALSE(Ready(slot));
    EXPECT_EQ(GR_Texture_Get(slot)->texture->glName, kNoGLObject);
  }
  // Prefetching by group name makes only the group's two textures ready; slot 1 stays released.
  EXPECT_EQ(Answer("texture_prefetch", Str("hud")), -1);
  EXPECT_TRUE(Ready(slots[0]));
  EXPECT_FALSE(Ready(slots[1]));
  EXPECT_TRUE(Ready(slots[2]));
  EXPECT_TRUE(Resident(slots[0]));
  // A single texture can also be prefetched by its index.
  EXPECT_EQ(Answer("texture_prefetch", Real(slots[1])), -1);
  EXPECT_TRUE(Ready(slots[1]));
  {
    // The recorder captures debug output only within this block; the unknown group still returns
    // -1.
    ConsoleRecording console;
    EXPECT_EQ(Answer("texture_prefetch", Str("nope")), -1);
    EXPECT_EQ(console.debug.All(), "texture_prefetch(): Texture group nope not found\n");
  }
  // The group flush releases slots 0 and 2 only, so slot 1, prefetched on its own, stays ready.
  EXPECT_EQ(Answer("texture_flush", Str("hud")), -1);
  EXPECT_FALSE(Ready(slots[0]));
  EXPECT_TRUE(Ready(slots[1]));
  EXPECT_FALSE(Ready(slots[2]));
}

// The sprites take ids 0, 1 and 2 in the order they are added, so the vector sprite is id 1, as
// the expected message shows.
TEST_F(ResourcePrefetchGL, SpriteFlushWalkStopsAtAVectorSpriteAfterFlushingTheBatch) {
  CSprite* a = AddTestSprite(4, 4, 0, 2, false, "spr_a");
  a->m_textures = {slots[0], slots[1]};
  AddTestSprite(4, 4, 0, 1, false, "spr_vector")->m_type = SPRITE_TYPE_VECTOR;
  CSprite* b = AddTestSprite(4, 4, 0, 1, false, "spr_b");
  b->m_textures = {slots[2]};
  // TearDown's free loop now skips these textures.
  slots[0] = slots[1] = slots[2] = -1;  // the sprites own them now
  OpenBatch();
  ConsoleRecording console;
  // The built-in gets an array value holding 0, 1 and 2.
  RValue row = Undefined();
  row.kind = VALUE_ARRAY;
  row.pRefArray = ARRAY_RefAlloc(&row);
  for (int i = 0; i < 3; ++i) {
    RValue entry = Real(i);
    SET_RValue_Array(&row, &entry, i);
  }
  // The batch is flushed first. The walk then releases sprite 0's textures and stops at id 1, so
  // sprite 2's texture stays ready.
  EXPECT_EQ(Answer("sprite_flush_multi", row), -1);
  EXPECT_EQ(g_CurrentVertexCount, 0);
  // The batch flush reports on the same console; the walk's own lines are those naming it.
  std::vector<std::string> walk;
  for (const std::string& m : console.debug.messages)
    if (m.rfind("sprite_flush_multi", 0) == 0) walk.push_back(m);
  EXPECT_EQ(walk,
            std::vector<std::string>{"sprite_flush_multi: not supported for vector sprites (sprite id 1)\n"});
  EXPECT_FALSE(Ready(a->m_textures[0]));
  EXPECT_FALSE(Ready(a->m_textures[1]));
  EXPECT_TRUE(Ready(b->m_textures[0]));
  // The sprite calls answer 0, where the texture calls answer -1.
  EXPECT_EQ(Answer("sprite_prefetch", Real(0)), 0);
  EXPECT_TRUE(Ready(a->m_textures[0]));
  EXPECT_TRUE(Ready(a->m_textures[1]));
  OpenBatch();
  // A single sprite flush also empties the open batch before it releases the texture.
  EXPECT_EQ(Answer("sprite_flush", Real(2)), 0);
  EXPECT_EQ(g_CurrentVertexCount, 0);
  EXPECT_FALSE(Ready(b->m_textures[0]));
}

}  // namespace
