// Cutting a stream back into messages: framed, raw and debugger messages fed in chosen pieces, hostile
// headers, datagrams with and without the header, the traffic dump, and a flooding peer read in shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "net/loopback.h"
#include "runner/run/startup_flags.h"
#include "support/recording_console.h"

using loopback::DataRecorder;
using loopback::Framed;
using loopback::Header;
using loopback::Join;
using loopback::StreamPair;

namespace {

class Stream : public ::testing::Test {
 protected:
  void SetUp() override { MemoryManager::Init(); }
  void TearDown() override { FreeAllBuffers(); }
  DataRecorder recorder;
  StreamPair pair;
};

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST_F(Stream, FramedMessagesInOneReadAreDeliveredInOrderEvenWhenEmpty) {
  EXPECT_TRUE(pair.Step(Join({Framed(""), Framed("first"), Framed("second")})));
  EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{"", "first", "second"}));
  for (const auto& e : DataRecorder::Events()) {
    EXPECT_EQ(e.id, 7);
    // Every delivered event must carry the id 7, and its buffer handle must no longer resolve once
    // delivery is over, because the buffer is freed after its event.
    EXPECT_EQ(GetIBuffer(e.buffer), nullptr) << "the event's buffer outlives its event";
  }
  // The step has already taken every queued byte, so a further read finds nothing and reports
  // false.
  EXPECT_FALSE(pair.socket->ReadAndProcessDataStream(nullptr)) << "nothing waits";
}

TEST_F(Stream, MessageSplitOverThreeStepsIsDeliveredOnceInTheStepThatCompletesIt) {
  // The message is 44 bytes: a 12-byte header and 32 payload bytes. The cuts give pieces of 5, 15
  // and 24 bytes, so only the third piece completes it.
  const std::vector<uint8_t> message = Framed("payload split across three reads");
  // The first piece cuts the header itself.
  const std::vector<uint8_t> a(message.begin(), message.begin() + 5);
  const std::vector<uint8_t> b(message.begin() + 5, message.begin() + 20);
  const std::vector<uint8_t> c(message.begin() + 20, message.end());
  pair.Step(a);
  EXPECT_TRUE(DataRecorder::Events().empty());
  pair.Step(b);
  EXPECT_TRUE(DataRecorder::Events().empty());
  pair.Step(c);
  EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{"payload split across three reads"}));
  // An empty step after delivery must not deliver the finished message a second time.
  pair.Step({});
  EXPECT_EQ(DataRecorder::Events().size(), 1u);
}

// Bytes with no valid header are handed on as one event per step, unchanged. That is why three
// steps give exactly three events.
TEST_F(Stream, RawBytesAreDeliveredAsTheyCameWhenTheStreamRunsDry) {
  const std::string hundred(100, 'r');
  pair.Step(Bytes(hundred));
  // Fewer than 12 bytes that are no header's start are raw too.
  pair.Step(Bytes("hello"));
  const std::vector<uint8_t> cutMagic = {0xDE, 0xC0, 0xAD, 0xDE, 0x0D};  // agrees for four bytes only
  pair.Step(cutMagic);
  ASSERT_EQ(DataRecorder::Events().size(), 3u);
  EXPECT_EQ(DataRecorder::Events()[0].payload, hundred);
  EXPECT_EQ(DataRecorder::Events()[1].payload, "hello");
  EXPECT_EQ(DataRecorder::Events()[2].payload, std::string(cutMagic.begin(), cutMagic.end()));
}

