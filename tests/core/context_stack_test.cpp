/*
 * Tests the context stack of object pointers. A push is recorded only while g_fJSGarbageCollection
 * is set, capacity doubles as entries arrive, and a pop on an empty stack leaves it empty. The
 * stack and the flag are globals, so TearDown finalises the stack and clears the flag.
 */
#include "core/context_stack.h"

#include <gtest/gtest.h>

namespace {

class ContextStack : public testing::Test {
 protected:
  void TearDown() override {
    FINALIZE_ContextStack();
    g_fJSGarbageCollection = false;
  }
};

// These fake pointers are used only as distinct values to compare against.
QJObjectBase* Fake(uintptr_t n) { return reinterpret_cast<QJObjectBase*>(n * 16); }

TEST_F(ContextStack, PushesOnlyWhileCollectorIsOn) {
  g_fJSGarbageCollection = false;
  PushContextStack(Fake(1));
  EXPECT_EQ(g_ContextStackTop, 0);
  EXPECT_EQ(GetContextStackTop(), nullptr);

  g_fJSGarbageCollection = true;
  for (uintptr_t i = 1; i <= 5; ++i) PushContextStack(Fake(i));
  EXPECT_EQ(g_ContextStackTop, 5);
  // Five pushes grow the capacity from 1 to 2, then 4, then 8.
  EXPECT_EQ(g_ContextStackMax, 8);  // 1, 2, 4, 8
  EXPECT_EQ(GetContextStackTop(), Fake(5));
  PopContextStack();
  EXPECT_EQ(GetContextStackTop(), Fake(4));
}

TEST_F(ContextStack, PopOnEmptyChangesNothing) {
  PopContextStack();
  EXPECT_EQ(g_ContextStackTop, 0);
  EXPECT_EQ(GetContextStackTop(), nullptr);
  g_fJSGarbageCollection = true;
  PushContextStack(Fake(1));
  PopContextStack();
  PopContextStack();
  EXPECT_EQ(g_ContextStackTop, 0);
  EXPECT_EQ(GetContextStackTop(), nullptr);
}

}  // namespace
