// Buffers at the edge of their 32-bit sizes: sizes and offsets near 2^31 are worked out in 64 bits, and a
// size the memory manager cannot give goes through its failure report instead of giving an empty buffer.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/buffer_functions.h"
#include "data/buffer_table.h"
#include "data/buffer_test_support.h"
#include "support/memory_refusal.h"

namespace {

std::string g_reports;
void RecordReport(const char* message) { g_reports += message; }

// Routes the memory manager's failure reports to g_reports for the life of the test.
class BufferLimits : public testing::Test {
 protected:
  void SetUp() override {
    FreeAllBuffers();
    FINALIZE_Code_Function();
    InitBufferFunctions();
    g_reports.clear();
    saved_ = g_MMErrorHandler;
    g_MMErrorHandler = RecordReport;
  }
  void TearDown() override {
    g_MMErrorHandler = saved_;
    FreeAllBuffers();
    FINALIZE_Code_Function();
  }

 private:
  MMErrorHandlerFn saved_ = nullptr;
};

std::string Report(unsigned long long bytes) {
  return "Memory allocation failed: Attempting to allocate " + std::to_string(bytes) + " bytes\n";
}

// A buffer of the largest size over address space that is only backed by memory where it is touched.
class SparseBuffer {
 public:
  SparseBuffer(eBuffer_Format kind, int size) : size_(static_cast<size_t>(size)) {
    block_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block_ == MAP_FAILED) block_ = nullptr;
    buffer_ = new Buffer_Standard(block_, size, kind, 1, false);
  }
  ~SparseBuffer() {
    delete buffer_;
    if (block_ != nullptr) munmap(block_, size_);
  }
  SparseBuffer(const SparseBuffer&) = delete;
  SparseBuffer& operator=(const SparseBuffer&) = delete;
  IBuffer& operator*() { return *buffer_; }
  IBuffer* operator->() { return buffer_; }
  bool ok() const { return block_ != nullptr; }

 private:
  size_t size_;
  void* block_;
  IBuffer* buffer_;
};

constexpr int kLargest = INT32_MAX;

}  // namespace

