// The client handshake against a peer thread on loopback, blocking and in the background, and background
// connects that succeed, are refused or never hear the greeting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/timing.h"
#include "net/event_world.h"
#include "net/loopback.h"
#include "support/recording_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// The acceptance the client must get after its reply, built from the two words and the size
// constant.
std::vector<uint8_t> Acceptance() { return loopback::Header(NET_ACCEPT_WORD0, NET_ACCEPT_WORD1, NET_ACCEPT_SIZE); }
std::vector<uint8_t> Greeting() {
  return std::vector<uint8_t>(NET_GREETING, NET_GREETING + NET_GREETING_SIZE);  // with its NUL
}

// A server on a thread: accepts one client, sends `first`, and when `answer` is given reads the 16-byte
// reply and sends `answer`. It keeps the connection open until the test ends.
class PeerServer {
 public:
  // port is declared before listener_, so it is set to 0 before Listener writes the bound port
  // into it; the thread starts only once the buffers are moved in.
  PeerServer(std::vector<uint8_t> first, std::vector<uint8_t> answer)
      : listener_(loopback::Listener(5, &port)), first_(std::move(first)), answer_(std::move(answer)) {
    thread_ = std::thread([this] { Run(); });
  }
  // The thread is joined before the sockets it uses are closed.
  ~PeerServer() {
    Finish();
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  PeerServer(const PeerServer&) = delete;
  PeerServer& operator=(const PeerServer&) = delete;

  // Stops the thread; what the client replied.
  std::vector<uint8_t> Finish() {
    // Run's loops read done_ each pass; calling Finish again, as the destructor does after a test,
    // skips the join because the thread is no longer joinable.
    done_ = true;
    if (thread_.joinable()) thread_.join();
    return reply_;
  }

  int port = 0;

 private:
  void Run() {
    // The 8 s limit ends both the accept loop and the hold loop even if Finish is never called.
    const auto deadline = Clock::now() + std::chrono::seconds(8);
    while (client_ < 0 && !done_ && Clock::now() < deadline) client_ = loopback::AcceptWithin(listener_, 50);
    if (client_ < 0) return;
    loopback::SendBytes(client_, first_);
    // An empty answer makes the peer send only `first`, as for a refusal or a peer that stays
    // silent.
    if (!answer_.empty()) {
      // The answer is sent only if all NET_REPLY_SIZE bytes arrive within 6000 ms; a short read
      // leaves it unsent.
      reply_ = loopback::ReadExactly(client_, NET_REPLY_SIZE, 6000);
      if (reply_.size() == static_cast<size_t>(NET_REPLY_SIZE)) loopback::SendBytes(client_, answer_);
    }
    while (!done_ && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  int listener_;
  int client_ = -1;
  std::vector<uint8_t> first_;
  std::vector<uint8_t> answer_;
  std::vector<uint8_t> reply_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// Fixture for one TCP socket whose events land in `seen` through the hook; the connect timeout and
// async flag are restored afterwards.
class Handshake : public NetworkEventWorld {
 protected:
  void SetUp() override {
    NetworkEventWorld::SetUp();
    savedTimeout_ = g_network_connect_timeout;
    socket.AllocateBuffer(65536);
    // This id comes back as "id" "r:12" in the socket's events.
    socket.m_ID = 12;
  }
  void TearDown() override {
    g_network_connect_timeout = savedTimeout_;
    g_network_async_connect = false;
    NetworkEventWorld::TearDown();
  }
  // Runs the socket's per-step poll every few milliseconds until an event arrives or `ms` pass.
  void StepUntilEvent(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // `seen` grows inside Process, where the hook runs, so the loop stops at the step that posts
    // an event.
    while (seen.empty() && Clock::now() < deadline) {
      socket.Process();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Steps until the one failure the socket reports, which must come the time limit (300 ms) after
  // `startedUs`, close the socket and stay the only event.
  void ExpectOneFailureAtTheTimeLimit(int64_t startedUs) {
    StepUntilEvent(5000);
    // Start times are in microseconds; dividing by 1000 gives milliseconds, which must fall
    // between the 300 ms limit and 3000 ms.
    const int64_t waitedMs = (Timing_Time() - startedUs) / 1000;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].map.at("succeeded"), "r:0");
    EXPECT_GE(waitedMs, 300);
    EXPECT_LT(waitedMs, 3000);
    EXPECT_EQ(socket.m_Descriptor, -1);
    // Five more steps after the failure must post nothing new.
    for (int i = 0; i < 5; ++i) socket.Process();
    EXPECT_EQ(seen.size(), 1u);
  }

  qjSocket socket{eSocketType_TCP};
  int savedTimeout_ = 0;
};

TEST_F(Handshake, BlockingHandshakeRepliesAndIsAccepted) {
  ConsoleRecording console;
  PeerServer peer(Greeting(), Acceptance());
  EXPECT_EQ(socket.ConnectTWK("127.0.0.1", peer.port), 0);
  EXPECT_EQ(console.debug.All(), "Socket Connected.\n");
  EXPECT_NE(socket.m_Descriptor, -1);
  // The peer must have received the reply header followed by four zero bytes.
  EXPECT_EQ(peer.Finish(), loopback::Join({loopback::Header(NET_REPLY_WORD0, NET_REPLY_WORD1, NET_REPLY_SIZE),
                                           std::vector<uint8_t>(4, 0)}));
  EXPECT_TRUE(seen.empty()) << "a blocking connect posts no event";
}

TEST_F(Handshake, BlockingHandshakeFailsOnAnythingButTheGreetingAndTheAcceptance) {
  const std::vector<uint8_t> refusal(NET_REFUSAL, NET_REFUSAL + NET_REFUSAL_SIZE);
  std::vector<uint8_t> wrongGreeting = Greeting();
  // One changed byte is enough to fail each check: byte 3 of the greeting, and byte 8 of the
  // acceptance, the size word.
  wrongGreeting[3] = 'k';
  std::vector<uint8_t> wrongAcceptance = Acceptance();
  wrongAcceptance[8] = 13;
  struct Case {
    const char* what;
    std::vector<uint8_t> first, answer;
  };
  const Case cases[] = {
      {"refusal", refusal, {}},
      {"greeting of another text", wrongGreeting, Acceptance()},
      {"acceptance with a wrong size word", Greeting(), wrongAcceptance},
  };
  for (const Case& c : cases) {
    // A new peer and socket per case, so no case inherits a descriptor or buffered bytes from
    // another.
    PeerServer peer(c.first, c.answer);
    qjSocket s(eSocketType_TCP);
    s.AllocateBuffer(65536);
    EXPECT_EQ(s.ConnectTWK("127.0.0.1", peer.port), -1) << c.what;
    EXPECT_EQ(s.m_Descriptor, -1) << c.what;
  }
}

TEST_F(Handshake, BlockingHandshakeReturnsTheConnectFailureUnchanged) {
  // A 2000 ms timeout bounds the connect to the closed port.
  g_network_connect_timeout = 2000;
  EXPECT_EQ(socket.ConnectTWK("127.0.0.1", loopback::ClosedPort()), -1);
  EXPECT_EQ(socket.m_Descriptor, -1);
}

TEST_F(Handshake, BackgroundHandshakeReportsOneSuccess) {
  ConsoleRecording console;
  g_network_async_connect = true;
  PeerServer peer(Greeting(), Acceptance());
  EXPECT_EQ(socket.ConnectTWK("127.0.0.1", peer.port), 0);
  // A 0 return in background mode only starts the work: connect and handshake are left pending for
  // Process.
  EXPECT_TRUE(socket.m_bConnecting);
  EXPECT_TRUE(socket.m_bHandshakeWanted);
  StepUntilEvent(5000);
  ASSERT_EQ(seen.size(), 1u);
  // The hook's map gives each value with a type prefix, "r:" for numbers and "s:" for strings.
  EXPECT_EQ(seen[0].map.at("type"), "r:4");
  EXPECT_EQ(seen[0].map.at("id"), "r:12");
  EXPECT_EQ(seen[0].map.at("succeeded"), "r:1");
  EXPECT_EQ(seen[0].map.at("ip"), "s:127.0.0.1");
  EXPECT_EQ(seen[0].map.at("port"), "r:" + std::to_string(peer.port));
  EXPECT_FALSE(socket.m_bHandshaking);
  const std::string log = console.debug.All();
  // The log must start with the handshake and show both wait stages, the 18-byte read and the
  // 12-byte peek, before the connected line.
  EXPECT_EQ(log.rfind("handshake start ", 0), 0u) << log;
  EXPECT_NE(log.find("handshake wait1 read 18\n"), std::string::npos) << log;
  EXPECT_NE(log.find("handshake wait2 peek 12\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Socket Connected.\n"), std::string::npos) << log;
  // Later steps must not repeat the success event.
  for (int i = 0; i < 5; ++i) socket.Process();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Handshake, BackgroundHandshakeWithoutAGreetingFailsOnceAfterTheTimeLimit) {
  ConsoleRecording console;
  g_network_async_connect = true;
  g_network_connect_timeout = 300;
  // Empty first and answer: the peer accepts and never sends anything.
  PeerServer peer({}, {});
  ASSERT_EQ(socket.ConnectTWK("127.0.0.1", peer.port), 0);
  // The connect completes at once on loopback; the handshake starts in the same step.
  socket.Process();
  ASSERT_TRUE(socket.m_bHandshaking);
  // The limit is counted from the handshake start, as the connect itself finished at once.
  ExpectOneFailureAtTheTimeLimit(socket.m_HandshakeStart);
  EXPECT_NE(console.debug.All().find("handshake wait1 0 < 18\n"), std::string::npos);
  EXPECT_NE(console.debug.All().find("handshake wait1 time_expired "), std::string::npos);
}

TEST_F(Handshake, BackgroundConnectThatIsNeverAnsweredFailsOnceAtTheTimeLimit) {
  // A listener with a full queue, so the connect stays pending and is never accepted.
  loopback::FullListener full;
  ASSERT_TRUE(full.full()) << "the queue never filled";
  g_network_async_connect = true;
  g_network_connect_timeout = 300;
  ASSERT_EQ(socket.Connect("127.0.0.1", full.port), 0);
  // One step is not enough to time out: still connecting, no event.
  socket.Process();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(socket.m_bConnecting);
  // Here the limit is counted from the connect start, since no handshake ever begins.
  ExpectOneFailureAtTheTimeLimit(socket.m_ConnectStart);
  EXPECT_FALSE(socket.m_bConnecting);
}

TEST_F(Handshake, BackgroundConnectReportsSuccessAndReportsARefusalAtOnce) {
  g_network_async_connect = true;
  g_network_connect_timeout = 5000;
  int port = 0;
  const int listener = loopback::Listener(5, &port);
  // The listener never accepts, but a queued TCP connect still completes, so the step reports
  // success.
  ASSERT_EQ(socket.Connect("127.0.0.1", port), 0);
  StepUntilEvent(2000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].map.at("succeeded"), "r:1");
  EXPECT_NE(socket.m_Descriptor, -1);
  close(listener);

  // A refusal is final: reported at once, not retried until the time limit.
  seen.clear();
  qjSocket refused(eSocketType_TCP);
  // Id 13 tells this socket's event apart from the first one's.
  refused.m_ID = 13;
  // On loopback the refusal comes after connect returns, so the per-step poll meets it.
  ASSERT_EQ(refused.Connect("127.0.0.1", loopback::ClosedPort()), 0);
  // Two seconds, well under the 5000 ms timeout, so an event here cannot be a timeout.
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (seen.empty() && Clock::now() < deadline) {
    refused.Process();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].map.at("id"), "r:13");
  EXPECT_EQ(seen[0].map.at("succeeded"), "r:0");
  EXPECT_EQ(refused.m_Descriptor, -1);
  EXPECT_FALSE(refused.m_bConnecting);
}

}  // namespace
