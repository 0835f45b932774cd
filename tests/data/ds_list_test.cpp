#include "data/ds_list.h"

#include "code/error.h"
#include "code/random.h"
#include "data/ds_test_support.h"
#include "data/ds_value.h"

class DsList : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    list_ = CallReal("ds_list_create", {});
  }
  CDS_List* List() { return DsList_Get(static_cast<int>(list_)); }
  std::vector<double> Items() {
    std::vector<double> out;
    for (int i = 0; i < List()->Size(); ++i) out.push_back(List()->GetValue(i)->val);
    return out;
  }
  double list_ = -1;
};

TEST_F(DsList, AddGrowsBySixteenThenByAnEighth) {
  std::vector<int> capacities;
  for (int i = 0; i < 129; ++i) {
    Call("ds_list_add", {MakeReal(list_), MakeReal(i)});
    if (capacities.empty() || capacities.back() != List()->Capacity())
      capacities.push_back(List()->Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144}));
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(list_)}), 129);
  EXPECT_EQ(CallReal("ds_list_find_value", {MakeReal(list_), MakeReal(128)}), 128);
}

TEST_F(DsList, SetBeyondTheEndKeepsWhatTheSlotsHeld) {
  Call("ds_list_set", {MakeReal(list_), MakeReal(5), Str("x")});
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(list_)}), 6);
  for (int i = 0; i < 5; ++i) {
    const RValue& v = Call("ds_list_find_value", {MakeReal(list_), MakeReal(i)});
    EXPECT_EQ(v.kind, VALUE_REAL);
    EXPECT_EQ(v.val, 0);
  }
  Call("ds_list_clear", {MakeReal(list_)});
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(list_)}), 0);
  Call("ds_list_set", {MakeReal(list_), MakeReal(5), MakeReal(1)});
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Call("ds_list_find_value", {MakeReal(list_), MakeReal(i)}).kind, VALUE_UNDEFINED);
  EXPECT_EQ(Call("ds_list_find_value", {MakeReal(list_), MakeReal(6)}).kind, VALUE_UNDEFINED);
}

TEST_F(DsList, SetVariantsAndNegativePositions) {
  Call("ds_list_add", {MakeReal(list_), MakeReal(1), MakeReal(2)});
  EXPECT_EQ(CallReal("ds_list_set_post", {MakeReal(list_), MakeReal(1), MakeReal(5)}), 2);
  EXPECT_EQ(CallReal("ds_list_set_pre", {MakeReal(list_), MakeReal(0), MakeReal(6)}), 6);
  EXPECT_EQ(Items(), (std::vector<double>{6, 5}));
  std::string out = Output([&] { Call("ds_list_set", {MakeReal(list_), MakeReal(-1), MakeReal(9)}); });
  EXPECT_EQ(out, "LIST 0 index is negative (-1)\n");
  EXPECT_EQ(Items(), (std::vector<double>{6, 5}));
  EXPECT_EXIT(Call("ds_list_set_pre", {MakeReal(list_), MakeReal(-1), MakeReal(9)}),
              ::testing::ExitedWithCode(1), "DS_LIST index is negative \\(-1\\)");
  g_fSuppressErrors = true;
  Call("ds_list_set_post", {MakeReal(list_), MakeReal(-2), MakeReal(9)});
  EXPECT_TRUE(Code_Error_Occured);
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  EXPECT_EQ(Items(), (std::vector<double>{6, 5}));
}

TEST_F(DsList, InsertReplaceDeleteByPosition) {
  Call("ds_list_add", {MakeReal(list_), MakeReal(1), MakeReal(2)});
  Call("ds_list_insert", {MakeReal(list_), MakeReal(2), MakeReal(3)});   // at the count: appends
  Call("ds_list_insert", {MakeReal(list_), MakeReal(4), MakeReal(9)});   // beyond: nothing
  Call("ds_list_insert", {MakeReal(list_), MakeReal(-1), MakeReal(9)});  // negative: nothing
  Call("ds_list_insert", {MakeReal(list_), MakeReal(0), Str("s")});
  EXPECT_EQ(DsTextOf(Call("ds_list_find_value", {MakeReal(list_), MakeReal(0)})), "s");
  Call("ds_list_replace", {MakeReal(list_), MakeReal(0), MakeReal(0)});
  Call("ds_list_replace", {MakeReal(list_), MakeReal(4), MakeReal(9)});
  EXPECT_EQ(Items(), (std::vector<double>{0, 1, 2, 3}));
  Call("ds_list_delete", {MakeReal(list_), MakeReal(1)});
  Call("ds_list_delete", {MakeReal(list_), MakeReal(3)});
  EXPECT_EQ(Items(), (std::vector<double>{0, 2, 3}));
  // The vacated slot holds the real 0 again.
  Call("ds_list_set", {MakeReal(list_), MakeReal(3), MakeReal(4)});
  EXPECT_EQ(Items(), (std::vector<double>{0, 2, 3, 4}));
}

