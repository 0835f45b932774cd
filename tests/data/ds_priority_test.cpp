/*
 * Drives the priority queue through script calls and reads its storage through DsTable_Get on
 * theprio and prionumb. Values and priorities sit at matching indexes in the order they were
 * added. Min and max ties go to the lowest index. A deletion moves the last entry into the gap, so
 * the index order seen by Values changes.
 */
#include "data/ds_priority.h"

#include "data/ds_handles.h"
#include "data/ds_test_support.h"

using Function_Data_Structures::prionumb;
using Function_Data_Structures::theprio;

class DsPriority : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    q_ = CallReal("ds_priority_create", {});
  }
  // Fetches the live queue object on each call, from the handle made in SetUp.
  CDS_Priority* Queue() { return DsTable_Get(theprio, prionumb, static_cast<int>(q_)); }
  void Add(const char* value, double priority) {
    Call("ds_priority_add", {MakeReal(q_), Str(value), MakeReal(priority)});
  }
  std::string Text(const char* name) { return DsTextOf(Call(name, {MakeReal(q_)})); }
  // The values in index order.
  std::vector<std::string> Values() {
    std::vector<std::string> out;
    for (int i = 0; i < Queue()->Size(); ++i) out.push_back(DsTextOf(*Queue()->ValueAt(i)));
    return out;
  }
  double q_ = -1;
};

// With a at 5 and b and c both at 3, min picks b at index 1 over c at index 2. After the clear, a
// and b both have priority 1, and delete_max returns a, the one with the lower index.
TEST_F(DsPriority, LowestIndexWinsAmongEqualPriorities) {
  Add("a", 5);
  Add("b", 3);
  Add("c", 3);
  EXPECT_EQ(Text("ds_priority_find_min"), "b");
  EXPECT_EQ(Text("ds_priority_find_max"), "a");
  EXPECT_EQ(Text("ds_priority_delete_min"), "b");
  // The last entry moved into the removed one's place.
  EXPECT_EQ(Values(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Text("ds_priority_find_min"), "c");

  Call("ds_priority_clear", {MakeReal(q_)});
  Add("a", 1);
  Add("b", 1);
  EXPECT_EQ(Text("ds_priority_delete_max"), "a");
  EXPECT_EQ(CallReal("ds_priority_size", {MakeReal(q_)}), 1);
}

// On an empty queue, the deletes return 0, while the finds and find_priority give undefined.
TEST_F(DsPriority, EmptyQueueResults) {
  EXPECT_EQ(CallReal("ds_priority_delete_min", {MakeReal(q_)}), 0);
  EXPECT_EQ(CallReal("ds_priority_delete_max", {MakeReal(q_)}), 0);
  EXPECT_EQ(Call("ds_priority_find_min", {MakeReal(q_)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_priority_find_max", {MakeReal(q_)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_priority_find_priority", {MakeReal(q_), Str("x")}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(CallReal("ds_priority_empty", {MakeReal(q_)}), 1);
}

// The value v sits at indexes 0 and 2. change_priority and find_priority act only on index 0.
// Deleting that v moves the last entry, the other v with priority 3, into index 0. Values that are
// not in the queue change nothing.
TEST_F(DsPriority, ChangeFindAndDeleteActOnTheFirstMatch) {
  Add("v", 1);
  Add("w", 2);
  Add("v", 3);
  Call("ds_priority_change_priority", {MakeReal(q_), Str("v"), MakeReal(9)});
  EXPECT_EQ(Queue()->PriorityAt(0)->val, 9);
  EXPECT_EQ(Queue()->PriorityAt(2)->val, 3);
  EXPECT_EQ(CallReal("ds_priority_find_priority", {MakeReal(q_), Str("v")}), 9);
  Call("ds_priority_delete_value", {MakeReal(q_), Str("v")});
  EXPECT_EQ(Values(), (std::vector<std::string>{"v", "w"}));
  EXPECT_EQ(Queue()->PriorityAt(0)->val, 3);
  Call("ds_priority_change_priority", {MakeReal(q_), Str("absent"), MakeReal(1)});
  Call("ds_priority_delete_value", {MakeReal(q_), Str("absent")});
  EXPECT_EQ(CallReal("ds_priority_size", {MakeReal(q_)}), 2);
}

// Capacity starts at 16 and doubles to 32 on the seventeenth add. The new largest entry is still
// found.
TEST_F(DsPriority, SeventeenthAddGrowsBothArrays) {
  for (int i = 0; i < 16; ++i) Call("ds_priority_add", {MakeReal(q_), MakeReal(i), MakeReal(i)});
  EXPECT_EQ(Queue()->Capacity(), 16);
  Call("ds_priority_add", {MakeReal(q_), MakeReal(16), MakeReal(16)});
  EXPECT_EQ(Queue()->Capacity(), 32);
  EXPECT_EQ(CallReal("ds_priority_find_max", {MakeReal(q_)}), 16);
}

TEST_F(DsPriority, CopyTextAndSelfCopy) {
  Add("a", 2);
  Add("b", 1);
  Add("c", 3);
  // A copy into itself keeps all three entries in their order.
  Call("ds_priority_copy", {MakeReal(q_), MakeReal(q_)});
  EXPECT_EQ(Values(), (std::vector<std::string>{"a", "b", "c"}));

  double other = CallReal("ds_priority_create", {});
  // The text from write, read into another queue, reproduces the values and priorities index by
  // index.
  Call("ds_priority_read", {MakeReal(other), Str(Text("ds_priority_write").c_str())});
  CDS_Priority* read = DsTable_Get(theprio, prionumb, static_cast<int>(other));
  ASSERT_EQ(read->Size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DsTextOf(*read->ValueAt(i)), Values()[i]);
    EXPECT_EQ(read->PriorityAt(i)->val, Queue()->PriorityAt(i)->val);
  }
  double copy = CallReal("ds_priority_create", {});
  Call("ds_priority_copy", {MakeReal(copy), MakeReal(q_)});
  // The copy does not share storage: a deletion in q_ leaves the copy with 3 entries.
  Call("ds_priority_delete_min", {MakeReal(q_)});
  EXPECT_EQ(CallReal("ds_priority_size", {MakeReal(copy)}), 3);
  // A text of another kind changes nothing.
  Call("ds_priority_read", {MakeReal(copy), Str("6600000000000000")});
  EXPECT_EQ(CallReal("ds_priority_size", {MakeReal(copy)}), 3);
}

// A handle one past q_ names no queue and is reported. After the destroy, a second destroy and
// size both report, and ds_exists with kind 6 gives 0.
TEST_F(DsPriority, InvalidHandlesReport) {
  EXPECT_TRUE(Reported(Output([&] {
    Call("ds_priority_add", {MakeReal(q_ + 1), MakeReal(1), MakeReal(1)});
  })));
  Call("ds_priority_destroy", {MakeReal(q_)});
  EXPECT_TRUE(Reported(Output([&] { Call("ds_priority_destroy", {MakeReal(q_)}); })));
  EXPECT_TRUE(Reported(Output([&] { Call("ds_priority_size", {MakeReal(q_)}); })));
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(q_), MakeReal(6)}), 0);
}
