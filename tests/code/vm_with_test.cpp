// With-blocks: bytecode records and the compiled scripts' iterator over the instances a target names.
#include "code/variable_access.h"
#include "code/vm_fixture.h"
#include "code/vm_instance_source.h"
#include "code/vm_with.h"
#include "runner/hooks/with_instance_source.h"
#include "support/instance_world.h"

namespace {

// Fixture that registers a built-in named visit, which records the id of the current self in
// s_visits and the current other in s_others. Because it reads the running pair from
// g_pCurrentExec rather than from its arguments, the recorded ids show which instance each pass of
// a with-block made self.
class VMWithTest : public VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    INITIALIZE_WithInstanceSource();
    // Only s_visits is cleared here; the tests that check s_others clear it themselves before
    // running.
    s_visits.clear();
    Variable_BuiltIn_Add("visit", [](CInstance*, int, RValue* out) {
      QJObjectBase* self = g_pCurrentExec->self;
      QJObjectBase* other = g_pCurrentExec->other;
      // A self that is null or not of instance kind records -1; the visits made after each block
      // record -1, so the fixture's own self is of that kind.
      s_visits.push_back(self != nullptr && self->m_kind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(self)->i_id
                                                                                 : -1);
      s_others.push_back(other);
      *out = Real(0);
      return true;
    }, nullptr, false);
    // push_builtin takes this looked-up id, not the name, so the lookup must follow the
    // registration above.
    m_visit = Variable_BuiltIn_Find("visit");
  }
  void TearDown() override {
    m_world.Clear();
    INITIALIZE_WithInstanceSource();  // back to the answers a fresh process has
    VMTest::TearDown();
  }

  // with (target) { visit }, then a visit after the block.
  void WithProgram(Assembler& a, int target) {
    Label body = a.label(), end = a.label();
    a.push_i32(target);
    // push_env takes the target off the stack and either makes the first instance self or jumps to
    // end when there is none, which is how the zero-visit cases record nothing.
    a.push_env(end);
    a.bind(body);
    a.push_builtin(m_visit);
    // The built-in's pushed result is dropped so that pop_env finds the with record on top of the
    // stack.
    a.pop_null(eVMT_Variable);
    a.bind(end);
    // pop_env branches back to body while instances remain; after the last it restores the saved
    // pair and falls through.
    a.pop_env(body);
  }
  std::vector<int> Visits(int target) {
    s_visits.clear();
    Assembler a;
    WithProgram(a, target);
    Run(a);
    return s_visits;
  }

  InstanceWorld m_world;
  int32_t m_visit = -1;
  // These are static so that the captureless lambda registered in SetUp can reach them.
  static inline std::vector<int> s_visits;
  static inline std::vector<QJObjectBase*> s_others;
};

TEST_F(VMWithTest, BytecodeVisitOrder) {
  CObjectTW* two = m_world.Object(0, "obj_two");
  CObjectTW* three = m_world.Object(1, "obj_three");
  m_world.Make(100001, two);
  m_world.Make(100002, two);
  m_world.Make(100003, three);
  m_world.Make(100004, three);
  m_world.Make(100005, three);
  EXPECT_EQ(Visits(0), (std::vector<int>{100001, 100002})) << "two: first gathered first";
  EXPECT_EQ(Visits(1), (std::vector<int>{100005, 100004, 100003})) << "three: last gathered first";
  // A target of -3 visits all five instances across both objects, from the last made to the first.
  EXPECT_EQ(Visits(-3), (std::vector<int>{100005, 100004, 100003, 100002, 100001}));
  EXPECT_EQ(Visits(100002), (std::vector<int>{100002}));
  // -1 runs the body once, and the visit records -1, the value the fixture's own self gives.
  EXPECT_EQ(Visits(-1), (std::vector<int>{-1}));
  EXPECT_EQ(Visits(-4), (std::vector<int>{}));
  EXPECT_EQ(Visits(-20), (std::vector<int>{})) << "below -7: zero times";
  EXPECT_EQ(Visits(7), (std::vector<int>{})) << "no such object";
  EXPECT_EQ(CountInstances(), 0) << "the handled list is empty outside gathering";
}

TEST_F(VMWithTest, ChosenInstancesAndSelfRestored) {
  CObjectTW* object = m_world.Object(0, "obj");
  CInstance* a = m_world.Make(100001, object);
  CInstance* gone = m_world.Make(100002, object);
  // The deactivated instance stays in its object but is passed over, so object 0 yields only
  // 100001.
  gone->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  g_InstanceChangeArray.Add(a);  // also in the object's list: visited once
  EXPECT_EQ(Visits(0), (std::vector<int>{100001}));
  EXPECT_EQ(Visits(100002), (std::vector<int>{})) << "a deactivated id";
  g_InstanceChangeArray.Clear();

  // An empty room: zero times, and self and other are the same after the block.
  a->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  Assembler p;
  WithProgram(p, -3);
  p.push_builtin(m_visit);
  s_visits.clear();
  s_others.clear();
  Run(p);
  // The only entry comes from the visit after the block, which shows that the body never ran.
  EXPECT_EQ(s_visits, (std::vector<int>{-1}));
  EXPECT_EQ(s_others.back(), m_other);
}