TEST_F(DsList, SortOrdersEqualItemsByDirection) {
  // 1a and 1b are equal within the precision but distinguishable by their bits.
  const double a = 1.0, b = 1.0 + 1e-9;
  Call("ds_list_add", {MakeReal(list_), MakeReal(2), MakeReal(a), MakeReal(b)});
  Call("ds_list_sort", {MakeReal(list_), MakeReal(0)});
  EXPECT_EQ(Items(), (std::vector<double>{2, b, a}));
  Call("ds_list_clear", {MakeReal(list_)});
  Call("ds_list_add", {MakeReal(list_), MakeReal(2), MakeReal(a), MakeReal(b)});
  Call("ds_list_sort", {MakeReal(list_), MakeReal(1)});
  EXPECT_EQ(Items(), (std::vector<double>{a, b, 2}));
}

TEST_F(DsList, FindIndexComparesAcrossKinds) {
  Call("ds_list_add", {MakeReal(list_), MakeReal(5), Str("abc")});
  EXPECT_EQ(CallReal("ds_list_find_index", {MakeReal(list_), Str("5")}), 0);
  EXPECT_EQ(CallReal("ds_list_find_index", {MakeReal(list_), Str("abc")}), 1);
  EXPECT_EQ(CallReal("ds_list_find_index", {MakeReal(list_), MakeReal(6)}), -1);
  double other = CallReal("ds_list_create", {});
  Call("ds_list_add", {MakeReal(other), Str("abc")});
  EXPECT_EQ(CallReal("ds_list_find_index", {MakeReal(other), MakeReal(5)}), -1);
}

TEST_F(DsList, ShuffleDrawsFromTheScriptGenerator) {
  for (int i = 0; i < 10; ++i) Call("ds_list_add", {MakeReal(list_), MakeReal(i)});
  InitRandom(7);
  Call("ds_list_shuffle", {MakeReal(list_)});
  std::vector<double> first = Items();
  // The same rounds on a plain array with the same seed.
  std::vector<double> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  InitRandom(7);
  for (int round = 0; round < 80; ++round) {
    int x = static_cast<int>(QJRandom(10));
    int y = static_cast<int>(QJRandom(10));
    std::swap(expected[x], expected[y]);
  }
  EXPECT_EQ(first, expected);
  EXPECT_NE(first, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(DsList, AddNeedsAValue) {
  EXPECT_TRUE(Reported(Output([&] { Call("ds_list_add", {MakeReal(list_)}); })));
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(list_)}), 0);
  EXPECT_EQ(CallReal("ds_list_empty", {MakeReal(list_)}), 1);
}

TEST_F(DsList, CopyAndSelfCopy) {
  Call("ds_list_add", {MakeReal(list_), MakeReal(1), Str("two"), MakeReal(3)});
  Call("ds_list_copy", {MakeReal(list_), MakeReal(list_)});
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(list_)}), 3);
  EXPECT_EQ(DsTextOf(Call("ds_list_find_value", {MakeReal(list_), MakeReal(1)})), "two");
  double other = CallReal("ds_list_create", {});
  for (int i = 0; i < 40; ++i) Call("ds_list_add", {MakeReal(other), MakeReal(i)});
  Call("ds_list_copy", {MakeReal(other), MakeReal(list_)});
  EXPECT_EQ(CallReal("ds_list_size", {MakeReal(other)}), 3);
  Call("ds_list_delete", {MakeReal(list_), MakeReal(1)});
  EXPECT_EQ(DsTextOf(Call("ds_list_find_value", {MakeReal(other), MakeReal(1)})), "two");
  EXPECT_TRUE(Reported(Output([&] { Call("ds_list_copy", {MakeReal(other), MakeReal(7)}); })));
}

TEST_F(DsList, MovedItemsKeepTheirArrayOwnership) {
  RValue array{};
  array.kind = VALUE_ARRAY;
  array.pRefArray = ARRAY_RefAlloc(&array);
  CDS_List* list = List();
  list->Add(&array);
  FREE_RValue(&array);  // the list's copy is now the only reference, without an owner
  RValue read{};
  read.kind = VALUE_UNDEFINED;
  DsValue_Return(read, list->GetValue(0));  // reading makes the list cell the owner
  ASSERT_EQ(list->GetValue(0)->pRefArray->m_Owner, list->GetValue(0));
  RValue zero = MakeReal(0);
  list->Insert(0, &zero);
  EXPECT_EQ(list->GetValue(1)->pRefArray->m_Owner, list->GetValue(1));
  list->Sort(false);  // [array, 0]: an array against a real sorts first in descending order
  RValue* cell = list->GetValue(0)->kind == VALUE_ARRAY ? list->GetValue(0) : list->GetValue(1);
  EXPECT_EQ(cell->pRefArray->m_Owner, cell);
  list->Delete(list->GetValue(0) == cell ? 1 : 0);
  EXPECT_EQ(list->GetValue(0)->pRefArray->m_Owner, list->GetValue(0));
  FREE_RValue(&read);
}
