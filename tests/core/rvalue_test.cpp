#include "core/rvalue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "support/value_cells.h"

namespace {

TEST(RValue, KindNames) {
  struct Case {
    uint32_t kind;
    const char* name;
  } cases[] = {{VALUE_REAL, "number"},   {VALUE_STRING, "string"}, {VALUE_ARRAY, "array"},
               {VALUE_PTR, "ptr"},       {VALUE_VEC3, "vec3"},     {VALUE_UNDEFINED, "undefined"},
               {VALUE_OBJECT, "object"}, {VALUE_INT32, "int32"},   {VALUE_VEC44, "vec44"},
               {VALUE_INT64, "int64"},   {VALUE_ACCESSOR, "accessor"}, {VALUE_NULL, "null"},
               {VALUE_BOOL, "bool"},     {VALUE_ITERATOR, "iterator"}, {15, "unknown"},
               {VALUE_UNSET, "unknown"}, {0x80000000u | VALUE_INT32, "int32"}};
  for (const Case& c : cases) {
    RValue v = MakeValue(c.kind, 0);
    EXPECT_STREQ(KindName(&v), c.name) << c.kind;
  }
}

TEST(RValue, CopySharesStringsAndReleaseDropsReference) {
  Cell a(Str("hello")), b;
  RefString* h = a.v.pRefString;
  EXPECT_EQ(h->m_size, 5);
  b.v.flags = 3;
  COPY_RValue(&b.v, &a.v);
  EXPECT_EQ(b.v.pRefString, h);
  EXPECT_EQ(h->m_refCount, 2);
  EXPECT_EQ(b.v.flags, 0u);
  FREE_RValue(&b.v);
  EXPECT_EQ(b.v.kind, VALUE_UNDEFINED);
  EXPECT_EQ(b.v.v64, 0);
  EXPECT_EQ(h->m_refCount, 1);

  // Sharing an existing holder: the create form releases first, the set form does not.
  QJCreateString(&b.v, h);
  EXPECT_EQ(h->m_refCount, 2);
  QJCreateString(&a.v, h);  // the value's own holder: must survive the release
  EXPECT_EQ(h->m_refCount, 2);
  EXPECT_STREQ(a.v.pRefString->m_thing, "hello");
}

TEST(RValue, CopyCarriesPayloadByKind) {
  RValue i = Int32(-5);
  i.v64 |= int64_t{0x7777} << 32;  // garbage in the high half is not carried
  Cell out;
  COPY_RValue(&out.v, &i);
  EXPECT_EQ(out.v.v64, static_cast<int64_t>(static_cast<uint32_t>(-5)));
  RValue n = MakeValue(VALUE_NULL, 1234);
  COPY_RValue(&out.v, &n);
  EXPECT_EQ(out.v.v64, 0);
  RValue it = MakeValue(VALUE_ITERATOR, 0x123456789);
  COPY_RValue(&out.v, &it);
  EXPECT_EQ(out.v.v64, 0x123456789);
}

TEST(RValue, NullTextHolder) {
  Cell a(Str(nullptr));
  ASSERT_NE(a.v.pRefString, nullptr);
  EXPECT_EQ(a.v.pRefString->m_thing, nullptr);
  EXPECT_EQ(a.v.pRefString->m_size, 0);
}

// A holder made from a known length keeps a terminated copy of just those bytes; whether the text sits in the
// holder's block or in one of its own, the last release frees exactly what was taken (the heap count comes
// back, and the sanitizers report a stray or double free).
TEST(RValue, HoldersOfKnownLength) {
  const int64_t before = MemoryManager::m_InUse;
  const std::string longText(600, 'x');  // beyond the pools: a heap block
  struct Case {
    const char* text;
    size_t length;
    bool owned;  // Assign of a copy rather than Create
  } cases[] = {{"abcdef", 3, false}, {"", 0, false}, {longText.c_str(), longText.size(), false},
               {"xyz", 3, true},     {longText.c_str(), longText.size(), true}};
  for (const Case& c : cases) {
    RefString* h = c.owned ? RefString::Assign(QJStrDup(c.text), c.length) : RefString::Create(c.text, c.length);
    EXPECT_EQ(std::string(h->m_thing), std::string(c.text, c.length)) << c.text;
    EXPECT_EQ(h->size(), static_cast<int>(c.length));
    EXPECT_EQ(h->m_refCount, 1);
    Cell a, b;
    a.v.kind = VALUE_STRING;
    a.v.pRefString = h;
    COPY_RValue(&b.v, &a.v);
    FREE_RValue(&a.v);
    EXPECT_EQ(std::string(b.v.pRefString->m_thing), std::string(c.text, c.length));
  }
  EXPECT_EQ(MemoryManager::m_InUse, before);
}

struct Owned : RValueOwnedObject {
  explicit Owned(bool* flag) : destroyed(flag) {}
  ~Owned() override { *destroyed = true; }
  bool* destroyed;
};

TEST(RValue, OwnedPointerIsDestroyedOnRelease) {
  bool destroyed = false;
  RValue p = MakeValue(VALUE_PTR, 0);
  p.ptr = new Owned(&destroyed);
  p.flags = RVALUE_FLAG_OWNS_PTR;
  FREE_RValue(&p);
  EXPECT_TRUE(destroyed);

  // Without the flag the pointer is not touched.
  Owned keep(&destroyed);
  destroyed = false;
  RValue q = MakeValue(VALUE_PTR, 0);
  q.ptr = &keep;
  FREE_RValue(&q);
  EXPECT_FALSE(destroyed);
}

TEST(RValue, StringHelpers) {
  char* d = QJStrDup("abc");
  EXPECT_STREQ(d, "abc");
  QJStrFree(d);
  EXPECT_EQ(QJStrDup(nullptr), nullptr);
  EXPECT_EQ(QJstrnlen("abcdef", 3), 3u);
  EXPECT_EQ(QJstrnlen("ab", 10), 2u);
  struct Case {
    const char *a, *b, *want;
  } cases[] = {{"ab", "cd", "abcd"}, {nullptr, "cd", "cd"}, {"ab", nullptr, "ab"}, {nullptr, nullptr, nullptr}};
  for (const Case& c : cases) {
    char* s = QJZSL_AddString(c.a, c.b);
    if (c.want)
      EXPECT_STREQ(s, c.want);
    else
      EXPECT_EQ(s, nullptr);
    MemoryManager::Free(s);
  }
}

TEST(RValue, UndefinedConstant) {
  EXPECT_EQ(g_undefined.kind, VALUE_UNDEFINED);
  EXPECT_EQ(g_undefined.v64, 0);
  EXPECT_EQ(g_undefined.flags, 0u);
}

}  // namespace