TEST_F(VMWithTest, NestedBlocksRestoreTheirPairs) {
  CObjectTW* object = m_world.Object(0, "obj");
  m_world.Make(100001, object);
  m_world.Make(100002, object);
  Assembler a;
  Label outerBody = a.label(), outerEnd = a.label(), innerBody = a.label(), innerEnd = a.label();
  a.push_i32(0);
  a.push_env(outerEnd);
  a.bind(outerBody);
  a.push_i32(100001);
  a.push_env(innerEnd);
  a.bind(innerBody);
  a.push_builtin(m_visit);
  a.pop_null(eVMT_Variable);
  a.bind(innerEnd);
  a.pop_env(innerBody);
  a.push_builtin(m_visit);  // the outer instance again
  a.pop_null(eVMT_Variable);
  a.bind(outerEnd);
  a.pop_env(outerBody);
  a.push_builtin(m_visit);
  Run(a);
  // Trace: on the outer pass with 100001 the inner block visits 100001 and then the outer body
  // visits 100001; on the pass with 100002 the inner block visits 100001 again and the outer body
  // visits 100002; the visit after both blocks records -1.
  EXPECT_EQ(s_visits, (std::vector<int>{100001, 100001, 100001, 100002, -1}));
}

TEST_F(VMWithTest, LeaveFormsAndObjectForm) {
  CObjectTW* object = m_world.Object(0, "obj");
  for (int id = 100001; id <= 100003; ++id) m_world.Make(id, object);
  int32_t sink = Sink();
  for (int target : {100001, 0}) {  // a 0 record (3 items) and a list record (5 items, freed)
    Assembler a;
    Label end = a.label(), after = a.label();
    a.push_i64(7);  // a marker below the record
    a.push_i32(target);
    a.push_env(end);
    // pop_env_leave ends the block at once and removes the whole record, whatever its size, so the
    // marker pushed before it is on top again.
    a.pop_env_leave();
    a.branch(after);
    a.bind(end);  // the block's end, where a target with no instance leaves
    a.pop_env_leave();
    a.bind(after);
    // Popping into sink leaves s_sunk holding exactly 7 only if leaving took away the record and
    // nothing under it.
    a.pop_var_i32(kSelf, Ref(sink), eVMT_Int64);
    s_sunk.clear();
    Run(a);
    EXPECT_EQ(s_sunk, (std::vector<double>{7})) << target;
  }
  int32_t holder = Var("holder");
  RValue obj = MakeValue(VALUE_OBJECT, 0);
  obj.pObj = m_other;
  Variable_SetValue_Direct(m_self, holder, ARRAY_INDEX_NO_INDEX, &obj);
  Assembler o;
  Label body = o.label(), end = o.label();
  o.push_var(kSelf, Ref(holder));
  // push_env_object takes an object value rather than an id; the single entry in s_others shows
  // the body ran once.
  o.push_env_object(end);
  o.bind(body);
  o.push_builtin(m_visit);
  o.pop_null(eVMT_Variable);
  o.bind(end);
  o.pop_env(body);
  s_others.clear();
  Run(o);
  ASSERT_EQ(s_others.size(), 1u);
  EXPECT_EQ(s_others[0], m_self) << "other is the old self";

  Assembler bad;
  Label e2 = bad.label();
  bad.push_f64(1);
  bad.pop_var(kSelf, Ref(holder), eVMT_Double);
  bad.push_var(kSelf, Ref(holder));
  // holder now holds a real, not an object, and push_env_object ends the process with status 255.
  bad.push_env_object(e2);
  bad.bind(e2);
  EXPECT_EXIT(Run(bad), testing::ExitedWithCode(255), "FOo");
  for (auto [target, message] : {std::pair{-7, "Cannot use local in with statement"},
                                 std::pair{-5, "Cannot use global in with statement"}}) {
    Assembler a;
    WithProgram(a, target);
    EXPECT_EXIT(Run(a), testing::ExitedWithCode(255), message);
  }
}

TEST_F(VMWithTest, CompiledIterator) {
  CObjectTW* object = m_world.Object(0, "obj");
  m_world.Make(100001, object);
  m_world.Make(100002, object);
  QJObjectBase* self = m_self;
  QJObjectBase* other = m_other;
  SWithIterator it;
  std::vector<int> ids;
  // The return value is the count of instances gathered. The body runs only when it is above zero;
  // for that case NewWithIterator has already placed the first instance in self.
  if (QJZSL_NewWithIterator(&it, &self, &other, 0) > 0) {
    do {
      ids.push_back(static_cast<CInstance*>(self)->i_id);
      EXPECT_EQ(other, m_self);
    } while (QJZSL_WithIteratorNext(&it, &self, &other));
  }
  // Delete is called whether or not any instance was visited, and it puts back the self and other
  // saved when the iterator was made.
  QJZSL_DeleteWithIterator(&it, &self, &other);
  EXPECT_EQ(ids, (std::vector<int>{100002, 100001})) << "the compiled form visits the last gathered first";
  EXPECT_EQ(self, m_self);
  EXPECT_EQ(other, m_other);

  // -5 is refused with -1, and self is left as it was.
  EXPECT_EQ(QJZSL_NewWithIterator(&it, &self, &other, -5), -1);
  EXPECT_EQ(self, m_self);
  // Clearing self shows that Delete restores from the iterator's saved pair, not from the
  // variables passed in.
  self = nullptr;
  QJZSL_DeleteWithIterator(&it, &self, &other);
  EXPECT_EQ(self, m_self) << "delete restores the saved pair";
  // -3 counts both instances of the world.
  EXPECT_EQ(QJZSL_NewWithIterator(&it, &self, &other, -3), 2);
  QJZSL_DeleteWithIterator(&it, &self, &other);
}

}  // namespace
