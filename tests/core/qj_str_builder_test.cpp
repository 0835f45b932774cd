// The string builder's growth at the memory manager's limit: it never asks for more than the largest block,
// and a refused block is reported and never written through, whether the report ends the run or returns
// (errors suppressed).
#include "core/qj_str_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "support/shared_state.h"

namespace {

std::vector<std::string> g_reports;

// The runner's handler with errors suppressed: the report is made (here: recorded) and returns.
void RecordAndReturn(const char* message) {
  g_reports.emplace_back(message);
  QJError("%s", message);
}

// The handler of a normal run: the report ends the process.
void ReportAndExit(const char* message) {
  std::fputs(message, stderr);
  std::exit(1);
}

std::string Refusal(int64_t bytes) {
  return "Memory allocation failed: Attempting to allocate " + std::to_string(bytes) + " bytes\n";
}

constexpr int64_t kLargest = static_cast<int64_t>(kMemoryManagerLargestBlock);

class StrBuilderLimit : public testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    MemoryManager::Init();
    g_reports.clear();
    saved_ = g_MMErrorHandler;
    g_MMErrorHandler = RecordAndReturn;
    g_fSuppressErrors = true;
    Code_Error_Occured = false;
  }
  void TearDown() override {
    g_MMErrorHandler = saved_;
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }

  // A builder whose block is taken as `capacity` bytes holding `length` bytes of text. The block itself is
  // small: a builder reads its block only to copy the text into a grown one, which in the rows that grow is
  // the terminator alone, and never when the growth is refused.
  static QJStrBuilder Holding(int64_t capacity, int64_t length) {
    QJStrBuilder b;
    if (capacity > 0) {
      b.buffer = static_cast<char*>(QJAlloc(64));
      b.buffer[0] = 0;
    }
    b.capacity = static_cast<int32_t>(capacity);
    b.length = static_cast<int32_t>(length);
    return b;
  }

 private:
  MMErrorHandlerFn saved_ = nullptr;
};

TEST_F(StrBuilderLimit, GrowthStopsAtTheLargestBlockAndARefusalIsReportedAndDropsTheText) {
  constexpr int64_t kLarge = 1400ll << 20;  // 1.5 x this passes the largest block
  struct Row {
    const char* name;
    int64_t capacity, length, room;  // the builder, then ensureSpace(room)
    bool refused;
    int64_t grownTo;  // capacity after a growth that was served
  } rows[] = {
      {"1.5 times the capacity passes the limit: it grows to the largest block", kLarge, 0, kLarge + 10,
       false, kLargest},
      {"the text needs one byte more than the largest block", kLarge, 0, kLargest + 1, true, 0},
      {"an empty builder asked for the most an int can say", 0, 0, INT32_MAX, true, 0},
      {"a full largest block asked for 20 bytes more", kLargest, kLargest - 5, 20, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    g_reports.clear();
    Code_Error_Occured = false;
    QJStrBuilder b = Holding(r.capacity, r.length);
    char* end = b.ensureSpace(static_cast<int>(r.room));
    if (r.refused) {
      // The report names what the text needed; the builder then holds no text and has refused.
      EXPECT_EQ(end, nullptr);
      EXPECT_EQ(b.buffer, nullptr);
      EXPECT_EQ(b.length, 0);
      EXPECT_EQ(b.ensureSpace(1), nullptr) << "later room is refused too";
      EXPECT_EQ(g_reports, std::vector<std::string>{Refusal(r.length + r.room)});
      EXPECT_TRUE(Code_Error_Occured);
    } else {
      ASSERT_NE(end, nullptr);
      EXPECT_EQ(end, b.buffer + b.length);
      EXPECT_EQ(b.capacity, r.grownTo);
      EXPECT_LE(static_cast<int64_t>(b.capacity), kLargest);
      EXPECT_EQ(b.buffer[0], 0);
      EXPECT_TRUE(g_reports.empty());
    }
    QJFree(b.buffer);
  }
}

TEST_F(StrBuilderLimit, AfterARefusedAppendEveryLaterAppendIsRefusedUnreported) {
  // A later piece that would fit in the block must not land after the missing one.
  struct Row {
    const char* name;
    void (*later)(QJStrBuilder&);
  } rows[] = {
      {"append", [](QJStrBuilder& b) { EXPECT_FALSE(b.append("de", 2)); }},
      {"a text", [](QJStrBuilder& b) { b << "de"; }},
      {"an integer", [](QJStrBuilder& b) { b << 42; }},
      {"a value",
       [](QJStrBuilder& b) {
         RValue one{};
         one.kind = VALUE_REAL;
         one.val = 1;
         b << one;
       }},
      {"room", [](QJStrBuilder& b) { EXPECT_EQ(b.ensureSpace(1), nullptr); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    g_reports.clear();
    QJStrBuilder b;
    b << "abc";
    // The source is never read: the room for it is refused first.
    EXPECT_FALSE(b.append("x", INT32_MAX - 2));
    r.later(b);
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(b.length, 0);
    EXPECT_EQ(g_reports, std::vector<std::string>{Refusal(3 + int64_t{INT32_MAX} - 2 + 1)});
    QJFree(b.buffer);
  }
}

TEST_F(StrBuilderLimit, AValueWhoseTextFormIsRefusedRefusesTheBuilder) {
  const std::string longText(400, 'x');
  RValue value{};
  QJSetString(&value, longText.c_str());
  QJStrBuilder b;
  b << "ab";
  MemoryManager_SetRefusalLimitForTests(300);  // the value's text form outgrows its 256-byte scratch block
  b << value;
  MemoryManager_SetRefusalLimitForTests(0);
  b << "cd";
  EXPECT_EQ(b.buffer, nullptr) << "no text with the value missing";
  EXPECT_EQ(g_reports.size(), 1u);
  FREE_RValue(&value);
}

TEST_F(StrBuilderLimit, InANormalRunTheRefusalEndsTheRunWithTheAllocatorsMessage) {
  EXPECT_EXIT(
      {
        g_MMErrorHandler = ReportAndExit;
        g_fSuppressErrors = false;
        QJStrBuilder b;
        b.ensureSpace(INT32_MAX);
        std::exit(0);
      },
      testing::ExitedWithCode(1), Refusal(INT32_MAX));
}

}  // namespace
