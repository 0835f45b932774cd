// The HTTP bridge on the loopback server: what a request with header lines sends, the record's buffer under
// announced lengths, and bounded allocations for a hostile announcement.
#include "host/http_bridge.h"

#include <gtest/gtest.h>

#include <string>

#include "data/load_save.h"
#include "net/http_request.h"
#include "runner/async/async_request.h"
#include "support/allocation_bound.h"
#include "support/http_test_server.h"

namespace {

// SetUp starts the bridge; TearDown shuts it down before finalizing the async requests, and cases
// find their records through the global g_pHttpHead list.
class HttpBridgeTest : public testing::Test {
 protected:
  void SetUp() override { HttpBridge_Init(); }
  void TearDown() override {
    HttpBridge_Shutdown();
    FINALIZE_Async_Requests();
  }

  // Walks the global list for the record with this id; null when no record has it.
  static HTTP_REQ_CONTEXT* Record(int id) {
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext)
      if (r->m_id == id) return r;
    return nullptr;
  }
  // Pumps until the record is done (state 7).
  static HTTP_REQ_CONTEXT* Finish(int id) {
    // Pumps while anything is pending, for at most 2000 rounds of HttpBridge_Wait(5), so a request
    // that never ends makes the checks below fail instead of hanging the case.
    for (int i = 0; i < 2000 && HttpBridge_Pending() > 0; ++i) {
      HttpBridge_Wait(5);
      HttpBridge_Pump();
    }
    HTTP_REQ_CONTEXT* r = Record(id);
    EXPECT_NE(r, nullptr);
    if (r != nullptr) {
      EXPECT_EQ(r->m_status, HTTP_STATUS_FINISHED);
    }
    return r;
  }

  HttpTestServer server;
};

TEST_F(HttpBridgeTest, OnlyHeaderLinesWithNameAndValueAreSent) {
  server.Serve("/h", {.body = "ok"});
  // The third line, "X-Three", has no colon or value, so only X-One and X-Two may reach the
  // server; the loop below must count exactly two X- headers.
  const int id = LoadSave::HTTP_Request(server.Url("/h").c_str(), "PUT", "X-One: 1\r\nX-Two: two words\r\nX-Three",
                                        "data", 4, nullptr, nullptr, nullptr, 0);
  Finish(id);
  ASSERT_EQ(server.Requests().size(), 1u);
  const HttpTestServer::Request sent = server.Requests()[0];
  EXPECT_EQ(sent.method, "PUT");
  EXPECT_EQ(sent.body, "data");
  int ours = 0;
  for (const auto& [name, value] : sent.headers) {
    if (name.rfind("X-", 0) != 0) continue;
    ++ours;
    EXPECT_TRUE((name == "X-One" && value == "1") || (name == "X-Two" && value == "two words")) << name;
  }
  EXPECT_EQ(ours, 2);
}

TEST_F(HttpBridgeTest, ABodyThatFitsKeepsTheRecordsBuffer) {
  const std::string body(100000, 'b');
  server.Serve("/fits", {.body = body});
  const int id = LoadSave::HTTP_Get(server.Url("/fits").c_str(), 0, nullptr, nullptr, nullptr);
  const uint8_t* before = Record(id)->m_pBuffer;
  // 131072 is 2^17; the 100000-byte body fits in it, so the buffer pointer taken before pumping
  // must be the same after.
  ASSERT_EQ(Record(id)->m_bufferSize, 131072);
  HTTP_REQ_CONTEXT* r = Finish(id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_httpStatus, 200);
  EXPECT_EQ(r->m_pBuffer, before);  // no new buffer for a body the old one holds
  ASSERT_EQ(r->m_received, 100000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->m_pBuffer), body.size()), body);
}

TEST_F(HttpBridgeTest, AHugeAnnouncedLengthReservesAtMostSixtyFourMebibytes) {
  // The server announces a gigabyte, sends a little and closes: the request fails with status 0.
  server.Serve("/huge", {.headers = {{"Content-Length", "1000000000"}}, .body = "tiny", .sendLength = false});
  // The bound is 64 << 20 = 67108864 bytes plus 4096 of slack; a buffer sized to the announced
  // 1000000000 bytes would go past it, and the returned status must be 0.
  const int status = RunWithAllocationBound((size_t{64} << 20) + 4096, [&] {
    const int id = LoadSave::HTTP_Get(server.Url("/huge").c_str(), 0, nullptr, nullptr, nullptr);
    HTTP_REQ_CONTEXT* r = Finish(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_httpStatus, 0);
    EXPECT_GT(r->m_bufferSize, 0);
  });
  EXPECT_EQ(status, 0);
}

TEST_F(HttpBridgeTest, AClosedConnectionFailsWithStatusZeroAndItsErrorText) {
  server.Serve("/closed", {.closeWithoutAnswer = true});
  const int id = LoadSave::HTTP_Post(server.Url("/closed").c_str(), "a=1", 3, nullptr, nullptr, nullptr);
  HTTP_REQ_CONTEXT* r = Finish(id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_httpStatus, 0);
  // With no answer the record's buffer holds error text instead of a body; m_received counts its
  // bytes, and the text must not be spaces only.
  ASSERT_GT(r->m_received, 0);
  const std::string text(reinterpret_cast<const char*>(r->m_pBuffer), static_cast<size_t>(r->m_received));
  EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << text;
}

}  // namespace