TEST_F(BufferLimits, SizesTheMemoryManagerCannotGiveFailThroughItsReport) {
  struct Case {
    double size;
    double kind;
    double alignment;
    unsigned long long requested;  // size + alignment, past 32 bits
  };
  const Case cases[] = {
      {2147483647, eBuffer_Fixed, 1, 2147483648ull},
      {2147483647, eBuffer_Grow, 256, 2147483903ull},
      {2147483600, eBuffer_Fast, 64, 2147483664ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    g_reports.clear();
    ArgList args{MakeReal(c.size), MakeReal(c.kind), MakeReal(c.alignment)};
    RValue result = CallBuiltin(RegisteredRoutine("buffer_create"), args);
    EXPECT_EQ(result.val, -1);
    EXPECT_EQ(g_reports, Report(c.requested));
    EXPECT_EQ(CountBuffers(), 0);  // no buffer without its bytes was handed out
  }
}

TEST_F(BufferLimits, ResizingPastWhatTheMemoryManagerGivesKeepsTheBuffer) {
  Buffer_Standard b(4, eBuffer_Grow, 4);
  WriteNumber(b, eBuffer_U32, 0x01020304);
  EXPECT_EQ(b.Resize(kLargest), 4);
  EXPECT_EQ(g_reports, Report(2147483651ull));
  EXPECT_EQ(Bytes(b, 0, 4), (std::vector<uint8_t>{4, 3, 2, 1}));
  // A grow buffer never grows past the largest 32-bit size: the write fails before any allocation.
  g_reports.clear();
  b.Seek(eBuffer_Start, kLargest - 1);
  EXPECT_EQ(WriteNumber(b, eBuffer_U32, 9), -2);
  EXPECT_EQ(b.m_Size, 4);
  EXPECT_EQ(g_reports, "");
  Buffer_Standard small(3, eBuffer_Fixed, 1);
  small.Copy(0, 3, &b, kLargest - 1);
  EXPECT_EQ(b.m_Size, 4);
}

TEST_F(BufferLimits, ATableTheMemoryManagerCannotGrowKeepsItsSlotsAndGivesNoBuffer) {
  auto create = [] {
    ArgList args{MakeReal(1), MakeReal(eBuffer_Fixed), MakeReal(1)};
    return CallBuiltin(RegisteredRoutine("buffer_create"), args).val;
  };
  // Every slot of the table is taken, so the next buffer needs it to double.
  if (g_BufferCount == 0) {
    ASSERT_EQ(create(), 0);
  }
  while (CountBuffers() < g_BufferCount) ASSERT_GE(create(), 0);
  const int full = g_BufferCount;
  {
    MemoryRefusal refusal(static_cast<size_t>(full) * 2 * sizeof(IBuffer*) - 1);
    EXPECT_EQ(create(), -1);
    EXPECT_EQ(MemoryRefusal::Reports().size(), 1u);
    EXPECT_EQ(g_BufferCount, full);
    EXPECT_EQ(CountBuffers(), full);
  }
  EXPECT_EQ(create(), full);  // once memory can be had the table grows as before
  EXPECT_EQ(CountBuffers(), full + 1);
}

TEST_F(BufferLimits, OffsetsNearTheLargestSizeAreWorkedOutIn64Bits) {
  const uint8_t kMark = 7;
  struct Case {
    const char* what;
    eBuffer_Format kind;
    std::function<void(IBuffer&)> act;
    std::vector<int> marked;  // offsets that must hold kMark afterwards
  };
  const std::vector<Case> cases = {
      {"poke wraps a u32 round the end", eBuffer_Wrap,
       [](IBuffer& b) {
         RValue v = MakeReal(0x07070707);
         b.Poke(kLargest - 1, eBuffer_U32, &v);
         RValue back = MakeReal(0);
         b.Peek(kLargest - 1, eBuffer_U32, &back);
         EXPECT_EQ(back.v64, 0x07070707);
       },
       {kLargest - 1, 0, 1, 2}},
      {"fill runs round the end", eBuffer_Wrap,
       [](IBuffer& b) {
         RValue v = MakeReal(kMark);
         b.Fill(kLargest - 1, 3, eBuffer_U8, &v, -1, true);
       },
       {kLargest - 1, 0, 1}},
      {"copy into a wrap destination at its last byte", eBuffer_Wrap,
       [](IBuffer& b) {
         Buffer_Standard src(3, eBuffer_Wrap, 1);
         for (int i = 0; i < 3; ++i) src.m_pData[i] = kMark;
         src.Copy(0, 3, &b, kLargest - 1);
       },
       {kLargest - 1, 0, 1}},
      {"raw write wraps", eBuffer_Wrap,
       [](IBuffer& b) {
         const uint8_t bytes[3] = {kMark, kMark, kMark};
         b.Seek(eBuffer_Start, kLargest - 1);
         EXPECT_EQ(b.Write(bytes, 1, 3), 3);
         EXPECT_EQ(b.m_Position, 2);
       },
       {kLargest - 1, 0, 1}},
      {"typed write at the end wraps", eBuffer_Wrap,
       [](IBuffer& b) {
         b.Seek(eBuffer_Start, kLargest - 1);
         EXPECT_EQ(WriteNumber(b, eBuffer_U16, 0x0707), 0);
         EXPECT_EQ(b.m_Position, 1);
       },
       {kLargest - 1, 0}},
      {"typed writes at the end of a fixed buffer", eBuffer_Fixed,
       [](IBuffer& b) {
         b.Seek(eBuffer_Start, kLargest - 1);
         EXPECT_EQ(WriteNumber(b, eBuffer_U16, 0x0707), -2);
         EXPECT_EQ(WriteNumber(b, eBuffer_U8, kMark), 0);
         EXPECT_EQ(b.m_Position, kLargest);
         EXPECT_EQ(WriteNumber(b, eBuffer_U8, kMark), -2);
         RValue v = MakeReal(0x0707);
         b.Poke(kLargest - 1, eBuffer_U16, &v);  // does not fit: nothing written at 0
       },
       {kLargest - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SparseBuffer b(c.kind, kLargest);
    ASSERT_TRUE(b.ok());
    c.act(*b);
    for (int at : {kLargest - 1, 0, 1, 2, 3}) {
      const bool marked = std::find(c.marked.begin(), c.marked.end(), at) != c.marked.end();
      EXPECT_EQ(b->m_pData[at], marked ? kMark : 0) << "offset " << at;
    }
  }
}
