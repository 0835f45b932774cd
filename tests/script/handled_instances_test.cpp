// The handled-instance list.
#include <string>

#include "code/vm_exec.h"
#include "runner/instance/instance.h"
#include "script_fixture.h"

using HandledInstances = ScriptObjectsTest;

TEST_F(HandledInstances, HandleAppendsOnceAndCheckInstancesReports) {
  CInstance a(0, 0, 100001, 0, false), b(0, 0, 100002, 0, false);
  InitialiseHandledContainer();
  EXPECT_FALSE(InstanceHandled(&a));
  HandleInstance(&b);
  EXPECT_TRUE(InstanceHandled(&a));  // moved to the end, not added twice
  EXPECT_EQ(CountInstances(), 2);
  testing::internal::CaptureStdout();
  // CheckInstances prints "okay" when its argument equals the listed count and "bad!!" otherwise.
  CheckInstances(2);
  CheckInstances(3);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "CheckInstances 2 is okay\nCheckInstances 3 is bad!!\n");
  ClearHandledContainer();
  EXPECT_EQ(CountInstances(), 0);
  EXPECT_FALSE(InstanceHandled(&a));
}

// IterateInstances takes instances from the list in order. For each one it writes the previously
// taken instance (null for the first) into the next out entry, and the last instance ends up in
// exec.self.
TEST_F(HandledInstances, IterateDrainsInOrderWritingThePreviousInstance) {
  CInstance a(0, 0, 100001, 0, false), b(0, 0, 100002, 0, false), c(0, 0, 100003, 0, false);
  HandleInstance(&a);
  HandleInstance(&b);
  HandleInstance(&c);
  QJObjectBase* out[4] = {&a, &a, &a, &a};
  VMExec exec;
  IterateInstances(out, &exec);
  EXPECT_EQ(out[0], nullptr);
  EXPECT_EQ(out[1], &a);
  EXPECT_EQ(out[2], &b);
  // Only three instances were taken, so the fourth entry keeps its initial value.
  EXPECT_EQ(out[3], &a);  // untouched
  EXPECT_EQ(exec.self, &c);
  EXPECT_EQ(CountInstances(), 0);
}

// b's destructor takes b out of the list, so only a remains counted after the block.
TEST_F(HandledInstances, ADestroyedInstanceLeavesTheList) {
  CInstance a(0, 0, 100001, 0, false);
  {
    CInstance b(0, 0, 100002, 0, false);
    HandleInstance(&b);
    HandleInstance(&a);
  }
  EXPECT_EQ(CountInstances(), 1);
}

TEST_F(HandledInstances, WithoutTheInstancesNodesNothingIsListed) {
  CInstance a(0, 0, 100001, 0, false);
  // With a null link accessor, an instance has no node, so HandleInstance lists nothing and
  // UnhandleInstance has nothing to remove.
  HandledInstances_RegisterLinkOf(nullptr);
  HandleInstance(&a);
  bool listedBefore = InstanceHandled(&a);
  UnhandleInstance(&a);
  int count = CountInstances();
  // What the instance registers with its definition: its own node.
  HandledInstances_RegisterLinkOf([](CInstance* inst) { return &inst->m_handledLink; });
  EXPECT_FALSE(listedBefore);
  EXPECT_EQ(count, 0);
  HandleInstance(&a);
  EXPECT_EQ(CountInstances(), 1);
  ClearHandledContainer();
}