// The repeating alphabet makes any lost or reordered chunk change the joined string. The data may
// come as several raw events, so they are joined before comparing.
TEST_F(Stream, RawDataLargerThanTheReceiveBufferGrowsItAndArrivesWhole) {
  std::string big(20000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  pair.Step(Bytes(big));
  std::string all;
  for (const std::string& p : recorder.Payloads()) all += p;
  EXPECT_EQ(all, big);
  EXPECT_GE(pair.socket->m_ReceiveBufferSize, 16384);
}

// The 40000-byte payload sits between two short messages. The loop gives up to 100 empty steps for
// the rest of it to drain, and the order must still be before, big, after.
TEST_F(Stream, MessagesLargerThanTheReadBlockArriveWholeBetweenSmallOnes) {
  std::string big(40000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  pair.Step(Join({Framed("before"), Framed(big), Framed("after")}));
  // Whatever the system handed over at once; the rest in later steps.
  for (int i = 0; i < 100 && DataRecorder::Events().size() < 3; ++i) pair.Step({});
  EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{"before", big, "after"}));
}

// Each payload is a five-digit number from 10000 to 15999, so each framed message is 17 bytes. The
// first step must stop at exactly one call's share, and up to ten more steps must deliver the rest
// in order.
TEST_F(Stream, AFloodOfMessagesIsDeliveredInSharesInOrder) {
  constexpr int kMessages = 6000;
  std::vector<uint8_t> flood;
  for (int i = 0; i < kMessages; ++i) {
    const std::vector<uint8_t> message = Framed(std::to_string(10000 + i));
    flood.insert(flood.end(), message.begin(), message.end());
  }
  pair.Step(flood);
  EXPECT_EQ(DataRecorder::Events().size(), static_cast<size_t>(NET_STREAM_MESSAGES_PER_STEP)) << "one call's share";
  for (int i = 0; i < 10 && DataRecorder::Events().size() < kMessages; ++i) pair.Step({});
  const std::vector<std::string> payloads = recorder.Payloads();
  ASSERT_EQ(payloads.size(), static_cast<size_t>(kMessages));
  // Stops at the first message out of place and reports its index.
  for (int i = 0; i < kMessages; ++i) ASSERT_EQ(payloads[i], std::to_string(10000 + i)) << i;
}

// The header's total of 50 counts the header itself, and the message is padded with 0x5A up to
// that total. After 30 bytes nothing is delivered. The delivered payload includes the header
// bytes, unlike a framed message.
TEST_F(Stream, DebuggerMessagesArriveWholeWithTheirHeader) {
  std::vector<uint8_t> message = Header(NET_DEBUGGER_MAGIC, NET_DEBUGGER_HEADER_SIZE, 50);
  message.resize(50, 0x5A);
  pair.Step(std::vector<uint8_t>(message.begin(), message.begin() + 30));
  EXPECT_TRUE(DataRecorder::Events().empty());
  pair.Step(std::vector<uint8_t>(message.begin() + 30, message.end()));
  ASSERT_EQ(DataRecorder::Events().size(), 1u);
  EXPECT_EQ(DataRecorder::Events()[0].payload, std::string(message.begin(), message.end()));
}

