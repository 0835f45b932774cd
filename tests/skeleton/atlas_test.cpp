/*
 * Exercises the atlas text reader through spAtlas_create and spAtlas_createFromFile, checking how
 * page headers and region blocks become linked pages and regions, how words map to enum indexes,
 * and how malformed or cut-off text fails. Most tests install RecordingTextureProvider first,
 * which supplies a texture size and logs each texture create and dispose with its path. Each then
 * reads text through the fixture's Read helper, inspects pages and regions, and disposes the atlas
 * so the logged creates and disposes can be compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "skeleton/atlas.h"
#include "skeleton/extension.h"
#include "skeleton_test_support.h"
#include "support/temp_directory.h"

namespace {

class AtlasTest : public SkeletonTest {
 protected:
  // Passes the length explicitly, so the parser has to stop on the count rather than on a
  // terminator; malloc is asked for at least one byte so empty text still gets a real buffer.
  spAtlas* Read(const std::string& text, const char* dir = "") {
    // An exactly sized heap copy without a terminator, so any read past the end is reported.
    char* bytes = static_cast<char*>(malloc(text.size() ? text.size() : 1));
    memcpy(bytes, text.data(), text.size());
    spAtlas* atlas = spAtlas_create(bytes, static_cast<int>(text.size()), dir, nullptr);
    // The text is freed before any test looks at the atlas, so names such as the page's "p.png"
    // that tests compare later must be the atlas's own copies.
    free(bytes);
    return atlas;
  }
};

// With a 100x200 page this region gives u = 10/100 = 0.1 and v = 20/200 = 0.1; because it is
// rotated, width and height swap for the far corner, so u2 = (10+50)/100 = 0.6 and v2 =
// (20+30)/200 = 0.25.
const char kRegion[] =
    "head\n"
    "  rotate: true\n"
    "  xy: 10, 20\n"
    "  size: 30, 50\n"
    "  orig: 32, 52\n"
    "  offset: 1, 2\n"
    "  index: -1\n";

const char kPageHeader[] =
    "page.png\n"
    "size: 100, 200\n"
    "format: RGBA8888\n"
    "filter: Linear,MipMap\n"
    "repeat: none\n";

}  // namespace

// The text claims a 1x1 page but the hook reports 100x200, and the UVs come out against 100x200,
// so the size from the texture hook wins over the size line.
TEST_F(AtlasTest, RegionUsesThePageSizeTheTextureHookSet) {
  RecordingTextureProvider::Install(100, 200);
  spAtlas* atlas = Read(std::string("page.png\nsize: 1, 1\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n") +
                        kRegion);
  ASSERT_NE(atlas, nullptr);
  spAtlasRegion* region = spAtlas_findRegion(atlas, "head");
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(region->rotate);
  EXPECT_FLOAT_EQ(region->u, 0.1f);
  EXPECT_FLOAT_EQ(region->v, 0.1f);
  EXPECT_FLOAT_EQ(region->u2, 0.6f);
  EXPECT_FLOAT_EQ(region->v2, 0.25f);
  EXPECT_EQ(region->originalWidth, 32);
  EXPECT_EQ(region->originalHeight, 52);
  EXPECT_EQ(region->offsetX, 1);
  EXPECT_EQ(region->offsetY, 2);
  EXPECT_EQ(region->index, -1);
  EXPECT_EQ(region->flip, 0);
  EXPECT_EQ(region->splits, nullptr);
  // Region lookup is case-sensitive: "Head" does not find "head".
  EXPECT_EQ(spAtlas_findRegion(atlas, "Head"), nullptr);
  spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, PageWithoutSizeLineTakesTheTextureSize) {
  RecordingTextureProvider::Install(100, 200);
  // "repeat: xy" sets both wrap directions to repeat; with no size line the width of 100 comes
  // from the texture hook.
  spAtlas* atlas = Read(std::string("page.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: xy\n") + kRegion);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->pages->width, 100);
  EXPECT_EQ(atlas->pages->format, SP_ATLAS_RGBA8888);
  EXPECT_EQ(atlas->pages->uWrap, SP_ATLAS_REPEAT);
  EXPECT_EQ(atlas->pages->vWrap, SP_ATLAS_REPEAT);
  EXPECT_FLOAT_EQ(atlas->regions->u2, 0.6f);
  spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, DefaultProviderKeepsTheSizeOfTheText) {
  // No provider is installed here, so rendererObject stays 0 and the page keeps the 100x200 from
  // its size line, giving v2 = (20+30)/200 = 0.25.
  spAtlas* atlas = Read(std::string(kPageHeader) + kRegion);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->pages->rendererObject, 0);
  EXPECT_EQ(atlas->pages->width, 100);
  EXPECT_EQ(atlas->pages->height, 200);
  EXPECT_FLOAT_EQ(atlas->regions->v2, 0.25f);
  spAtlas_dispose(atlas);
}

// Each word is matched against its table starting from the last entry, and the first entry the
// word is a prefix of wins: "RGB" lands on 7 like "RGBA8888" rather than on 4 like "RGB565", and
// an unknown word gives 0; only "x", "y" and "xy" turn on repeat for a direction, so "no" and "q"
// clamp.
TEST_F(AtlasTest, ValueTablesMatchFromTheLastEntryByPrefix) {
  struct Case {
    const char* format;
    const char* filter;
    const char* repeat;
    int formatIndex, filterIndex, uWrap, vWrap;
  } cases[] = {
      {"RGBA8888", "MipMap", "none", 7, 7, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_CLAMPTOEDGE},
      {"Alpha", "Nearest", "x", 1, 1, SP_ATLAS_REPEAT, SP_ATLAS_CLAMPTOEDGE},
      {"RGB", "Linear", "y", 7, 2, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_REPEAT},
      {"Bogus", "Bogus", "xy", 0, 0, SP_ATLAS_REPEAT, SP_ATLAS_REPEAT},
      {"RGB565", "MipMapLinearNearest", "no", 4, 5, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_CLAMPTOEDGE},
      {"Alpha", "Linear", "q", 1, 2, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_CLAMPTOEDGE},
  };
  for (const Case& c : cases) {
    // The filter word is written twice so the min and mag filters must both resolve to the same
    // index.
    std::string text = std::string("p.png\nformat: ") + c.format + "\nfilter: " + c.filter + "," + c.filter +
                       "\nrepeat: " + c.repeat + "\n";
    spAtlas* atlas = Read(text);
    ASSERT_NE(atlas, nullptr) << text;
    EXPECT_EQ(atlas->pages->format, c.formatIndex) << c.format;
    EXPECT_EQ(atlas->pages->minFilter, c.filterIndex) << c.filter;
    EXPECT_EQ(atlas->pages->magFilter, c.filterIndex) << c.filter;
    EXPECT_EQ(atlas->pages->uWrap, c.uWrap) << c.repeat;
    EXPECT_EQ(atlas->pages->vWrap, c.vWrap) << c.repeat;
    spAtlas_dispose(atlas);
  }
}

TEST_F(AtlasTest, SplitsPadsAndTheLineReaderRules) {
  // Carriage returns are dropped, the keys are never looked at, the fourth tuple value takes the rest.
  std::string text =
      "\r\n  p.png\r\nsize: 100,100\r\nformat: RGBA8888\r\nfilter: Linear,Linear\r\nrepeat: none\r\n"
      "a\r\nrotate: false\r\nxy: 0, 0\r\nsize: 10, 10\r\nsplit: 1, 2, 3, 4\r\nwhatever: 12, 14\r\n"
      "offset: 0, 0\r\nindex: 3\r\n"
      "b\nrotate: false\nxy: 1, 1\nsize: 2, 2\nsplit: 1, 2, 3, 4\npad: 5, 6, 7, 8 , 9\norig: 2, 2\n"
      "offset: 0, 0\nindex: -1";
  RecordingTextureProvider::Install(100, 100);
  // Region "a" has a split line and then "whatever: 12, 14"; since keys are ignored, that line is
  // read as the untrimmed size and no pads are recorded. The text ends without a final newline,
  // and region "b"'s last line is still read.
  spAtlas* atlas = Read(text);
  ASSERT_NE(atlas, nullptr);
  // The leading blank line, the leading spaces and the trailing carriage return are all stripped
  // from the page name.
  EXPECT_STREQ(atlas->pages->name, "p.png");
  spAtlasRegion* a = spAtlas_findRegion(atlas, "a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->splits, nullptr);
  EXPECT_EQ(a->splits[3], 4);
  EXPECT_EQ(a->pads, nullptr);
  EXPECT_EQ(a->originalWidth, 12);  // the line after "split" is the untrimmed size
  EXPECT_EQ(a->originalHeight, 14);
  EXPECT_EQ(a->index, 3);
  spAtlasRegion* b = spAtlas_findRegion(atlas, "b");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->pads, nullptr);
  EXPECT_EQ(b->pads[2], 7);
  EXPECT_EQ(b->pads[3], 8);  // "8 , 9": reading stops at the first non-digit
  EXPECT_EQ(b->index, -1);
  // Regions keep a pointer to the page they were read under.
  EXPECT_EQ(b->page, atlas->pages);
  spAtlas_dispose(atlas);
}

TEST_F(AtlasTest, TwoPagesGetTheirOwnTexturesInOrder) {
  // Each separator puts a blank or whitespace-only line between the blocks, and each must end the
  // first page so "second.png" starts a new one.
  for (const char* separator : {"\n", "\n\n\n", "\n  \r\n"}) {
    // Installed on every pass; the two-call count asserted below shows each Install starts an
    // empty call log.
    RecordingTextureProvider::Install(100, 200);
    std::string text = std::string(kPageHeader) + kRegion + separator +
                       "second.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                       "tail\nrotate: false\nxy: 0, 0\nsize: 1, 1\norig: 1, 1\noffset: 0, 0\nindex: -1\n";
    spAtlas* atlas = Read(text, "dir/");
    ASSERT_NE(atlas, nullptr) << separator;
    ASSERT_EQ(RecordingTextureProvider::calls.size(), 2u);
    EXPECT_EQ(RecordingTextureProvider::calls[0].path, "dir/page.png");
    EXPECT_EQ(RecordingTextureProvider::calls[1].path, "dir/second.png");
    ASSERT_NE(atlas->pages->next, nullptr);
    EXPECT_EQ(spAtlas_findRegion(atlas, "head")->page, atlas->pages);
    EXPECT_EQ(spAtlas_findRegion(atlas, "tail")->page, atlas->pages->next);
    // The second page's rendererObject is 2, the value the recording provider gave to the second
    // texture it created.
    EXPECT_EQ(atlas->pages->next->rendererObject, 2);
    spAtlas_dispose(atlas);
    // Disposing the atlas adds one dispose call for each page's texture.
    ASSERT_EQ(RecordingTextureProvider::calls.size(), 4u);
    EXPECT_FALSE(RecordingTextureProvider::calls[2].create);
    EXPECT_FALSE(RecordingTextureProvider::calls[3].create);
  }
}

TEST_F(AtlasTest, PagePathJoinsTheDirectoryWithOneSlash) {
  struct Case {
    const char* dir;
    const char* path;
  } cases[] = {{"", "p.png"}, {"dir", "dir/p.png"}, {"dir/", "dir/p.png"}, {"dir\\", "dir\\p.png"}};
  for (const Case& c : cases) {
    RecordingTextureProvider::Install(1, 1);
    spAtlas* atlas = Read("p.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n", c.dir);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(RecordingTextureProvider::calls[0].path, c.path);
    spAtlas_dispose(atlas);
  }
}

TEST_F(AtlasTest, MalformedTextFailsAndDisposesEveryPageMadeSoFar) {
  RecordingTextureProvider::Install(100, 200);
  // The second page's region has a one-value xy line, which makes the whole read fail after both
  // page textures were created.
  std::string bad = std::string(kPageHeader) + kRegion + "\nsecond.png\nformat: A\nfilter: L,L\nrepeat: none\n" +
                    "x\nrotate: false\nxy: 10\nsize: 1, 1\norig: 1, 1\noffset: 0, 0\nindex: -1\n";
  EXPECT_EQ(Read(bad), nullptr);
  int created = 0, disposed = 0;
  for (const auto& call : RecordingTextureProvider::calls) (call.create ? created : disposed)++;
  // Both textures made before the failure are disposed, so nothing the reader created outlives the
  // failed read.
  EXPECT_EQ(created, 2);
  EXPECT_EQ(disposed, 2);

  const char* failures[] = {
      "p.png\nformat RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",           // no ":"
      "p.png\nformat: RGBA8888\nfilter: Linear,Linear\n",                         // cut before the repeat line
      "p.png\nformat: A\nfilter: L,L\nrepeat: none\nr\nrotate: false\nxy: 1, 2\nsize: 1, 2, 3\n",
      "p.png\nformat: A\nfilter: L,L\nrepeat: none\nr\nrotate: false\nxy: 1, 2\nsize: 1, 2\norig 1, 1\n",
  };
  // Each text must make spAtlas_create return null rather than a partial atlas.
  for (const char* text : failures) EXPECT_EQ(Read(text), nullptr) << text;
}

TEST_F(AtlasTest, EveryCutOfAValidTextEndsCleanly) {
  std::string text = std::string(kPageHeader) + kRegion + "\nsecond.png\nformat: A\nfilter: L,L\nrepeat: x\n" +
                     "s\nrotate: true\nxy: 1, 2\nsize: 3, 4\nsplit: 1, 2, 3, 4\npad: 1, 2, 3, 4\norig: 3, 4\n"
                     "offset: 0, 0\nindex: 99999999999999999999\n";
  // Installed once, outside the loop, so the create and dispose counts checked at the end add up
  // over every cut and the whole read.
  RecordingTextureProvider::Install(64, 64);
  // Every prefix from empty to the whole text is read; some prefixes yield an atlas and some null,
  // and either outcome is accepted as long as the read ends cleanly and whatever was built is
  // disposed.
  for (size_t n = 0; n <= text.size(); ++n) {
    spAtlas* atlas = Read(text.substr(0, n));
    if (atlas) spAtlas_dispose(atlas);
  }
  spAtlas* whole = Read(text);
  ASSERT_NE(whole, nullptr);
  spAtlasRegion* s = spAtlas_findRegion(whole, "s");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->index, INT32_MIN);  // a number too long for 32 bits narrows through the checked truncation
  spAtlas_dispose(whole);
  int created = 0, disposed = 0;
  for (const auto& call : RecordingTextureProvider::calls) (call.create ? created : disposed)++;
  // Across all cuts, including failed ones, every texture created was disposed.
  EXPECT_EQ(created, disposed);
}

TEST_F(AtlasTest, CreateFromFileReadsBesideTheFile) {
  TempDirectory dir;
  dir.WriteFile("a.atlas", std::string(kPageHeader) + kRegion);
  RecordingTextureProvider::Install(100, 200);
  spAtlas* atlas = spAtlas_createFromFile((dir / "a.atlas").c_str(), nullptr);
  ASSERT_NE(atlas, nullptr);
  // The page path is the directory of the atlas file joined with the page name.
  EXPECT_EQ(RecordingTextureProvider::calls[0].path, dir / "page.png");
  spAtlas_dispose(atlas);
  // A file that cannot be read yields null.
  EXPECT_EQ(spAtlas_createFromFile((dir / "missing.atlas").c_str(), nullptr), nullptr);
}

TEST_F(AtlasTest, ValuesALineDoesNotHaveReadAsEmpty) {
  // A filter line with one value names no mag filter; one-value size and offset lines give 0 for the second
  // value (never a value left over from an earlier line).
  RecordingTextureProvider::Install(100, 100);
  spAtlas* atlas = Read(
      "p.png\nsize: 100, 100\nformat: RGBA8888\nfilter: Linear\nrepeat: none\n"
      "r\nrotate: false\nxy: 1, 2\nsize: 3, 4\norig: 5\noffset: 6\nindex: 7\n");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->pages->minFilter, SP_ATLAS_LINEAR);
  // With only one value on the filter line the mag filter stays at the unknown index rather than
  // repeating the min filter.
  EXPECT_EQ(atlas->pages->magFilter, SP_ATLAS_UNKNOWN_FILTER);
  EXPECT_EQ(atlas->regions->originalWidth, 5);
  EXPECT_EQ(atlas->regions->originalHeight, 0);
  EXPECT_EQ(atlas->regions->offsetX, 6);
  EXPECT_EQ(atlas->regions->offsetY, 0);
  EXPECT_EQ(atlas->regions->index, 7);
  spAtlas_dispose(atlas);
}
