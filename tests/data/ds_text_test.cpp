// The ds text form: value encoding, hex framing, version rule and the bodies of every container kind.
#include "data/ds_text.h"

#include <cstring>

#include "core/stream.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_queue.h"
#include "data/ds_stack.h"
#include "data/ds_test_support.h"

namespace {

// A hex text built with the stream writers.
template <typename Fn>
std::string Hex(Fn&& fill) {
  CStream stream(0);
  fill(stream);
  // DS_StreamText's buffer is copied and then released here with MemoryManager::Free; a null
  // result reads as the empty text.
  const char* text = DS_StreamText(stream);
  std::string out = text != nullptr ? text : "";
  MemoryManager::Free(const_cast<char*>(text));
  return out;
}

// The int32 at byte offset `at` of a hex text.
int32_t WordAt(const std::string& hex, int at) {
  // Reads four bytes little-endian, with byte at+3 shifted in first so it ends up highest; byte k
  // starts at hex character 2k, so "0A000000" at offset 0 gives 10.
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = v << 8 | static_cast<uint32_t>(std::stoul(hex.substr(2 * (at + i), 2), nullptr, 16));
  return static_cast<int32_t>(v);
}

// A new reference to the value (the fixture releases every argument it is given).
RValue Ref(const RValue& v) {
  RValue copy = MakeUndefined();
  // The copy is its own reference, so the fixture releasing the argument cell after the call
  // leaves the sample alive for the next container and for the final release loop.
  COPY_RValue(&copy, &v);
  return copy;
}

RValue Kind(uint32_t kind) {
  RValue v{};
  v.kind = kind;
  return v;
}

}  // namespace

// Helpers build the name ds_<kind>_<operation>, so one test body runs over every container kind;
// handles travel as reals, as the create built-ins return them.
class DsText : public DsTest {
 protected:
  double Make(const char* kind) { return CallReal((std::string("ds_") + kind + "_create").c_str(), {}); }
  std::string Write(const char* kind, double handle) {
    return DsTextOf(Call((std::string("ds_") + kind + "_write").c_str(), {MakeReal(handle)}));
  }
  void Read(const char* kind, double handle, const std::string& text) {
    Call((std::string("ds_") + kind + "_read").c_str(), {MakeReal(handle), Str(text.c_str())});
  }
  void ReadLegacy(const char* kind, double handle, const std::string& text) {
    Call((std::string("ds_") + kind + "_read").c_str(), {MakeReal(handle), Str(text.c_str()), MakeReal(1)});
  }
  double Size(const char* kind, double handle) {
    return CallReal((std::string("ds_") + kind + "_size").c_str(), {MakeReal(handle)});
  }
  const RValue& ListItem(double list, int i) {
    return Call("ds_list_find_value", {MakeReal(list), MakeReal(i)});
  }

  // Every kind of value the form carries: real, string, string without text, array of two rows, ptr,
  // undefined, int32, int64, bool.
  std::vector<RValue> Samples() {
    RValue array = MakeUndefined();
    RValue one = MakeReal(1);
    RValue word = Str("w");
    SET_RValue(&array, &one, 0);
    // Index 0 and index ARRAY_ROW_STRIDE + 1 land in different rows, so the array text carries
    // more than one row.
    SET_RValue(&array, &word, ARRAY_ROW_STRIDE + 1);
    FREE_RValue(&word);
    RValue ptr = Kind(VALUE_PTR);
    ptr.v64 = 0x1234;
    RValue noText{};
    QJSetString(&noText, static_cast<const char*>(nullptr));
    return {MakeReal(2.5), Str("text"),          noText,    array, ptr, MakeUndefined(),
            Int32(-7),     MakeInt64(1LL << 40), Bool(true)};
  }
};

