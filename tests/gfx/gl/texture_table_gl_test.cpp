// The texture table: slots, their image and texel sizes, reuse and the end of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/texture_table.h"
#include "png_payload.h"
#include "renderer_gl_fixture.h"

namespace {
// Ends the texture table after each test, so every test starts from slot 0 and no table textures
// are left for the base fixture's teardown.
class TextureTableGL : public RendererGLTest {
 protected:
  void TearDown() override {
    GR_Texture_End();
    RendererGLTest::TearDown();
  }
};

// Slots are handed out from 0. A freed slot answers as absent, with size queries returning 1.0;
// freeing it twice or freeing an out-of-range slot does nothing, and the next create takes the
// lowest free slot again, so the count stays 2.
TEST_F(TextureTableGL, FreedSlotsAreReusedAndAnswerAsFree) {
  const std::string png = Png(20, 10, std::vector<uint8_t>(20 * 10 * 4, 0x7F));
  const int a = GR_Texture_Create(png.data(), static_cast<int64_t>(png.size()), false, true);
  const int b = GR_Texture_Create_From_File(png.data(), static_cast<int64_t>(png.size()));
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  EXPECT_EQ(GR_Texture_Get(a)->width, 20);
  EXPECT_FLOAT_EQ(GR_Texture_Get(a)->texelWidth, 1.0f / 20.0f);
  EXPECT_EQ(GR_Texture_Get_Surface(b)->tableSlot, b);
  EXPECT_EQ(GR_Texture_Get_Surface(b)->flags & kTextureFlagNotScalable, kTextureFlagNotScalable);
  EXPECT_FLOAT_EQ(GR_Texture_Get_Width(a), 1.0f);
  GR_Texture_Free(a);
  GR_Texture_Free(a);  // already free: ignored
  GR_Texture_Free(99);
  EXPECT_FALSE(GR_Texture_Exists(a));
  EXPECT_EQ(GR_Texture_Get(a), nullptr);
  EXPECT_EQ(GR_Texture_Get_Surface(a), nullptr);
  EXPECT_EQ(GR_Texture_Get_Width(a), 1.0f);
  EXPECT_EQ(GR_Texture_Get_Height(-1), 1.0f);
  EXPECT_FALSE(GR_Texture_Set(a));  // binds the blank texture
  EXPECT_EQ(_pLastTexture[0], g_pBlankTexture);
  EXPECT_EQ(GR_Texture_Create_Empty(8, 8, false, false, 0), a);
  EXPECT_EQ(tex_textures.count, 2);
}

// With NPOT off, a 100 x 60 image is placed in a 128 x 64 texture: the slot keeps the image size,
// the texel sizes are 1/128 and 1/64, and the width query gives 100/128 = 0.78125.
TEST_F(TextureTableGL, RawPixelsKeepTheImageSizeAndTakeTheTexturesTexels) {
  g_SupportNPOT = false;
  std::vector<uint32_t> pixels(100 * 60, 0xFF00FF00u);
  const int slot =
      GR_Texture_Create_And_Fill(100, 60, pixels.data(), static_cast<int64_t>(pixels.size()) * 4);
  const TextureSlot* s = GR_Texture_Get(slot);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 100);
  EXPECT_EQ(s->height, 60);
  EXPECT_FLOAT_EQ(s->texelWidth, 1.0f / 128.0f);
  EXPECT_FLOAT_EQ(s->texelHeight, 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(GR_Texture_Get_Width(slot), 100.0f / 128.0f);
  // A registered texture takes the sizes it is given.
  const int added = GR_Texture_Add(GR_Texture_Get_Surface(slot), 50, 25);
  EXPECT_FLOAT_EQ(GR_Texture_Get(added)->texelWidth, 1.0f / 50.0f);
  // Both slots now point at the same texture; clearing inUse leaves freeing it to the first slot
  // when the table ends.
  tex_textures.slots[added]->inUse = 0;  // the texture belongs to the first slot
}

// Each byte becomes the alpha of a white pixel, e.g. 64 gives 0x40FFFFFF; row 1 starts at
// t->width, which serves as the row stride.
TEST_F(TextureTableGL, GlyphBytesBecomeTheAlphaOfWhite) {
  const uint8_t bytes[4] = {0, 64, 128, 255};
  const int slot = GR_Texture_Create_Bytes(2, 2, bytes);
  const Texture* t = GR_Texture_Get_Surface(slot);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->pixels, nullptr);
  const auto* words = reinterpret_cast<const uint32_t*>(t->pixels);
  EXPECT_EQ(words[0], 0x00FFFFFFu);
  EXPECT_EQ(words[1], 0x40FFFFFFu);
  // Row 1, column 1 holds byte 255, so the whole word is 0xFFFFFFFF.
  EXPECT_EQ(words[t->width + 1], 0xFFFFFFFFu);
  EXPECT_NE(t->glName, kNoGLObject);
}

// GR_Texture_End frees every slot's texture, empties the table and zeroes tex_numb.
TEST_F(TextureTableGL, TheEndFreesEveryTextureAndTheTable) {
  std::vector<uint32_t> pixels(4, 0xFFFFFFFFu);
  GR_Texture_Create_And_Fill(2, 2, pixels.data(), 16);
  GR_Texture_Create_Empty(4, 4, true, false, 0);
  ASSERT_NE(Texture::ms_pFirst, nullptr);
  GR_Texture_End();
  EXPECT_EQ(tex_textures.count, 0);
  EXPECT_EQ(tex_numb, 0);
  // Only the blank texture of the stages is left.
  int left = 0;
  // The blank texture belongs to the stages, not to the table, so it is the one list member
  // allowed to remain.
  for (Texture* t = Texture::ms_pFirst; t != nullptr; t = t->next) left += t != g_pBlankTexture;
  EXPECT_EQ(left, 0);
}

}  // namespace
