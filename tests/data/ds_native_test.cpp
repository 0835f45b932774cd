/*
 * Tests the native glue that lets C++ code build and query maps, lists and queues by integer
 * handle without script calls. Values are read back through the script-level find so the stored
 * kinds can be checked. Several tests also fix the error behaviour. Some functions ignore a dead
 * or negative handle silently, while others print a report. Output captures what was printed so
 * the tests can compare it.
 */
#include "data/ds_native.h"

#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_test_support.h"

class DsNative : public DsTest {
 protected:
  // Looks up a text key in the map with the given handle, using the script-level find.
  const RValue& Find(int map, const char* key) {
    return Call("ds_map_find_value", {MakeReal(map), Str(key)});
  }
};

// CreateDsMap takes a count and then that many triples of key, number and text. A null text stores
// the number, otherwise the text is stored. So "id" holds the real 7 and "status" holds "ok".
TEST_F(DsNative, CreateDsMapFromTriples) {
  int taken = dsMapCreate();
  int m = CreateDsMap(2, "id", 7.0, nullptr, "status", 0.0, "ok");
  // The new map gets a fresh handle instead of reusing the one taken by dsMapCreate.
  EXPECT_NE(m, taken);
  EXPECT_EQ(Find(m, "id").kind, VALUE_REAL);
  EXPECT_EQ(Find(m, "id").val, 7);
  EXPECT_EQ(DsTextOf(Find(m, "status")), "ok");
  EXPECT_EQ(GetDsMap(m), DsMap_Get(m));
  // GetDsMap gives null, not an error, for a negative or out-of-range handle.
  EXPECT_EQ(GetDsMap(-1), nullptr);
  EXPECT_EQ(GetDsMap(1000), nullptr);
  // A repeated key keeps its first value.
  int r = CreateDsMap(2, "k", 1.0, nullptr, "k", 2.0, nullptr);
  EXPECT_EQ(Find(r, "k").val, 1);
}

// AddToDsMap returns 1 even when the key already exists. In that case "ignored" is not stored and
// "a" keeps 1. It returns 0 for a null key. Adding to a destroyed handle or to -1 returns 0 and
// prints nothing. Destroying -1, however, is reported.
TEST_F(DsNative, AddToDsMap) {
  int m = CreateDsMap(0);
  EXPECT_EQ(AddToDsMap(m, "a", 1.0), 1);
  EXPECT_EQ(AddToDsMap(m, "a", "ignored"), 1);
  EXPECT_EQ(AddToDsMap(m, "b", "text"), 1);
  EXPECT_EQ(Find(m, "a").val, 1);
  EXPECT_EQ(DsTextOf(Find(m, "b")), "text");
  EXPECT_EQ(AddToDsMap(m, nullptr, 1.0), 0);
  std::string out = Output([&] {
    DestroyDsMap(m);
    EXPECT_EQ(AddToDsMap(m, "c", 1.0), 0);
    EXPECT_EQ(AddToDsMap(-1, "c", 1.0), 0);
  });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(Reported(Output([&] { DestroyDsMap(-1); })));
}

// DsQueueEnqueue takes a count and then pairs of a number and a text, and enqueues the number when
// the text is null. DsQueueEnqueuePtr likewise enqueues a pointer value when the pointer is not
// null. Two pairs per call give 4 entries, which dequeue into out in FIFO order.
TEST_F(DsNative, QueueEntries) {
  int q = DsQueueCreate();
  DsQueueEnqueue(q, 2, 1.0, static_cast<const char*>(nullptr), 0.0, "x");
  int marker = 0;
  DsQueueEnqueuePtr(q, 2, 3.0, static_cast<void*>(nullptr), 0.0, static_cast<void*>(&marker));
  EXPECT_EQ(DsQueueSize(q), 4);
  RValue out = MakeUndefined();
  DsQueueDequeue(q, out);
  EXPECT_EQ(out.kind, VALUE_REAL);
  EXPECT_EQ(out.val, 1);
  DsQueueDequeue(q, out);
  EXPECT_EQ(DsTextOf(out), "x");
  DsQueueDequeue(q, out);
  EXPECT_EQ(out.val, 3);
  DsQueueDequeue(q, out);
  EXPECT_EQ(out.kind, VALUE_PTR);
  EXPECT_EQ(out.ptr, &marker);
  DsQueueEnqueue(q, 1, 5.0, static_cast<const char*>(nullptr));
  DsQueueClear(q);
  EXPECT_EQ(DsQueueSize(q), 0);

  // A negative handle is ignored without output by size, enqueue, dequeue and clear.
  std::string silent = Output([&] {
    EXPECT_EQ(DsQueueSize(-1), 0);
    DsQueueEnqueue(-1, 1, 1.0, static_cast<const char*>(nullptr));
    DsQueueDequeue(-1, out);
    DsQueueClear(-1);
  });
  EXPECT_EQ(silent, "");
  // After the script-level destroy, size reports the dead handle and returns 0.
  Call("ds_queue_destroy", {MakeReal(q)});
  int size = -1;
  EXPECT_TRUE(Reported(Output([&] { size = DsQueueSize(q); })));
  EXPECT_EQ(size, 0);
  std::string twice = Output([&] { DsQueueEnqueue(q, 2, 1.0, static_cast<const char*>(nullptr), 2.0, "y"); });
  // find and rfind differ only when kInvalid appears at least twice, once for each pair enqueued
  // to the dead handle.
  EXPECT_NE(twice.find(kInvalid), twice.rfind(kInvalid));
  FREE_RValue(&out);
}

