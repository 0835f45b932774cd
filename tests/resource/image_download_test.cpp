// Sprites and backgrounds added from an address: the download goes through the host's HTTP bridge to a
// server on the loopback interface, and its completion fills the slot and raises asynchronous event 60.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/http_bridge.h"
#include "resource/background.h"
#include "resource/resource_lifecycle.h"
#include "resource/sprite.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"
#include "support/http_frames.h"
#include "support/http_test_server.h"
#include "support/image_fixtures.h"

namespace {

// The asynchronous event the fixture gives to object 0; every test waits until the hook below has
// seen it at least once.
constexpr int kImageLoadedEvent = 60;

class ImageDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    Sprite_Init();
    Background_Init();
    // Object 0 listens for event 60, and instance 100001 is made from it, so a raised event 60 has
    // an instance to run on.
    async.Object(0, {kImageLoadedEvent}, 0);
    async.world.Make(100001, g_ObjectHash.Find(0));
    AsyncWorld::BuildLists();
    // The hook copies the entries of g_HTTP_AsyncLoad at the moment the event runs, giving one map
    // per event in order. Values carry a type prefix: "s:" for text and "r:" for a number.
    CompiledEvents::Hooks()[0] = [this](CInstance*, CInstance*) { seen.push_back(MapEntries(g_HTTP_AsyncLoad)); };
    HttpBridge_Init();
    // 8 x 2 opaque pixels: two 4 x 2 frames for a sprite.
    server.Serve("/ship.png", {.headers = {{"Content-Type", "image/png"}},
                               .body = fixtures::MakeRgbaPng(8, 2, std::vector<uint8_t>(8 * 2 * 4, 255))});
  }
  void TearDown() override {
    HttpBridge_Shutdown();
    FINALIZE_Sprite_Main();
    FINALIZE_Background();
  }

  AsyncWorld async;
  HttpTestServer server;
  std::vector<std::map<std::string, std::string>> seen;
};

TEST_F(ImageDownload, ASpriteFromAnAddressGetsItsFramesWhenTheDownloadCompletes) {
  const std::string url = server.Url("/ship.png");
  // Asks for 2 frames with origin (1, 1). The slot index comes back at once, before any bytes
  // arrive.
  const int index = Sprite_Add(url.c_str(), 2, false, false, false, false, 1, 1);
  ASSERT_EQ(index, 0);
  // Until the download completes, the slot exists but holds no frames.
  EXPECT_EQ(Sprite_Data(index)->m_numb, 0);
  // Pumps the HTTP bridge until the hook has run; the assertion fails if the event never comes.
  ASSERT_TRUE(DriveHttpFramesUntil([&] { return !seen.empty(); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["filename"], "s:" + url);
  EXPECT_EQ(seen[0]["id"], "r:0");
  // An http_status of 200 with a status of 0 is the success pair; the missing-image test sees 404
  // instead.
  EXPECT_EQ(seen[0]["http_status"], "r:200");
  EXPECT_EQ(seen[0]["status"], "r:0");
  const CSprite* sprite = Sprite_Data(index);
  EXPECT_EQ(sprite->m_numb, 2);
  // The 8-pixel-wide image is split into the 2 requested frames, so each frame is 8 / 2 = 4 wide
  // and 2 high.
  EXPECT_EQ(sprite->m_width, 4);
  EXPECT_EQ(sprite->m_height, 2);
  EXPECT_EQ(sprite->m_xOrigin, 1);
  // After completion, no request is left on the bridge's list.
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(ImageDownload, AMissingImageRaisesTheEventAndLeavesTheSlotEmpty) {
  const std::string url = server.Url("/nothing.png");
  const int index = Background_Add(url.c_str(), false, false, true);
  ASSERT_TRUE(DriveHttpFramesUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0]["id"], "r:" + std::to_string(index));
  EXPECT_EQ(seen[0]["http_status"], "r:404");
  // A failed download still raises the event, but the slot keeps a width of 0.
  EXPECT_EQ(Background_Data(index)->GetWidth(), 0);

  // The replace of that slot from a good address fills it.
  seen.clear();
  // The call itself returns false; the slot is only filled later, when the new download completes.
  EXPECT_FALSE(Background_Replace(index, server.Url("/ship.png").c_str(), false, false, true));
  ASSERT_TRUE(DriveHttpFramesUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0]["status"], "r:0");
  // A background keeps the whole 8-pixel width, unlike the sprite, which splits it into frames.
  EXPECT_EQ(Background_Data(index)->GetWidth(), 8);
}

}  // namespace
