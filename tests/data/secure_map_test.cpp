// Device-bound map files and buffers.
#include "data/secure_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/base64.h"
#include "data/buffer_table.h"
#include "data/json_test_support.h"
#include "core/device_id.h"
#include "support/file_areas.h"

namespace {

// Fixed device identifier of 40 characters, set as the override before every test so that the tag
// and saved files can be reproduced.
constexpr const char* kIdentifier = "0123456789abcdef0123456789abcdef01234567";
// The 80 hex digits that EncryptUDID gives for kIdentifier; every file or buffer saved under that
// identifier starts with exactly these characters.
constexpr const char* kTag =
    "03fb1de436ec680514b4abe0666c1eb3185443c77b1aeb23d4bd807ecde8fcd664cbe5f2f84ec6e1";

// Each test starts with kIdentifier as the device identifier and ends with no override and no
// buffers, so a test that switches device or makes buffers does not affect the next one.
class SecureMap : public DsWorld {
 protected:
  void SetUp() override {
    DsWorld::SetUp();
    SetUDIDOverride(kIdentifier);
  }
  void TearDown() override {
    // Undoes the override from SetUp and from any test that changed it before the base fixture is
    // torn down.
    SetUDIDOverride(nullptr);
    // Buffers made in a test are released here, so they are freed even when an assertion ends the
    // test early.
    FreeAllBuffers();
    DsWorld::TearDown();
  }

  // Runs a built-in with the given arguments and returns the number it gives; a result that is not
  // real records a failure but its val is still returned. The result is freed before returning, so
  // only the double survives.
  static double Call(BuiltinRoutine routine, std::initializer_list<RValue> values) {
    ArgList args(values);
    RValue result = CallBuiltin(routine, args);
    EXPECT_EQ(KindOf(&result), VALUE_REAL);
    const double v = result.val;
    FREE_RValue(&result);
    return v;
  }

  // Two entries of different kinds, a real under "a" and a string under "b": the content
  // ExpectSample checks.
  static int SampleMap() {
    const int map = NewMap();
    Put(map, Str("a"), MakeReal(1));
    Put(map, Str("b"), Str("x"));
    return map;
  }

  // Its ASSERTs return from this helper only, so the calling test carries on after a failed check
  // here.
  static void ExpectSample(int map) {
    ASSERT_GE(map, 0);
    CDS_Map* found = DsMap_Get(map);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Size(), 2);
    const RValue* a = Member(map, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, VALUE_REAL);
    EXPECT_EQ(a->val, 1);
    EXPECT_EQ(JText(Member(map, "b")), "x");
  }

  double Save(int map, const char* name) { return Call(F_DsMapSecureSave, {MakeReal(map), Str(name)}); }
  // The built-in's real result is cut to an int handle; -1 means nothing was loaded.
  int Load(const char* name) { return static_cast<int>(Call(F_DsMapSecureLoad, {Str(name)})); }

  // Save and bundle folders for this test, read and written through ReadSave, WriteSave and
  // SaveHas.
  FileAreas areas;
};

}  // namespace

TEST_F(SecureMap, DeviceTagOfAKnownIdentifier) {
  // L = 40, c = '2' (50), n = 10, k = 'a' ^ 0x3C = 93: code "093".
  char* tag = EncryptUDID();
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag, kTag);
  MemoryManager::Free(tag);
  EXPECT_TRUE(CheckEncryptedUDID(kTag));
  // Only the whole tag is accepted: its first 8 characters alone are refused.
  EXPECT_FALSE(CheckEncryptedUDID("03fb1de4"));
}

TEST_F(SecureMap, TagOfIdentifiersWithHighBytesIsEightyHexDigits) {
  // Identifiers with bytes of 0x80 and above, and of lengths 1 to 5, must still give a tag of 80
  // characters.
  const char* ids[] = {"\xff\xfe\xfd", "\x80", "ab\xc3\xa9z", "x"};
  for (const char* id : ids) {
    SetUDIDOverride(id);
    char* tag = EncryptUDID();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(std::strlen(tag), 80u);
    // strspn counts the leading run of lowercase hex digits, so 80 means every character of the
    // tag is one.
    EXPECT_EQ(std::strspn(tag, "0123456789abcdef"), 80u);
    MemoryManager::Free(tag);
  }
}

TEST_F(SecureMap, SaveThenLoadGivesANewMapWithTheSameContent) {
  const int map = SampleMap();
  EXPECT_EQ(Save(map, "s.dat"), 0);
  const std::string file = areas.ReadSave("s.dat");
  ASSERT_GT(file.size(), 80u);
  EXPECT_EQ(file.substr(0, 80), kTag);
  // The rest is the Base64 of the JSON text and its terminating 0 byte, and nothing else.
  std::string json = "{ \"b\": \"x\", \"a\": 1.000000 }";
  // Base64 takes 4 characters per 3 bytes, rounded up, plus 1 spare byte for a terminator. Here
  // the 27 characters and their 0 byte make 28 bytes: (28 + 2) / 3 = 10 groups, 40 characters, 41
  // with the spare byte.
  std::string encoded(4 * ((json.size() + 1 + 2) / 3) + 1, '\0');
  base64_encode(reinterpret_cast<const unsigned char*>(json.c_str()), static_cast<int>(json.size() + 1),
                encoded.data());
  // Through c_str the comparison stops at the first 0, so unused bytes left in `encoded` are not
  // compared.
  EXPECT_EQ(file.substr(80), encoded.c_str());

  const int loaded = Load("s.dat");
  // Loading makes a new map with a new handle; the saved map is left as it was.
  EXPECT_NE(loaded, map);
  ExpectSample(loaded);
}

