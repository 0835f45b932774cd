// Containers nested through marks: a map or list that marks a handle owns that container.
#include "data/ds_test_support.h"

// Here kind 1 checks for a map and kind 2 for a list.
class DsNested : public DsTest {
 protected:
  bool Exists(double handle, int kind) {
    return CallReal("ds_exists", {MakeReal(handle), MakeReal(kind)}) == 1;
  }
  static bool Shows(const std::string& out, const char* text) { return out.find(text) != std::string::npos; }
};

// Three lists are made first so that handles 1 and 2 exist. find_value gives back the plain real
// 2. Deleting the key releases list 2 without destroying it. After the list is re-added,
// destroying the map destroys the marked list 2 but leaves the unmarked list 1.
TEST_F(DsNested, MapOwnsAddedList) {
  for (int i = 0; i < 3; ++i) Call("ds_list_create", {});
  double m = CallReal("ds_map_create", {});
  EXPECT_EQ(CallReal("ds_map_add_list", {MakeReal(m), Str("k"), MakeReal(2)}), 1);
  const RValue& v = Call("ds_map_find_value", {MakeReal(m), Str("k")});
  EXPECT_EQ(v.kind, 0u);  // the mark is not handed back
  EXPECT_EQ(v.val, 2);
  Call("ds_map_delete", {MakeReal(m), Str("k")});
  EXPECT_TRUE(Exists(2, 2));
  Call("ds_map_add_list", {MakeReal(m), Str("k"), MakeReal(2)});
  Call("ds_map_destroy", {MakeReal(m)});
  EXPECT_FALSE(Exists(2, 2));
  EXPECT_TRUE(Exists(1, 2));
}

TEST_F(DsNested, AddAndReplaceCheckTheirValue) {
  for (int i = 0; i < 3; ++i) Call("ds_list_create", {});
  double m = CallReal("ds_map_create", {});
  std::string out = Output([&] {
    // add_list rejects a string value and inserts nothing.
    EXPECT_EQ(CallReal("ds_map_add_list", {MakeReal(m), Str("k"), Str("2")}), 0);
  });
  EXPECT_TRUE(Shows(out, "Invalid list index for value")) << out;
  // No map has handle 4, so add_map rejects it.
  out = Output([&] { EXPECT_EQ(CallReal("ds_map_add_map", {MakeReal(m), Str("k"), MakeReal(4)}), 0); });
  EXPECT_TRUE(Shows(out, "Invalid map index for value")) << out;
  // A map cannot be stored as a nested map inside itself.
  out = Output([&] { EXPECT_EQ(CallReal("ds_map_replace_map", {MakeReal(m), Str("k"), MakeReal(m)}), 0); });
  EXPECT_TRUE(Shows(out, "Unable to use same map for replace")) << out;
  // None of the rejected calls inserted an entry.
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(m)}), 0);

  // replace_list reads its value as an integer: the string "2" is accepted and marked.
  out = Output([&] { EXPECT_EQ(CallReal("ds_map_replace_list", {MakeReal(m), Str("k"), Str("2")}), 0); });
  EXPECT_FALSE(Shows(out, "Invalid")) << out;
  // The key was new, so replace returned 0 and stored the string as it was given.
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(m), Str("k")})), "2");
  // replace returns 1 when the key already existed. List 1 is now marked under "k".
  EXPECT_EQ(CallReal("ds_map_replace_list", {MakeReal(m), Str("k"), MakeReal(1)}), 1);
  double inner = CallReal("ds_map_create", {});
  // "n" is new, so the result is 0 even though the nested map was stored.
  EXPECT_EQ(CallReal("ds_map_replace_map", {MakeReal(m), Str("n"), MakeReal(inner)}), 0);
  // Clearing destroys the marked list 1 and the inner map.
  Call("ds_map_clear", {MakeReal(m)});
  EXPECT_FALSE(Exists(1, 2));
  EXPECT_FALSE(Exists(inner, 1));
  EXPECT_TRUE(Exists(2, 2));  // replaced before the clear: released, not destroyed
  // The map itself survives its own clear.
  EXPECT_TRUE(Exists(m, 1));
}

