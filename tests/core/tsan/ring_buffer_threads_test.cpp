// QJRingBuffer with a writer thread and a reader thread: every byte arrives once, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "core/ring_buffer.h"

TEST(RingBufferThreads, WriterAndReaderPassEveryByteInOrder) {
  // Capacity 61, chunks of 37 and reads of 23 share no factor, so writes and reads wrap at
  // ever-changing offsets.
  QJRingBuffer ring(61);
  constexpr int kTotal = 200000;
  std::thread writer([&] {
    uint8_t chunk[37];
    int sent = 0;
    while (sent < kTotal) {
      int n = std::min<int>(sizeof chunk, kTotal - sent);
      // Stream byte i is (i * 31) mod 256, so the reader checks each byte from its running count
      // alone.
      for (int i = 0; i < n; ++i) chunk[i] = static_cast<uint8_t>((sent + i) * 31);
      // Write may take fewer bytes than offered while the ring is full, so the writer loops until
      // the whole chunk is in.
      unsigned long done = 0;
      while (done < static_cast<unsigned long>(n)) done += ring.Write(chunk + done, n - done);
      sent += n;
    }
  });
  int received = 0;
  bool inOrder = true;
  uint8_t buffer[23];
  while (received < kTotal) {
    unsigned long n = ring.Read(buffer, sizeof buffer);
    for (unsigned long i = 0; i < n; ++i) inOrder &= buffer[i] == static_cast<uint8_t>((received + i) * 31);
    received += static_cast<int>(n);
  }
  writer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(ring.LengthUsed(), 0u);
}