// A handler of messages that closes the socket on the first, as a game may do during its event.
struct ClosingHandler : qjPacketHandler {
  // Copies the bytes it was given, then closes the client while still inside the callback.
  void ProcessDataPacket(qjSocket* client, uint8_t* data, int length) override {
    seen.emplace_back(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    client->Close();
  }
  std::vector<std::string> seen;
};

// With a handler, messages go to it and not to the recorder. The handler sees the whole 13 bytes
// of Framed("a"), header included. After the close the descriptor is -1 and "b" is never handed
// on.
TEST_F(Stream, ServerMessagesGoToTheHandlerAndAClosedSocketIsLeftAlone) {
  ClosingHandler handler;
  loopback::SendBytes(pair.peer, Join({Framed("a"), Framed("b")}));
  pair.socket->ReadAndProcessDataStream(&handler);
  ASSERT_EQ(handler.seen.size(), 1u);
  EXPECT_EQ(handler.seen[0], std::string(reinterpret_cast<const char*>(Framed("a").data()), 13));
  EXPECT_EQ(pair.socket->m_Descriptor, -1);
  EXPECT_TRUE(DataRecorder::Events().empty());
}

// Each case uses a fresh pair and console. The step must report false, the descriptor must be -1,
// and the receive buffer must stay at 4096 bytes or less. The debug console must log the close,
// and a later read must return false. In the second case, 0x7FFFFFF8 (2147483640) plus the 12-byte
// header is 2147483652, which is above the largest int.
TEST_F(Stream, HostileHeadersCloseTheConnectionWithoutAllocatingOrDelivering) {
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
  };
  const Case cases[] = {
      {"payload above the limit", Header(NET_PACKET_MAGIC, 12, NET_MAX_MESSAGE + 1)},
      {"payload overflowing with the header", Header(NET_PACKET_MAGIC, 12, 0x7FFFFFF8)},
      {"largest payload", Header(NET_PACKET_MAGIC, 12, 0xFFFFFFFF)},
      {"debugger total below its header", Header(NET_DEBUGGER_MAGIC, 44, 43)},
      {"debugger total of zero", Header(NET_DEBUGGER_MAGIC, 44, 0)},
      {"debugger total above the limit", Header(NET_DEBUGGER_MAGIC, 44, NET_MAX_MESSAGE + 1)},
  };
  for (const Case& c : cases) {
    ConsoleRecording console;
    StreamPair hostile;
    EXPECT_FALSE(hostile.Step(Join({c.header, Framed("after")}))) << c.what;
    EXPECT_EQ(hostile.socket->m_Descriptor, -1) << c.what;
    EXPECT_LE(hostile.socket->m_ReceiveBufferSize, 4096) << c.what;
    EXPECT_NE(console.debug.All().find("closing the connection"), std::string::npos) << c.what;
    EXPECT_FALSE(hostile.socket->ReadAndProcessDataStream(nullptr)) << c.what;
  }
  EXPECT_TRUE(DataRecorder::Events().empty());
}

// A payload of exactly NET_MAX_MESSAGE keeps the connection open. The expected size is the payload
// plus the 12 header bytes, and the 17 bytes read are the header plus the five bytes of "start".
TEST_F(Stream, LargestAllowedPayloadIsAwaited) {
  pair.Step(Join({Header(NET_PACKET_MAGIC, 12, NET_MAX_MESSAGE), Bytes("start")}));
  EXPECT_NE(pair.socket->m_Descriptor, -1);
  EXPECT_EQ(pair.socket->m_ExpectedSize, static_cast<int>(NET_MAX_MESSAGE + 12));
  EXPECT_EQ(pair.socket->m_BytesRead, 17);
  EXPECT_TRUE(DataRecorder::Events().empty());
}

// The header announces 1000 payload bytes but only 2 follow, so just "xy" may be delivered.
TEST_F(Stream, DeliveredFramesNeverClaimMoreThanTheyCarry) {
  // A datagram (or a message handed on whole) whose header announces more than follows.
  std::vector<uint8_t> shortFrame = Header(NET_PACKET_MAGIC, 12, 1000);
  shortFrame.push_back('x');
  shortFrame.push_back('y');
  pair.socket->SendDataToEvent(static_cast<int>(shortFrame.size()), shortFrame.data());
  EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{"xy"}));
}

// Reuses the stream fixture's recorder and its memory setup and teardown.
class Datagrams : public Stream {};

