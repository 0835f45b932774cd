// The engine's atlas page textures for skeleton sprites: embedded images handed out page by page, page
// files decoded from the save area or the bundle, and textures freed with the sprite only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "datafile/sprites.h"
#include "gfx/gl/renderer_gl_fixture.h"
#include "gfx/texture_grab.h"
#include "gfx/texture_table.h"
#include "resource/sprite_skeleton_textures.h"
#include "skeleton/atlas.h"
#include "skeleton/engine_hooks.h"
#include "skeleton/skeleton_payload.h"
#include "support/file_areas.h"
#include "support/image_fixtures.h"

namespace {

using datafile::SkeletonPayload;

const char* kJson = R"({"bones":[{"name":"root"}]})";

std::string PagesAtlas(int n, int size) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(i), s = std::to_string(size);
    text += "\np" + id + ".png\nsize: " + s + "," + s +
            "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nr" + id +
            "\n  rotate: false\n  xy: 0, 0\n  size: 2, 2\n  orig: 2, 2\n  offset: 0, 0\n  index: -1\n";
  }
  return text;
}

std::vector<uint8_t> Solid(int w, int h, uint32_t rgba) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 4; ++c) pixels.push_back(static_cast<uint8_t>(rgba >> (24 - 8 * c)));
  return pixels;
}

SkeletonPayload::Image PngImage(int w, int h, uint32_t rgba) {
  const std::string png = fixtures::MakeRgbaPng(w, h, Solid(w, h, rgba));
  return {static_cast<uint32_t>(w), static_cast<uint32_t>(h), std::vector<uint8_t>(png.begin(), png.end())};
}

// The first pixel of a texture slot, as 0xRRGGBBAA.
uint32_t FirstPixel(int slot) {
  uint8_t* p = Graphics::Texture_GrabRect(GR_Texture_Get_Surface(slot), 0, 0, 1, 1);
  if (p == nullptr) return 0;
  const uint32_t v = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  MemoryManager::Free(p);
  return v;
}

int SlotsInUse() {
  int n = 0;
  for (int i = 0; i < tex_numb; ++i) n += GR_Texture_Exists(i);
  return n;
}

std::vector<spAtlasPage*> Pages(const CSkeletonSprite& sprite) {
  std::vector<spAtlasPage*> pages;
  for (spAtlasPage* p = sprite.m_pAtlas != nullptr ? sprite.m_pAtlas->pages : nullptr; p; p = p->next)
    pages.push_back(p);
  return pages;
}

class SkeletonTexturesGL : public RendererGLTest {
 protected:
  void SetUp() override {
    RendererGLTest::SetUp();
    spRuntime_reset();
    INITIALIZE_Skeleton_Textures();
    // Slot 0 is taken first, so that no page texture is the renderer object 0 (no texture).
    placeholder_ = GR_Texture_Create_And_Fill(1, 1, Solid(1, 1, 0).data(), 4);
  }
  void TearDown() override {
    GR_Texture_End();
    spRuntime_reset();
    SkeletonSprite_FreePendingTextures();
    RendererGLTest::TearDown();
  }
  int placeholder_ = -1;
};

// Two images and three pages: each page gets its own texture, the third made again from the second image,
// and each page takes its image's size from the record.
TEST_F(SkeletonTexturesGL, PagesPastTheLastImageReuseIt) {
  SkeletonPayload p;
  p.json = kJson;
  p.atlas = PagesAtlas(3, 64);
  p.images = {PngImage(4, 2, 0xFF0000FFu), PngImage(2, 4, 0x00FF00FFu)};
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  ASSERT_TRUE(sprite->HasData());
  const std::vector<spAtlasPage*> pages = Pages(*sprite);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[2]->rendererObject, pages[1]->rendererObject);
  const uint32_t colours[] = {0xFF0000FFu, 0x00FF00FFu, 0x00FF00FFu};
  const int widths[] = {4, 2, 2};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(GR_Texture_Exists(pages[i]->rendererObject));
    EXPECT_EQ(FirstPixel(pages[i]->rendererObject), colours[i]);
    EXPECT_EQ(pages[i]->width, widths[i]);
    EXPECT_EQ(sprite->GetAtlasTextureID(static_cast<int>(i)), pages[i]->rendererObject);
  }
  EXPECT_EQ(sprite->GetAtlasTextureID(5), pages[0]->rendererObject);
}

TEST_F(SkeletonTexturesGL, ReleasingTheSpriteFreesItsPageTextures) {
  SkeletonPayload p;
  p.version = 1;
  p.json = kJson;
  p.atlas = PagesAtlas(2, 8);
  p.images = {PngImage(2, 2, 0x0000FFFFu)};
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  ASSERT_TRUE(sprite->HasData());
  const int first = sprite->GetAtlasTextureID(0), second = sprite->GetAtlasTextureID(1);
  ASSERT_TRUE(GR_Texture_Exists(first));
  ASSERT_TRUE(GR_Texture_Exists(second));
  EXPECT_EQ(FirstPixel(second), 0x0000FFFFu);
  sprite.reset();
  EXPECT_FALSE(GR_Texture_Exists(first));
  EXPECT_FALSE(GR_Texture_Exists(second));
  EXPECT_TRUE(GR_Texture_Exists(placeholder_));
}

// An atlas given up while it is read disposes the pages it made, which keep their textures.
TEST_F(SkeletonTexturesGL, AbandonedAtlasKeepsItsTextures) {
  SkeletonPayload p;
  p.json = kJson;
  p.atlas = PagesAtlas(1, 8) + "\nbroken.png\nnot a header line\n";
  p.images = {PngImage(2, 2, 0x0000FFFFu)};
  std::vector<uint8_t> body = datafile::SkeletonRecordBody(p);
  const int before = SlotsInUse();
  std::unique_ptr<CSkeletonSprite> sprite = SkeletonFromBody(body);
  EXPECT_EQ(sprite->m_pAtlas, nullptr);
  EXPECT_FALSE(sprite->HasData());
  EXPECT_EQ(SlotsInUse(), before + 1);
  sprite.reset();
  EXPECT_EQ(SlotsInUse(), before + 1);
}

// File pairs: the page image is the PNG file named in the atlas, from the save area when there, else the
// bundle; the page takes the image's size. An undecodable file leaves no texture and the atlas's size.
TEST_F(SkeletonTexturesGL, FilePagesDecodeTheirPngFiles) {
  FileAreas areas;
  const std::string atlas = PagesAtlas(2, 64);
  areas.WriteBundle("art/pair.atlas", atlas);
  areas.WriteBundle("art/pair.json", kJson);
  areas.WriteBundle("art/p0.png", fixtures::MakeRgbaPng(2, 2, Solid(2, 2, 0xFF0000FFu)));
  areas.WriteSave("art/p0.png", fixtures::MakeRgbaPng(8, 4, Solid(8, 4, 0x00FF00FFu)));
  areas.WriteBundle("art/p1.png", "not an image");
  CSkeletonSprite sprite("art/pair.json");
  ASSERT_TRUE(sprite.HasData());
  const std::vector<spAtlasPage*> pages = Pages(sprite);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_TRUE(GR_Texture_Exists(pages[0]->rendererObject));
  EXPECT_EQ(FirstPixel(pages[0]->rendererObject), 0x00FF00FFu);
  EXPECT_EQ(pages[0]->width, 8);
  EXPECT_EQ(pages[0]->height, 4);
  EXPECT_EQ(pages[1]->rendererObject, 0);
  EXPECT_EQ(pages[1]->width, 64);
}

}  // namespace