// Each typed dsMapAdd* helper stores one kind. The int is stored as a real, the int64 keeps its
// kind and ptr stores a pointer value. The string stored from v still reads "copied" after v is
// freed.
TEST_F(DsNative, MapGlue) {
  int m = dsMapCreate();
  int l = dsListCreate();
  RValue v = Str("copied");
  dsMapAddInt(m, "int", 3);
  dsMapAddDouble(m, "double", 0.5);
  dsMapAddInt64(m, "int64", 1LL << 40);
  dsMapAddString(m, "string", "s");
  dsMapAddPtr(m, "ptr", &v);
  dsMapAddRValue(m, "value", &v);
  dsMapAddList(m, "list", l);
  FREE_RValue(&v);
  EXPECT_EQ(Find(m, "int").kind, VALUE_REAL);
  EXPECT_EQ(Find(m, "int").val, 3);
  EXPECT_EQ(Find(m, "double").val, 0.5);
  EXPECT_EQ(Find(m, "int64").kind, VALUE_INT64);
  EXPECT_EQ(DsTextOf(Find(m, "string")), "s");
  EXPECT_EQ(Find(m, "ptr").kind, VALUE_PTR);
  EXPECT_EQ(DsTextOf(Find(m, "value")), "copied");
  // The list is nested: destroying the map destroys it.
  Call("ds_map_destroy", {MakeReal(m)});
  // In ds_exists, kind 2 checks for a list. The nested list is gone.
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(l), MakeReal(2)}), 0);
  int c = dsMapCreate();
  dsMapAddInt(c, "x", 1);
  dsMapClear(c);
  EXPECT_EQ(CallReal("ds_map_size", {MakeReal(c)}), 0);
}

// dsListGetValueDouble reads any numeric kind: the bool true gives 1 and the int32 gives -3. It
// gives 0 for a string, for undefined (index 7) and for an index past the end (8).
// dsListGetValueString returns the list's own string buffer. It gives null for a non-string or an
// out-of-range index.
TEST_F(DsNative, ListGlue) {
  int l = dsListCreate();
  int m = dsMapCreate();
  dsListAddInt(l, 4);
  dsListAddInt64(l, 1LL << 40);
  dsListAddDouble(l, 2.5);
  dsListAddString(l, "t");
  dsListAddMap(l, m);
  RValue flag = Bool(true);
  // One script call appends three values, bringing the size to 8. Index 4 holds the map.
  Call("ds_list_add", {MakeReal(l), flag, Int32(-3), MakeUndefined()});
  EXPECT_EQ(dsListGetSize(l), 8);
  EXPECT_EQ(dsListGetValueDouble(l, 0), 4);
  EXPECT_EQ(dsListGetValueDouble(l, 1), static_cast<double>(1LL << 40));
  EXPECT_EQ(dsListGetValueDouble(l, 2), 2.5);
  EXPECT_EQ(dsListGetValueDouble(l, 3), 0);  // a string
  EXPECT_EQ(dsListGetValueDouble(l, 5), 1);
  EXPECT_EQ(dsListGetValueDouble(l, 6), -3);
  EXPECT_EQ(dsListGetValueDouble(l, 7), 0);
  EXPECT_EQ(dsListGetValueDouble(l, 8), 0);
  EXPECT_STREQ(dsListGetValueString(l, 3), "t");
  EXPECT_EQ(dsListGetValueString(l, 3), DsList_Get(l)->GetValue(3)->pRefString->m_thing);
  EXPECT_EQ(dsListGetValueString(l, 0), nullptr);
  EXPECT_EQ(dsListGetValueString(l, 99), nullptr);
  // The map item is marked: destroying the list destroys the map.
  DestroyDsList(l);
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(m), MakeReal(1)}), 0);
  // On the destroyed handle, size reports and returns 0, and clear and add-map report too.
  int size = -1;
  EXPECT_TRUE(Reported(Output([&] { size = dsListGetSize(l); })));
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(Reported(Output([&] { dsListClear(l); })));
  EXPECT_TRUE(Reported(Output([&] { dsListAddMap(l, 0); })));

  // A fresh list checks that clear empties a live list.
  int k = dsListCreate();
  dsListAddInt(k, 1);
  dsListClear(k);
  EXPECT_EQ(dsListGetSize(k), 0);
}