TEST_F(Datagrams, FramedDatagramsArriveAsTheirPayloadAndRawOnesAsSent) {
  int port = 0;
  const int fd = loopback::Bound(SOCK_DGRAM, &port);
  // Wraps the already bound descriptor. Its m_ID of 3 becomes the id on the events it produces.
  qjSocket receiver(fd, eSocketType_UDP, true);
  receiver.m_ID = 3;
  qjSocket sender(eSocketType_UDP);
  sender.CreateSocket();
  sockaddr_in local = loopback::Address(0);
  ASSERT_EQ(sender.Bind(reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  const int senderPort = loopback::PortOf(sender.m_Descriptor);

  // A framed send returns the payload plus the 12-byte header, 18 bytes, and a raw send returns
  // only its 3 bytes. The second send resolves "localhost".
  EXPECT_EQ(sender.SendUDPPacket("127.0.0.1", port, "framed", 6, true), 18);
  EXPECT_EQ(sender.SendUDPPacket("localhost", port, "raw", 3, false), 3);
  ASSERT_TRUE(loopback::WaitFor(fd, POLLIN, 2000));
  receiver.ProcessUDP();
  // A second datagram may trail the first by a moment.
  if (DataRecorder::Events().size() < 2 && loopback::WaitFor(fd, POLLIN, 2000)) receiver.ProcessUDP();
  EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{"framed", "raw"}));
  // After processing, the receiver holds the sender's address text and port.
  EXPECT_STREQ(receiver.m_AddressText, "127.0.0.1");
  EXPECT_EQ(receiver.m_Port, senderPort);
  EXPECT_EQ(DataRecorder::Events()[0].id, 3);

  // A datagram far larger than the receive buffer arrives whole.
  DataRecorder::Events().clear();
  const std::string big(60000, 'd');
  // 60000 payload bytes plus the 12-byte header give 60012.
  EXPECT_EQ(sender.SendUDPPacket("127.0.0.1", port, big.data(), static_cast<int>(big.size()), true), 60012);
  ASSERT_TRUE(loopback::WaitFor(fd, POLLIN, 2000));
  receiver.ProcessUDP();
  EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{big}));
}

// The dump prints rows of sixteen bytes. Each row has an 8-digit hex offset, the bytes in hex, a
// tab, then one character per byte. The 18 bytes give two rows, the second at offset 00000010
// (16). In the text part both the space and 0xFF print as '.'.
TEST(NetworkDebugOutput, DumpsSentAndReceivedBytesByRowsOfSixteen) {
  MemoryManager::Init();
  ConsoleRecording console;
  std::vector<uint8_t> data;
  for (int i = 0; i < 18; ++i) data.push_back(static_cast<uint8_t>(i < 16 ? 'A' + i : i == 16 ? ' ' : 0xFF));
  debug_display_buffer(&console.debug, data.data(), static_cast<int>(data.size()));
  ASSERT_EQ(console.debug.messages.size(), 2u);
  EXPECT_EQ(console.debug.messages[0],
            "00000000 ::  41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50\t A B C D E F G H I J K L M N O P\n");
  EXPECT_EQ(console.debug.messages[1], "00000010 ::  20 ff\t . .\n");

  // This global switch makes sends and receives dump their bytes. It is turned off again before
  // the final check, so a failing expectation cannot leave it on.
  g_DebugNetworkOutput = true;
  console.debug.messages.clear();
  {
    DataRecorder recorder;
    StreamPair pair;
    // The writer wraps a duplicate of the peer descriptor, so closing the writer leaves pair.peer
    // open. SendPacket returns 15, which is 12 header bytes plus "ok1".
    qjSocket writer(dup(pair.peer), eSocketType_TCP, false);
    EXPECT_EQ(writer.SendPacket("ok1", 3), 15);
    pair.socket->ReadAndProcessDataStream(nullptr);
    EXPECT_EQ(recorder.Payloads(), (std::vector<std::string>{"ok1"}));
  }
  g_DebugNetworkOutput = false;
  // Needed here because this test does not use the fixture whose TearDown frees the buffers.
  FreeAllBuffers();
  // The sender dumps its payload; the receiver the whole message as it came.
  EXPECT_EQ(console.debug.All(),
            "WRI : 00000000 ::  6f 6b 31\t o k 1\n"
            "RCV : 00000000 ::  de c0 ad de 0c 00 00 00 03 00 00 00 6f 6b 31\t . . . . . . . . . . . . o k 1\n");
}

}  // namespace