TEST_F(DsText, EmptyStackAndListOfOne) {
  // The empty stack writes eight bytes, sixteen hex characters; reading that into a stack holding
  // two values leaves it empty, so a read replaces contents rather than appending.
  double s = Make("stack");
  EXPECT_EQ(Write("stack", s), "6600000000000000");
  Call("ds_stack_push", {MakeReal(s), MakeReal(1), MakeReal(2)});
  Read("stack", s, "6600000000000000");
  EXPECT_EQ(Size("stack", s), 0);

  double l = Make("list");
  Call("ds_list_add", {MakeReal(l), MakeReal(1)});
  // In order: 0x12E = 302, the header the hand-built list texts below also write, then the count
  // 1, the element's kind word, and the double 1.0 as 0x3FF0000000000000 in little-endian byte
  // order.
  const std::string text = "2E0100000100000000000000000000000000F03F";
  EXPECT_EQ(Write("list", l), text);
  double l2 = Make("list");
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  // Lower-case hex digits decode like upper-case ones.
  Read("list", l2, lower);
  ASSERT_EQ(Size("list", l2), 1);
  EXPECT_EQ(ListItem(l2, 0).val, 1);
}

TEST_F(DsText, StrayCharacterStopsDecoding) {
  // The double is cut two bytes in: the element reads as the real 0.
  double l = Make("list");
  // The Z is hex character 29, inside byte 14, while the double spans bytes 12 to 19; bytes 12 and
  // 13 decode as zeros and the rest read as zeros, so the element is the real 0 and the count of 1
  // still holds.
  Read("list", l, "2E010000010000000000000000000Z00000000F03F");
  ASSERT_EQ(Size("list", l), 1);
  EXPECT_EQ(ListItem(l, 0).kind, VALUE_REAL);
  EXPECT_EQ(ListItem(l, 0).val, 0);
}

TEST_F(DsText, ObjectsWriteOnlyTheirKindAndReadBackUndefined) {
  double l = Make("list");
  Call("ds_list_add", {MakeReal(l), Kind(VALUE_OBJECT)});
  std::string text;
  std::string out = Output([&] { text = Write("list", l); });
  // Header, count 1 and kind word 6 with no payload; each direction logs one line, and the reader
  // still yields one element.
  EXPECT_EQ(text, "2E0100000100000006000000");
  EXPECT_EQ(out, "Attempting to WriteValue for unsupported type 6\n");
  double l2 = Make("list");
  out = Output([&] { Read("list", l2, text); });
  EXPECT_EQ(out, "Attempting to ReadValue for unsupported type 6\n");
  ASSERT_EQ(Size("list", l2), 1);
  EXPECT_EQ(ListItem(l2, 0).kind, VALUE_UNDEFINED);
}

TEST_F(DsText, WriteReadWriteIsStableForEveryKind) {
  std::vector<RValue> samples = Samples();
  double stack = Make("stack"), queue = Make("queue"), list = Make("list"), map = Make("map");
  double prio = Make("priority"), grid = CallReal("ds_grid_create", {MakeReal(3), MakeReal(3)});
  // The nine samples fill the 3 by 3 grid at column i % 3 and row i / 3; the map uses i as key and
  // the priority queue uses i as priority.
  for (size_t i = 0; i < samples.size(); ++i) {
    const RValue& v = samples[i];
    Call("ds_stack_push", {MakeReal(stack), Ref(v)});
    Call("ds_queue_enqueue", {MakeReal(queue), Ref(v)});
    Call("ds_list_add", {MakeReal(list), Ref(v)});
    Call("ds_map_add", {MakeReal(map), MakeReal(static_cast<double>(i)), Ref(v)});
    Call("ds_priority_add", {MakeReal(prio), Ref(v), MakeReal(static_cast<double>(i))});
    Call("ds_grid_set", {MakeReal(grid), MakeReal(i % 3), MakeReal(static_cast<double>(i / 3)), Ref(v)});
  }
  Call("ds_queue_dequeue", {MakeReal(queue)});
  for (const char* kind : {"stack", "queue", "list", "map", "priority", "grid"}) {
    double from = std::strcmp(kind, "stack") == 0      ? stack
                  : std::strcmp(kind, "queue") == 0    ? queue
                  : std::strcmp(kind, "list") == 0     ? list
                  : std::strcmp(kind, "map") == 0      ? map
                  : std::strcmp(kind, "priority") == 0 ? prio
                                                       : grid;
    // The grid target starts at 1 by 1, so the read must resize it to 3 by 3 for the second write
    // to match the first.
    double to =
        std::strcmp(kind, "grid") == 0 ? CallReal("ds_grid_create", {MakeReal(1), MakeReal(1)}) : Make(kind);
    std::string first = Write(kind, from);
    Read(kind, to, first);
    EXPECT_EQ(Write(kind, to), first) << kind;
  }
  for (RValue& v : samples) FREE_RValue(&v);
}

