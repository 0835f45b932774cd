// CBitmap32 pixel operations.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory_manager.h"
#include "gfx/bitmap32.h"
#include "support/image_fixtures.h"
#include "support/memory_refusal.h"

using fixtures::Word;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// A bitmap of the given words, row by row.
std::unique_ptr<CBitmap32> Make(int w, int h, const std::vector<uint32_t>& words) {
  auto b = std::make_unique<CBitmap32>(w, h, 0u);
  std::copy(words.begin(), words.end(), b->GetData()->pixels);
  return b;
}

std::vector<uint32_t> Pixels(CBitmap32& b) {
  return std::vector<uint32_t>(b.GetData()->pixels, b.GetData()->pixels + b.GetWidth() * b.GetHeight());
}

std::vector<int> Alphas(CBitmap32& b) {
  std::vector<int> a;
  for (uint32_t w : Pixels(b)) a.push_back(static_cast<int>(w >> 24));
  return a;
}

std::vector<int> Box(CBitmap32& b) {
  int* box = b.BoundingBox();
  std::vector<int> v(box, box + 4);
  MemoryManager::Free(box);
  return v;
}

}  // namespace

TEST(Bitmap32Ops, RemoveBackgroundClearsTheBottomLeftColourAndRecoloursEdges) {
  // W W W
  // W R G
  // W W W   (bottom-left white)
  auto b = Make(3, 3, {kWhite, kWhite, kWhite, kWhite, kRed, kGreen, kWhite, kWhite, kWhite});
  b->RemoveBackground();
  const std::vector<uint32_t> p = Pixels(*b);
  EXPECT_EQ(p[4], kRed);
  EXPECT_EQ(p[5], kGreen);
  // Transparent pixels take the first visible neighbour's colour: left, right, above, below.
  EXPECT_EQ(p[0], 0xFFFFFFu);          // no visible neighbour: white kept, alpha 0
  EXPECT_EQ(p[1], kRed & 0xFFFFFFu);   // below it the red
  EXPECT_EQ(p[2], kGreen & 0xFFFFFFu); // below it the green
  EXPECT_EQ(p[3], kRed & 0xFFFFFFu);   // right of it the red
  EXPECT_EQ(p[7], kRed & 0xFFFFFFu);   // above it the red
  EXPECT_EQ(p[8], kGreen & 0xFFFFFFu);
  for (int i : {0, 1, 2, 3, 6, 7, 8}) EXPECT_EQ(p[i] >> 24, 0u) << i;
}

TEST(Bitmap32Ops, SmoothEdgesLowersEdgesAndCorners) {
  // A 3 x 3 opaque square in the middle of a transparent 5 x 5 image.
  std::vector<uint32_t> words(25, 0u);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) words[y * 5 + x] = kWhite;
  auto b = Make(5, 5, words);
  b->SmoothEdges();
  const std::vector<int> a = Alphas(*b);
  EXPECT_EQ(a[1 * 5 + 1], 95);   // corners: five transparent neighbours
  EXPECT_EQ(a[1 * 5 + 3], 95);
  EXPECT_EQ(a[3 * 5 + 3], 95);
  EXPECT_EQ(a[1 * 5 + 2], 159);  // edges: three
  EXPECT_EQ(a[2 * 5 + 1], 159);
  EXPECT_EQ(a[2 * 5 + 2], 255);  // inner
  EXPECT_EQ(a[0], 0);

  // A pixel brought to 0 counts as transparent when the scan reaches it: the single row 32, 255.
  auto line = Make(3, 1, {0u, 0x20FFFFFFu, kWhite});
  line->SmoothEdges();
  EXPECT_EQ(Alphas(*line), (std::vector<int>{0, 0, 255 - 32}));
}

TEST(Bitmap32Ops, StretchCopiesNearestPixels) {
  auto b = Make(2, 2, {1u, 2u, 3u, 4u});
  b->Stretch(4, 4);
  EXPECT_EQ(Pixels(*b), (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  const uint32_t* before = b->GetData()->pixels;
  b->Stretch(4, 4);
  EXPECT_EQ(b->GetData()->pixels, before);
  b->Stretch(3, 1);  // columns 0, 4 * 1 / 3 = 1, 4 * 2 / 3 = 2 of row 0
  EXPECT_EQ(Pixels(*b), (std::vector<uint32_t>{1, 1, 2}));
  b->Stretch(0, 5);
  EXPECT_EQ(b->GetWidth(), 3);
}

// Pixel blocks under 2^31 bytes but above the largest block the memory manager serves: the refusal is
// reported, a stretch keeps the bitmap as it was and a new bitmap of that size is not valid.
TEST(Bitmap32Ops, APixelBlockTheMemoryManagerRefusesLeavesTheBitmapAsItWas) {
  constexpr int kRows = 0x7FFFFFFF / 4;  // 4 bytes short of 2^31, past the largest block
  MemoryRefusal reports(0);              // no limit of its own: only the manager's largest block
  auto b = Make(2, 2, {1u, 2u, 3u, 4u});
  b->Stretch(1, kRows);
  EXPECT_FALSE(MemoryRefusal::Reports().empty());
  EXPECT_EQ(b->GetWidth(), 2);
  EXPECT_EQ(b->GetHeight(), 2);
  EXPECT_EQ(Pixels(*b), (std::vector<uint32_t>{1, 2, 3, 4}));
  const CBitmap32 unheld(1, kRows, 0xFFu);
  EXPECT_FALSE(unheld.IsValid());
}

TEST(Bitmap32Ops, AlphaFromAnotherBitmap) {
  auto target = Make(2, 1, {Word(1, 2, 3, 200), Word(1, 2, 3, 10)});
  CBitmap32 white(2, 1, 0xFFFFFFu);
  target->SetAlphaFromBitmap(&white);
  EXPECT_EQ(Alphas(*target), (std::vector<int>{200, 10}));
  auto grey = Make(1, 1, {Word(30, 60, 91, 255)});  // (30 + 60 + 91) / 3 = 60
  target->SetAlphaFromBitmap(grey.get());
  EXPECT_EQ(Alphas(*target), (std::vector<int>{60, 10}));  // only the overlap
  CBitmap32 black(5, 5, 0x000000u);
  target->SetAlphaFromBitmap(&black);
  EXPECT_EQ(Alphas(*target), (std::vector<int>{0, 0}));
  EXPECT_EQ(Pixels(*target)[0] & 0xFFFFFFu, Word(1, 2, 3, 0));
  target->SetAlpha(0x1AB);
  EXPECT_EQ(Alphas(*target), (std::vector<int>{0xAB, 0xAB}));
}

TEST(Bitmap32Ops, BoundingBox) {
  CBitmap32 clear(10, 8, 0u);
  clear.SetAlpha(0);
  EXPECT_EQ(Box(clear), (std::vector<int>{9, 7, 0, 0}));
  std::vector<uint32_t> words(10 * 8, 0x00FFFFFFu);
  words[2 * 10 + 3] = kRed;
  words[5 * 10 + 7] = 0x01000000u;  // alpha 1 is visible
  auto some = Make(10, 8, words);
  EXPECT_EQ(Box(*some), (std::vector<int>{3, 2, 7, 5}));
  CBitmap32 invalid(&clear, 20, 0, 1, 1);
  EXPECT_EQ(Box(invalid), (std::vector<int>{0, 0, 0, 0}));
}