// Maps 0..3 exist, and the list holds 3, 2 and 1. Marking index 0 returns its value as a plain
// real, and index 9 is out of range, giving undefined. After index 1 is deleted, destroying the
// list destroys only map 3, which is still marked. Map 1 was never marked.
TEST_F(DsNested, ListMarksDecideDestroy) {
  for (int i = 0; i < 4; ++i) Call("ds_map_create", {});
  double l = CallReal("ds_list_create", {});
  Call("ds_list_add", {MakeReal(l), MakeReal(3), MakeReal(2), MakeReal(1)});
  const RValue& marked = Call("ds_list_mark_as_map", {MakeReal(l), MakeReal(0)});
  EXPECT_EQ(marked.kind, 0u);
  EXPECT_EQ(marked.val, 3);
  Call("ds_list_mark_as_map", {MakeReal(l), MakeReal(1)});
  EXPECT_EQ(Call("ds_list_mark_as_map", {MakeReal(l), MakeReal(9)}).kind, VALUE_UNDEFINED);
  Call("ds_list_delete", {MakeReal(l), MakeReal(1)});  // map 2 released, not destroyed
  Call("ds_list_destroy", {MakeReal(l)});
  EXPECT_FALSE(Exists(3, 1));
  EXPECT_TRUE(Exists(2, 1));
  EXPECT_TRUE(Exists(1, 1));
}

// Map a owns list b. b owns a through a map mark at index 0 and owns itself through a list mark at
// index 1. Map c owns itself. Each container in these cycles must be destroyed once. Otherwise a
// slot would be freed twice, or it would stay taken and the new map would not get handle 0.
TEST_F(DsNested, CyclesAreDestroyedOnce) {
  double a = CallReal("ds_map_create", {});
  double b = CallReal("ds_list_create", {});
  double c = CallReal("ds_map_create", {});
  Call("ds_map_add_list", {MakeReal(a), Str("list"), MakeReal(b)});
  Call("ds_list_add", {MakeReal(b), MakeReal(a)});
  Call("ds_list_mark_as_map", {MakeReal(b), MakeReal(0)});
  Call("ds_map_add_map", {MakeReal(c), Str("self"), MakeReal(c)});
  Call("ds_list_add", {MakeReal(b), MakeReal(b)});
  Call("ds_list_mark_as_list", {MakeReal(b), MakeReal(1)});

  // Destroying b reaches a again through its mark, yet a stays alive and usable.
  Call("ds_map_clear", {MakeReal(a)});  // a survives its own clear; b goes
  EXPECT_TRUE(Exists(a, 1));
  EXPECT_FALSE(Exists(b, 2));
  Call("ds_map_destroy", {MakeReal(c)});
  EXPECT_FALSE(Exists(c, 1));
  Call("ds_map_destroy", {MakeReal(a)});
  EXPECT_FALSE(Exists(a, 1));
  // The slots are free again.
  EXPECT_EQ(CallReal("ds_map_create", {}), 0);
}

TEST_F(DsNested, CopiesShareNestedContainers) {
  double a = CallReal("ds_map_create", {});
  double b = CallReal("ds_map_create", {});
  double l = CallReal("ds_list_create", {});
  Call("ds_map_add_list", {MakeReal(b), Str("l"), MakeReal(l)});
  Call("ds_map_copy", {MakeReal(a), MakeReal(b)});
  Call("ds_map_destroy", {MakeReal(a)});
  // The copy carried the list mark, so destroying a also destroyed l.
  EXPECT_FALSE(Exists(l, 2));
  // Destroying b afterwards finds the slot already empty and goes on.
  Call("ds_map_destroy", {MakeReal(b)});
  EXPECT_FALSE(Exists(b, 1));
}