TEST_F(DsText, QueueKeepsDeadSlotsHeadAndTail) {
  double q = Make("queue");
  // After five enqueues and three dequeues the head is 3 and the tail 5; all 16 slots are written,
  // dead ones included, at 12 bytes each (a kind word and an 8-byte real): 16 + 192 bytes, 416 hex
  // characters.
  for (int i = 0; i < 5; ++i) Call("ds_queue_enqueue", {MakeReal(q), MakeReal(10 + i)});
  for (int i = 0; i < 3; ++i) Call("ds_queue_dequeue", {MakeReal(q)});
  std::string text = Write("queue", q);
  EXPECT_EQ(WordAt(text, 0), 202);
  EXPECT_EQ(WordAt(text, 4), 5);    // tail
  EXPECT_EQ(WordAt(text, 8), 3);    // head
  EXPECT_EQ(WordAt(text, 12), 16);  // slots
  EXPECT_EQ(text.size(), 2u * (16 + 16 * 12));
  double q2 = Make("queue");
  Read("queue", q2, text);
  // The copy holds 5 − 3 = 2 values, and its head is 10 + 3 = 13, the fourth value enqueued.
  EXPECT_EQ(Size("queue", q2), 2);
  EXPECT_EQ(CallReal("ds_queue_head", {MakeReal(q2)}), 13);
}

TEST_F(DsText, MapReadingClearsFirst) {
  double m = Make("map");
  auto fill = [&] { Call("ds_map_add", {MakeReal(m), Str("k"), MakeReal(1)}); };
  fill();
  // A bare "0" and a current-form text with count 0 both leave the map empty.
  Read("map", m, "0");
  EXPECT_EQ(Size("map", m), 0);
  fill();
  Read("map", m, Hex([](CStream& s) {
         s.WriteInteger(302);
         s.WriteInteger(0);
       }));
  EXPECT_EQ(Size("map", m), 0);

  fill();
  // An old-form entry is colon-separated: a flag, the key's bytes in hex (61 is "a", as the lookup
  // confirms), then the value's double in big-endian hex, here 1.0.
  Read("map", m, "1:61:3FF0000000000000");
  ASSERT_EQ(Size("map", m), 1);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(m), Str("a")}), 1);
  // The old form inserts without a duplicate check; the current form keeps a repeated key's first value.
  Read("map", m, "1:61:3FF0000000000000,1:61:4000000000000000");
  EXPECT_EQ(Size("map", m), 2);
  Read("map", m, Hex([](CStream& s) {
         s.WriteInteger(402);
         s.WriteInteger(2);
         for (double v : {1.0, 2.0}) {
           s.WriteInteger(VALUE_STRING);
           s.WriteString("a");
           s.WriteInteger(VALUE_REAL);
           s.WriteReal(v);
         }
       }));
  // The current form writes each key and value as a kind word and payload; of the two "a" entries
  // only the first value, 1, survives.
  ASSERT_EQ(Size("map", m), 1);
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(m), Str("a")}), 1);
  // Old-form fields: a string value (flag 3), an empty key, and more than 16 number digits.
  Read("map", m, "3::6869,0:3FF0000000000000FFFF:4000");
  // The key field 3FF0000000000000FFFF has 20 digits but reads as 1.0, and the short value field
  // 4000 reads as the double 2.0 (0x4000000000000000), its missing digits taken as zeros.
  EXPECT_EQ(DsTextOf(Call("ds_map_find_value", {MakeReal(m), Str("")})), "hi");
  EXPECT_EQ(CallReal("ds_map_find_value", {MakeReal(m), MakeReal(1)}), 2);
}