TEST_F(SecureMap, ForeignOrDamagedFilesGiveMinusOne) {
  EXPECT_EQ(Save(SampleMap(), "s.dat"), 0);
  const std::string good = areas.ReadSave("s.dat");
  for (size_t i = 0; i < 80; ++i) {
    std::string bad = good;
    // Each of the 80 tag characters in turn is changed to another hex digit ('0' becomes '1', any
    // other becomes '0'); `<< i` names the position whose change was accepted.
    bad[i] = bad[i] == '0' ? '1' : '0';
    areas.WriteSave("bad.dat", bad);
    EXPECT_EQ(Load("bad.dat"), -1) << i;
  }
  // One character short of a whole tag.
  areas.WriteSave("short.dat", good.substr(0, 79));
  EXPECT_EQ(Load("short.dat"), -1);
  EXPECT_EQ(Load("missing.dat"), -1);
  // A good tag over damaged Base64 gives -1 from the JSON reader.
  areas.WriteSave("body.dat", good.substr(0, 80) + "!!!!");
  EXPECT_EQ(Load("body.dat"), -1);

  SetUDIDOverride("another device");
  // The good file saved at the start is refused once the device identifier differs.
  EXPECT_EQ(Load("s.dat"), -1);
  // Only the map saved at the start exists: no refused load left a map in the table.
  EXPECT_EQ(CountDsMapEntries(), 1);
}

TEST_F(SecureMap, DestroyedMapSavesAnEmptyObject) {
  const int map = NewMap();
  DsMap_Destroy(map);
  // Saving a destroyed handle still succeeds and writes an empty object.
  EXPECT_EQ(Save(map, "e.dat"), 0);
  const std::string file = areas.ReadSave("e.dat");
  ASSERT_GT(file.size(), 80u);
  // Zero-filled so that EXPECT_STREQ finds a terminator inside the array.
  unsigned char decoded[16] = {};
  base64_decode(file.c_str() + 80, sizeof decoded, decoded, true);
  EXPECT_STREQ(reinterpret_cast<char*>(decoded), "{ }");
  const int loaded = Load("e.dat");
  ASSERT_GE(loaded, 0);
  EXPECT_EQ(DsMap_Get(loaded)->Size(), 0);
}

TEST_F(SecureMap, EmptyIdentifierWritesNothingAndLoadsNothing) {
  EXPECT_EQ(Save(SampleMap(), "s.dat"), 0);
  SetUDIDOverride("");
  // With an empty identifier no tag is made; saving then returns 0 yet writes no file, and a file
  // tagged for kIdentifier no longer loads.
  EXPECT_EQ(EncryptUDID(), nullptr);
  EXPECT_EQ(Save(SampleMap(), "n.dat"), 0);
  EXPECT_FALSE(areas.SaveHas("n.dat"));
  EXPECT_EQ(Load("s.dat"), -1);
}

TEST_F(SecureMap, BufferRoundTripFromTheBuffersPosition) {
  // Starts at 16 bytes and grows to hold the tag and the Base64 after it.
  const int buffer = CreateBuffer(16, eBuffer_Grow, 1);
  ASSERT_GE(buffer, 0);
  EXPECT_EQ(Call(F_DsMapSecureSaveBuffer, {MakeReal(SampleMap()), MakeReal(buffer)}), 0);
  IBuffer* b = GetIBuffer(buffer);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->m_pData), 80), kTag);
  // Saving leaves the buffer's position after what it wrote; loading reads from the position, so
  // it must first go back to the start.
  b->Seek(eBuffer_Start, 0);
  ExpectSample(static_cast<int>(Call(F_DsMapSecureLoadBuffer, {MakeReal(buffer)})));

  // An index with no buffer behind it gives -1.
  EXPECT_EQ(Call(F_DsMapSecureLoadBuffer, {MakeReal(buffer + 7)}), -1);
  SetUDIDOverride("another device");
  // The load above moved the position again.
  b->Seek(eBuffer_Start, 0);
  EXPECT_EQ(Call(F_DsMapSecureLoadBuffer, {MakeReal(buffer)}), -1);
}

TEST_F(SecureMap, TheDsRegistrationReachesTheSecureHandlers) {
  // The fixture has registered the ds family.
  const char* names[] = {"ds_map_secure_save", "ds_map_secure_load", "ds_map_secure_load_buffer",
                         "ds_map_secure_save_buffer"};
  const BuiltinRoutine routines[] = {F_DsMapSecureSave, F_DsMapSecureLoad, F_DsMapSecureLoadBuffer,
                                     F_DsMapSecureSaveBuffer};
  // The two arrays are in the same order: each name must find an entry in the_functions whose
  // routine is the handler beside it.
  for (int i = 0; i < 4; ++i) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(names[i], &index)) << names[i];
    EXPECT_EQ(the_functions[index].routine, routines[i]) << names[i];
  }
}
