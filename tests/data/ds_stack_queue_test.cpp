/*
 * Covers the stack and queue containers through script calls and the compiled QJZSL stack entries.
 * DsQueue_Get exposes the head and tail indexes and the capacity of a queue. Dequeuing only moves
 * the head forward. Once enough dead entries build up in front, the live part is moved down to
 * index 0, and the compaction test pins the point where this happens.
 */
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "data/ds_test_support.h"

using Function_Data_Structures::thequeues;

class DsStack : public DsTest {};
class DsQueue : public DsTest {
 protected:
  CDS_Queue* Queue(double handle) { return DsQueue_Get(static_cast<int>(handle)); }
};

// push adds its values in argument order, so 3 ends on top. An empty pop or top gives undefined. A
// push with no values is reported, unlike an enqueue with no values.
TEST_F(DsStack, PushesInOrderAndPopsFromTheTop) {
  double s = CallReal("ds_stack_create", {});
  Call("ds_stack_push", {MakeReal(s), MakeReal(1), MakeReal(2), MakeReal(3)});
  EXPECT_EQ(CallReal("ds_stack_top", {MakeReal(s)}), 3);
  EXPECT_EQ(CallReal("ds_stack_size", {MakeReal(s)}), 3);
  for (double expected : {3, 2, 1}) EXPECT_EQ(CallReal("ds_stack_pop", {MakeReal(s)}), expected);
  EXPECT_EQ(Call("ds_stack_pop", {MakeReal(s)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_stack_top", {MakeReal(s)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(CallReal("ds_stack_empty", {MakeReal(s)}), 1);
  EXPECT_TRUE(Reported(Output([&] { Call("ds_stack_push", {MakeReal(s)}); })));
}

// b gets a copy of x, 2, 3, and a copied into itself keeps all 3 entries. Popping b leaves a
// unchanged. After 3 goes, b pops the real 2, for which DsTextOf gives "", and then "x".
TEST_F(DsStack, CopyIsIndependentAndSelfCopyKeepsIt) {
  double a = CallReal("ds_stack_create", {});
  double b = CallReal("ds_stack_create", {});
  Call("ds_stack_push", {MakeReal(a), Str("x"), MakeReal(2), MakeReal(3)});
  Call("ds_stack_copy", {MakeReal(b), MakeReal(a)});
  Call("ds_stack_copy", {MakeReal(a), MakeReal(a)});
  EXPECT_EQ(CallReal("ds_stack_size", {MakeReal(a)}), 3);
  Call("ds_stack_pop", {MakeReal(b)});
  EXPECT_EQ(CallReal("ds_stack_size", {MakeReal(a)}), 3);
  EXPECT_EQ(CallReal("ds_stack_size", {MakeReal(b)}), 2);
  Call("ds_stack_clear", {MakeReal(a)});
  EXPECT_EQ(CallReal("ds_stack_size", {MakeReal(a)}), 0);
  EXPECT_EQ(DsTextOf(Call("ds_stack_pop", {MakeReal(b)})), "");
  EXPECT_EQ(DsTextOf(Call("ds_stack_pop", {MakeReal(b)})), "x");
}

// The compiled push takes a count and an array whose first entry is the handle. Pop returns a
// pointer to the value. On an empty stack this is &g_undefined. On a bad handle it is null, and
// the error is reported. A push with only the handle is reported as well.
TEST_F(DsStack, CompiledEntries) {
  int s = QJZSL_ds_stack_create();
  QJRValue one{}, two{}, handle{};
  handle.kind = one.kind = two.kind = VALUE_REAL;
  handle.val = s;
  one.val = 1;
  two.val = 2;
  QJRValue* args[] = {&handle, &one, &two};
  QJZSL_ds_stack_push(3, args);
  EXPECT_EQ(QJZSL_ds_stack_pop(s)->val, 2);
  EXPECT_EQ(QJZSL_ds_stack_pop(s)->val, 1);
  EXPECT_EQ(static_cast<RValue*>(QJZSL_ds_stack_pop(s)), &g_undefined);
  QJRValue* result = &one;
  EXPECT_TRUE(Reported(Output([&] { result = QJZSL_ds_stack_pop(s + 1); })));
  EXPECT_EQ(result, nullptr);
  EXPECT_TRUE(Reported(Output([&] { QJZSL_ds_stack_push(1, args); })));
}

// tail is the last value enqueued and head the first. An enqueue with no values is silent, but a
// bad handle is reported.
TEST_F(DsQueue, FirstInFirstOut) {
  double q = CallReal("ds_queue_create", {});
  Call("ds_queue_enqueue", {MakeReal(q), MakeReal(1), MakeReal(2), MakeReal(3)});
  EXPECT_EQ(CallReal("ds_queue_tail", {MakeReal(q)}), 3);
  EXPECT_EQ(CallReal("ds_queue_head", {MakeReal(q)}), 1);
  for (double expected : {1, 2, 3}) EXPECT_EQ(CallReal("ds_queue_dequeue", {MakeReal(q)}), expected);
  for (const char* name : {"ds_queue_dequeue", "ds_queue_head", "ds_queue_tail"}) {
    EXPECT_EQ(Call(name, {MakeReal(q)}).kind, VALUE_UNDEFINED) << name;
  }
  EXPECT_FALSE(Reported(Output([&] { Call("ds_queue_enqueue", {MakeReal(q)}); })));
  EXPECT_TRUE(Reported(Output([&] { Call("ds_queue_enqueue", {MakeReal(q + 1), MakeReal(1)}); })));
}

// With 40 entries, 17 dequeues leave head 17 and tail 40. At 20 dead entries there is still no
// move. The 21st dequeue compacts: the 19 live entries shift to indexes 0..18, giving head 0 and
// tail 19, and the order is unchanged.
TEST_F(DsQueue, CompactsOnceTheDeadPrefixIsLarge) {
  double q = CallReal("ds_queue_create", {});
  for (int i = 0; i < 40; ++i) Call("ds_queue_enqueue", {MakeReal(q), MakeReal(i)});
  for (int i = 0; i < 17; ++i) EXPECT_EQ(CallReal("ds_queue_dequeue", {MakeReal(q)}), i);
  EXPECT_EQ(Queue(q)->HeadIndex(), 17);
  EXPECT_EQ(Queue(q)->TailIndex(), 40);
  for (int i = 17; i < 20; ++i) EXPECT_EQ(CallReal("ds_queue_dequeue", {MakeReal(q)}), i);
  EXPECT_EQ(Queue(q)->HeadIndex(), 20);
  EXPECT_EQ(CallReal("ds_queue_dequeue", {MakeReal(q)}), 20);
  EXPECT_EQ(Queue(q)->HeadIndex(), 0);
  EXPECT_EQ(Queue(q)->TailIndex(), 19);
  for (int i = 21; i < 40; ++i) EXPECT_EQ(CallReal("ds_queue_dequeue", {MakeReal(q)}), i);
  EXPECT_EQ(CallReal("ds_queue_empty", {MakeReal(q)}), 1);
}

// clear releases the storage, so the capacity drops to 0. The next enqueue allocates 16 slots.
TEST_F(DsQueue, ClearThenEnqueue) {
  double q = CallReal("ds_queue_create", {});
  Call("ds_queue_enqueue", {MakeReal(q), Str("a"), Str("b")});
  Call("ds_queue_dequeue", {MakeReal(q)});
  Call("ds_queue_clear", {MakeReal(q)});
  EXPECT_EQ(CallReal("ds_queue_size", {MakeReal(q)}), 0);
  EXPECT_EQ(Queue(q)->Capacity(), 0);
  Call("ds_queue_enqueue", {MakeReal(q), MakeReal(5)});
  EXPECT_EQ(Queue(q)->Capacity(), 16);
  EXPECT_EQ(CallReal("ds_queue_size", {MakeReal(q)}), 1);
  EXPECT_EQ(CallReal("ds_queue_head", {MakeReal(q)}), 5);
}

// A self-copy made after one dequeue keeps the 2 live entries. Dequeuing from the copy b leaves
// a's head at "two" while b's head becomes 3.
TEST_F(DsQueue, CopyIsIndependentAndSelfCopyKeepsIt) {
  double a = CallReal("ds_queue_create", {});
  double b = CallReal("ds_queue_create", {});
  Call("ds_queue_enqueue", {MakeReal(a), MakeReal(1), Str("two"), MakeReal(3)});
  Call("ds_queue_dequeue", {MakeReal(a)});
  Call("ds_queue_copy", {MakeReal(a), MakeReal(a)});
  EXPECT_EQ(CallReal("ds_queue_size", {MakeReal(a)}), 2);
  Call("ds_queue_copy", {MakeReal(b), MakeReal(a)});
  Call("ds_queue_dequeue", {MakeReal(b)});
  EXPECT_EQ(CallReal("ds_queue_size", {MakeReal(a)}), 2);
  EXPECT_EQ(DsTextOf(Call("ds_queue_head", {MakeReal(a)})), "two");
  EXPECT_EQ(CallReal("ds_queue_head", {MakeReal(b)}), 3);
}