TEST_F(DsText, OlderAndLegacyReadingModes) {
  // Version 101: an int32 element keeps its kind with no payload read; the real after it reads whole.
  double s = Make("stack");
  Read("stack", s, Hex([](CStream& st) {
         st.WriteInteger(101);
         st.WriteInteger(4);
         st.WriteInteger(VALUE_INT32);
         st.WriteInteger(VALUE_OBJECT);
         st.WriteInteger(VALUE_BOOL);
         st.WriteInteger(VALUE_REAL);
         st.WriteReal(1.0);
       }));
  // Pops come last-in first: the real written last comes off first, and since it still reads 1,
  // none of the int32, object or bool kinds before it consumed payload bytes.
  ASSERT_EQ(Size("stack", s), 4);
  EXPECT_EQ(CallReal("ds_stack_pop", {MakeReal(s)}), 1);
  const RValue& b = Call("ds_stack_pop", {MakeReal(s)});
  EXPECT_EQ(b.kind, VALUE_BOOL);
  EXPECT_EQ(b.val, 0);
  // An object kind from an older text has no payload to stand on: undefined.
  EXPECT_EQ(Call("ds_stack_pop", {MakeReal(s)}).kind, VALUE_UNDEFINED);
  const RValue& i = Call("ds_stack_pop", {MakeReal(s)});
  EXPECT_EQ(i.kind, VALUE_INT32);
  EXPECT_EQ(i.v32, 0);

  // Legacy: every element a real then a string, read as a string (without text for n = 0).
  double l = Make("list");
  ReadLegacy("list", l, Hex([](CStream& st) {
               st.WriteInteger(302);
               st.WriteInteger(2);
               // The kind words say real and then string, yet both elements come back as strings;
               // the reals 5.0 and 0.0 read in between are not kept.
               st.WriteInteger(VALUE_REAL);
               st.WriteReal(5.0);
               st.WriteString(nullptr);
               st.WriteInteger(VALUE_STRING);
               st.WriteReal(0.0);
               st.WriteString("ab");
             }));
  ASSERT_EQ(Size("list", l), 2);
  EXPECT_EQ(ListItem(l, 0).kind, VALUE_STRING);
  EXPECT_EQ(ListItem(l, 0).pRefString->m_thing, nullptr);
  EXPECT_EQ(DsTextOf(ListItem(l, 1)), "ab");
  // Mode 0 reads n = 0 as the empty string, mode 2 as a string without text.
  for (int version : {302, 301}) {
    Read("list", l, Hex([&](CStream& st) {
           st.WriteInteger(version);
           st.WriteInteger(1);
           st.WriteInteger(VALUE_STRING);
           st.WriteString(nullptr);
         }));
    // Read through the list directly because DsTextOf turns both a null and an empty text into "",
    // which would hide the difference checked here.
    const char* text = DsList_Get(static_cast<int>(l))->GetValue(0)->pRefString->m_thing;
    EXPECT_EQ(text != nullptr && text[0] == '\0', version == 302) << version;
  }
}

TEST_F(DsText, MarksNeverComeFromAText) {
  double victim = Make("list");
  double l = Make("list");
  Read("list", l, Hex([&](CStream& st) {
         st.WriteInteger(302);
         st.WriteInteger(1);
         // The kind word has bit 0x40000000 set above the real's kind; the element still reads as
         // the victim's handle, and destroying this list leaves the victim existing, so the bit
         // from the text is not kept.
         st.WriteInteger(static_cast<int>(0x40000000u | VALUE_REAL));
         st.WriteReal(victim);
       }));
  EXPECT_EQ(ListItem(l, 0).val, victim);
  Call("ds_list_destroy", {MakeReal(l)});
  EXPECT_EQ(CallReal("ds_exists", {MakeReal(victim), MakeReal(2)}), 1);
}

TEST_F(DsText, ImpossibleSizesAreRefused) {
  double l = Make("list");
  Call("ds_list_add", {MakeReal(l), MakeReal(9)});
  double q = Make("queue");
  Call("ds_queue_enqueue", {MakeReal(q), MakeReal(9)});
  double g = CallReal("ds_grid_create", {MakeReal(1), MakeReal(1)});
  double m = Make("map");
  Call("ds_map_add", {MakeReal(m), Str("k"), MakeReal(1)});
  auto list = [](int count) {
    return Hex([=](CStream& st) {
      st.WriteInteger(302);
      st.WriteInteger(count);
      st.WriteInteger(VALUE_REAL);
      st.WriteReal(1);
    });
  };
  auto array = [](int rows, int elements) {
    return Hex([=](CStream& st) {
      st.WriteInteger(302);
      st.WriteInteger(1);
      st.WriteInteger(VALUE_ARRAY);
      st.WriteInteger(rows);
      st.WriteInteger(elements);
    });
  };
  auto queue = [](int tail, int head, int slots) {
    return Hex([=](CStream& st) {
      for (int v : {202, tail, head, slots, 0, 0, 0}) st.WriteInteger(v);
    });
  };
  auto grid = [](int w, int h) {
    return Hex([=](CStream& st) {
      for (int v : {602, w, h, 0, 0}) st.WriteInteger(v);
    });
  };
  // Each refused text leaves the list's single 9 in place: counts of -1, 0x7FFFFFFF or 100 with
  // one element's bytes, and array headers with negative or 1000 rows or elements and nothing
  // after them.
  for (const std::string& t :
       {list(-1), list(0x7FFFFFFF), list(100), array(-1, 0), array(1, -1), array(1000, 0), array(1, 1000)}) {
    Read("list", l, t);
    ASSERT_EQ(Size("list", l), 1) << t;
    EXPECT_EQ(ListItem(l, 0).val, 9) << t;
  }
  // Headers as (tail, head, slots): head past tail, tail past slots, a negative head, a negative
  // slot count, and 1000 slots with no data; each leaves the old head 9.
  for (const std::string& t :
       {queue(1, 2, 2), queue(3, 0, 2), queue(0, -1, 1), queue(0, 0, -1), queue(1, 0, 1000)}) {
    Read("queue", q, t);
    EXPECT_EQ(CallReal("ds_queue_head", {MakeReal(q)}), 9) << t;
  }
  // 65536 by 65536 is 2^32 cells, beyond an int32; 1000 by 1000 has no cell data; each leaves the
  // width at 1.
  for (const std::string& t : {grid(-1, 1), grid(65536, 65536), grid(1000, 1000)}) {
    Read("grid", g, t);
    EXPECT_EQ(CallReal("ds_grid_width", {MakeReal(g)}), 1) << t;
  }
  Read("map", m, Hex([](CStream& st) {
         st.WriteInteger(402);
         st.WriteInteger(1 << 30);
       }));
  // The map ends empty even though the read fails, because a map read clears it first.
  EXPECT_EQ(Size("map", m), 0);
  // A text merely cut short reads zeros.
  Read("list", l, list(2));
  ASSERT_EQ(Size("list", l), 2);
  EXPECT_EQ(ListItem(l, 1).val, 0);
}
