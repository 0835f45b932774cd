/*
 * Tests the script-facing buffer functions by calling them through the registered routine table.
 * It covers registration order and argument counts, slot reuse in the buffer table, and the checks
 * buffer_create applies. It also covers each fatal message and its suppressed form, handle
 * queries, and loading and Base64 decoding into new buffers. Compression and a write, peek, fill,
 * digest and resize round trip complete the set. The fixture empties the buffer table and
 * registers only the buffer functions before each test, so slots start at 0. A fatal error ends
 * the process with code 1 unless g_fSuppressErrors is set; then the call returns and
 * Code_Error_Occured is raised.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "code/error.h"
#include "code/function_table.h"
#include "data/buffer_functions.h"
#include "data/buffer_table.h"
#include "data/buffer_test_support.h"

namespace {

// These are buffer type numbers as buffer_create takes them.
constexpr double kFixed = 0, kGrow = 1, kFast = 3;

// Each test starts with an empty buffer table and only the buffer functions registered.
class BufferFunctions : public testing::Test {
 protected:
  // FreeAllBuffers empties the table and FINALIZE_Code_Function clears the routine table, so the
  // registration test sees only these functions and slot numbers start at 0.
  void SetUp() override {
    FreeAllBuffers();
    FINALIZE_Code_Function();
    InitBufferFunctions();
    // Both flags are cleared so an earlier test's suppression or recorded error cannot change this
    // one.
    g_fSuppressErrors = false;
    Code_Error_Occured = false;
  }
  void TearDown() override {
    // Suppression is switched off again so later tests see fatal errors.
    g_fSuppressErrors = false;
    FreeAllBuffers();
    FINALIZE_Code_Function();
  }

  // Calls the registered function `name`; the caller releases the result.
  static RValue Call(const char* name, std::initializer_list<RValue> values) {
    ArgList args(values);
    return CallBuiltin(RegisteredRoutine(name), args);
  }
  static double CallNumber(const char* name, std::initializer_list<RValue> values) {
    RValue r = Call(name, values);
    // Any result that is neither a bool nor a real maps to -999, which no test expects, so a wrong
    // result kind fails the comparison.
    const double v = KindOf(&r) == VALUE_BOOL || KindOf(&r) == VALUE_REAL ? r.val : -999;
    FREE_RValue(&r);
    return v;
  }
  static int Create(double size, double kind, double alignment) {
    // The slot number comes back as a real and is cut to int; a suppressed failure gives -1.
    return static_cast<int>(CallNumber("buffer_create", {MakeReal(size), MakeReal(kind), MakeReal(alignment)}));
  }
};

// An extended regular expression matching `text` literally.
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each extended-regex metacharacter gets a backslash; for example, "(x)" becomes "\(x\)".
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The routine table must hold exactly these 39 entries in this order, with these argument counts
// and a zero flag.
TEST_F(BufferFunctions, RegistersThirtyNineFunctionsInTableOrder) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"buffer_create", 3}, {"buffer_delete", 1}, {"buffer_write", 3}, {"buffer_read", 2},
      {"buffer_poke", 4}, {"buffer_peek", 3}, {"buffer_seek", 3}, {"buffer_save", 2},
      {"buffer_save_ext", 4}, {"buffer_load", 1}, {"buffer_load_ext", 3}, {"buffer_load_partial", 5},
      {"buffer_save_async", 4}, {"buffer_load_async", 4}, {"buffer_async_group_begin", 1},
      {"buffer_async_group_end", 0}, {"buffer_async_group_option", 2}, {"buffer_copy", 5},
      {"buffer_exists", 1}, {"buffer_get_type", 1}, {"buffer_get_alignment", 1}, {"buffer_fill", 5},
      {"buffer_get_size", 1}, {"buffer_tell", 1}, {"buffer_resize", 2}, {"buffer_md5", 3}, {"buffer_sha1", 3},
      {"buffer_base64_encode", 3}, {"buffer_base64_decode", 1}, {"buffer_base64_decode_ext", 3},
      {"buffer_sizeof", 1}, {"buffer_get_address", 1}, {"buffer_get_surface", 5}, {"buffer_set_surface", 5},
      {"buffer_create_from_vertex_buffer", 3}, {"buffer_create_from_vertex_buffer_ext", 5},
      {"buffer_copy_from_vertex_buffer", 5}, {"buffer_compress", 3}, {"buffer_decompress", 1},
  };
  // ASSERT stops the test before the loop could index expected past its end.
  ASSERT_EQ(the_numb, 39);
  for (int i = 0; i < the_numb; ++i) {
    EXPECT_EQ(the_functions[i].name, expected[i].first) << i;
    EXPECT_EQ(the_functions[i].argc, expected[i].second) << expected[i].first;
    EXPECT_EQ(the_functions[i].flag, 0) << expected[i].first;
  }
  // The asynchronous ones are placeholders until their own work lands.
  EXPECT_EQ(CallNumber("buffer_save_async", {MakeReal(0), MakeString("x"), MakeReal(0), MakeReal(1)}), -1);
  // The placeholders return -1 whatever their arguments.
  EXPECT_EQ(CallNumber("buffer_async_group_end", {}), -1);
}

// Creation takes the lowest free slot, so deleting slot 1 makes the next buffer reuse it. The
// table starts with 32 slots and doubles to 64 when a 33rd buffer is made.
TEST_F(BufferFunctions, SlotsAreReusedAndTheTableDoubles) {
  EXPECT_EQ(Create(4, kFixed, 1), 0);
  EXPECT_EQ(Create(4, kFixed, 1), 1);
  EXPECT_EQ(Create(4, kFixed, 1), 2);
  CallNumber("buffer_delete", {MakeReal(1)});
  EXPECT_EQ(Create(4, kFixed, 1), 1);
  for (int i = 3; i < 32; ++i) ASSERT_EQ(Create(1, kGrow, 1), i);
  // Slots 0 to 31 are all in use here; g_BufferCount is the table's capacity, not the number of
  // live buffers.
  EXPECT_EQ(g_BufferCount, 32);
  EXPECT_EQ(Create(1, kGrow, 1), 32);
  EXPECT_EQ(g_BufferCount, 64);
  // CountBuffers counts live buffers: 33, against a capacity of 64.
  EXPECT_EQ(CountBuffers(), 33);
}

// The expectations show an alignment of 1024 stored as 1 and an alignment of 3 stored as 4.
TEST_F(BufferFunctions, CreateChecksSizeAndAlignment) {
  const int b = Create(16, kGrow, 1024);
  EXPECT_EQ(CallNumber("buffer_get_alignment", {MakeReal(b)}), 1);
  EXPECT_EQ(CallNumber("buffer_get_type", {MakeReal(b)}), kGrow);
  EXPECT_EQ(CallNumber("buffer_get_size", {MakeReal(b)}), 16);
  EXPECT_EQ(CallNumber("buffer_get_alignment", {MakeReal(Create(16, kFast, 3))}), 4);
}

// Every fatal message, each in its own death test.
TEST_F(BufferFunctions, FatalMessages) {
  struct Case {
    const char* message;
    void (*act)();
  };
  const Case cases[] = {
      {"buffer_create: Illegal alignment size 0", [] { Create(16, kGrow, 0); }},
      {"buffer_create: Illegal size -1", [] { Create(-1, kGrow, 1); }},
      {"Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer",
       [] { Create(4, 9, 1); }},
      {"Cannot delete buffer, it's in use by 1 others",
       [] {
         // Each case runs in a child process forked from a test whose table is empty, so the
         // buffer made here is in slot 0; marking it in use makes delete refuse.
         GetIBuffer(Create(4, kFixed, 1))->m_InUseCount = 1;
         CallNumber("buffer_delete", {MakeReal(0)});
       }},
      {"Cannot resize buffer, it's in use by 1 others",
       [] {
         GetIBuffer(Create(4, kFixed, 1))->m_InUseCount = 1;
         CallNumber("buffer_resize", {MakeReal(0), MakeReal(64)});
       }},
      {"Cannot resize buffer, it's in use by 2 others",  // a grow buffer growing on a write
       [] {
         // A one-byte grow buffer must grow to take a four-byte U32. The in-use count blocks that
         // growth with the same message buffer_resize gives.
         GetIBuffer(Create(1, kGrow, 1))->m_InUseCount = 2;
         CallNumber("buffer_write", {MakeReal(0), MakeReal(eBuffer_U32), MakeReal(7)});
       }},
      {"Attempting to read from outside the buffer, returning 0",
       [] { CallNumber("buffer_read", {MakeReal(Create(1, kFixed, 1)), MakeReal(eBuffer_U16)}); }},
      {"Cannot load buffer file no_such_buffer_file.bin",
       [] { CallNumber("buffer_load", {MakeString("no_such_buffer_file.bin")}); }},
      {"Source and Destination buffers can't be the same",
       [] {
         const double b = Create(4, kFixed, 1);
         // Using one handle as both source and destination is refused before any copy.
         CallNumber("buffer_copy", {MakeReal(b), MakeReal(0), MakeReal(-1), MakeReal(b), MakeReal(0)});
       }},
      {"Illegal Source Buffer Index 9",
       [] { CallNumber("buffer_copy", {MakeReal(9), MakeReal(0), MakeReal(-1), MakeReal(0), MakeReal(0)}); }},
      {"Illegal Destination Buffer Index 8",
       [] {
         // The source exists but handle 8 does not.
         CallNumber("buffer_copy",
                    {MakeReal(Create(4, kFixed, 1)), MakeReal(0), MakeReal(-1), MakeReal(8), MakeReal(0)});
       }},
      {"Illegal Buffer Index 7", [] { CallNumber("buffer_write", {MakeReal(7), MakeReal(1), MakeReal(1)}); }},
      {"Illegal Buffer Index 3", [] { CallNumber("buffer_md5", {MakeReal(3), MakeReal(0), MakeReal(-1)}); }},
      {"Illegal Buffer Index 5", [] { Buffer_Write_Array(5, nullptr, 0); }},
      {"surface does not exist 3",
       [] {
         // Surface 3 is not known, so reading it into the buffer fails fatally.
         CallNumber("buffer_get_surface",
                    {MakeReal(Create(4, kFixed, 1)), MakeReal(3), MakeReal(0), MakeReal(0), MakeReal(0)});
       }},
  };
  // Literal escapes each message so it is matched as written, and each case must exit with code 1.
  for (const Case& c : cases) EXPECT_EXIT(c.act(), testing::ExitedWithCode(1), Literal(c.message)) << c.message;
}

// With errors suppressed, failing calls return -1 or do nothing, and they leave the buffer table
// as it was.
TEST_F(BufferFunctions, SuppressedFatalErrorsLeaveTheTableConsistent) {
  g_fSuppressErrors = true;
  // Failed creations return -1 and free the slot they took, as the later create getting slot 0
  // shows.
  EXPECT_EQ(Create(16, kGrow, 0), -1);
  EXPECT_EQ(Create(-1, kGrow, 1), -1);
  EXPECT_EQ(CreateBuffer(4, static_cast<eBuffer_Format>(9), 1), -1);
  EXPECT_TRUE(Code_Error_Occured);
  EXPECT_EQ(CountBuffers(), 0);
  EXPECT_EQ(Create(4, kFixed, 1), 0);  // no slot was left holding a reservation

  // Deleting a buffer still in use is refused; under suppression the buffer stays in its slot.
  GetIBuffer(0)->m_InUseCount = 1;
  CallNumber("buffer_delete", {MakeReal(0)});
  EXPECT_NE(GetIBuffer(0), nullptr);
  // The count is cleared again so later calls on slot 0 behave normally.
  GetIBuffer(0)->m_InUseCount = 0;

  // A missing file gives -1 and takes no slot.
  EXPECT_EQ(CallNumber("buffer_load", {MakeString("no_such_buffer_file.bin")}), -1);
  EXPECT_EQ(CountBuffers(), 1);

  // Seeking to 4 in a four-byte fixed buffer puts the next read past the end.
  CallNumber("buffer_seek", {MakeReal(0), MakeReal(eBuffer_Start), MakeReal(4)});
  // The flag is cleared so the check below shows that the read itself raised it.
  Code_Error_Occured = false;
  EXPECT_EQ(CallNumber("buffer_read", {MakeReal(0), MakeReal(eBuffer_U8)}), 0);
  EXPECT_TRUE(Code_Error_Occured);

  // Copying a buffer onto itself and reading an unknown surface now only record an error and
  // return.
  CallNumber("buffer_copy", {MakeReal(0), MakeReal(0), MakeReal(-1), MakeReal(0), MakeReal(0)});
  CallNumber("buffer_get_surface", {MakeReal(0), MakeReal(3), MakeReal(0), MakeReal(0), MakeReal(0)});
  // Write, tell, the array write and the typed write helper all return -1 on a missing handle.
  EXPECT_EQ(CallNumber("buffer_write", {MakeReal(9), MakeReal(1), MakeReal(1)}), -1);
  EXPECT_EQ(CallNumber("buffer_tell", {MakeReal(9)}), -1);
  EXPECT_EQ(Buffer_Write_Array(9, nullptr, 0), -1);
  RValue one = MakeReal(1);
  EXPECT_EQ(QJZSL_BUFFER_Write(9, eBuffer_U8, &one), -1);
  EXPECT_EQ(CountBuffers(), 1);
}

// A fast buffer reads past its end as 0 and raises no error, unlike the fixed buffer in the test
// above.
TEST_F(BufferFunctions, FastBufferReadsPastTheEndSilently) {
  const double f = Create(1, kFast, 1);
  CallNumber("buffer_seek", {MakeReal(f), MakeReal(eBuffer_Start), MakeReal(1)});
  RValue r = Call("buffer_read", {MakeReal(f), MakeReal(eBuffer_U8)});
  ExpectValue(r, VALUE_REAL, 0);
  EXPECT_FALSE(Code_Error_Occured);
}

// Queries on a missing or unparsable handle return 0 or -1 and raise nothing. A numeric text such
// as "0" counts as a handle but "zero" does not, and int64 and int32 values are read as numbers.
TEST_F(BufferFunctions, QueriesNeverReportAnInvalidHandle) {
  EXPECT_EQ(CallNumber("buffer_exists", {MakeUndefined()}), 0);
  EXPECT_EQ(CallNumber("buffer_exists", {MakeString("0")}), 0);
  Create(4, kFixed, 1);
  EXPECT_EQ(CallNumber("buffer_exists", {MakeString("0")}), 1);
  EXPECT_EQ(CallNumber("buffer_exists", {MakeString("zero")}), 0);
  EXPECT_EQ(CallNumber("buffer_exists", {MakeInt64(0)}), 1);
  EXPECT_EQ(CallNumber("buffer_exists", {MakeInt32(1)}), 0);
  EXPECT_EQ(CallNumber("buffer_get_type", {MakeReal(5)}), -1);
  EXPECT_EQ(CallNumber("buffer_get_alignment", {MakeReal(-1)}), -1);
  // Deleting a slot that holds no buffer does nothing and raises nothing.
  CallNumber("buffer_delete", {MakeReal(5)});
  EXPECT_FALSE(Code_Error_Occured);
}

// buffer_load and buffer_base64_decode each make a grow buffer with alignment 1 and position 0,
// sized to the data: 7 file bytes and 4 decoded bytes.
TEST_F(BufferFunctions, LoadAndBase64DecodeMakeGrowBuffers) {
  const std::string path = testing::TempDir() + "functions_load.bin";
  std::ofstream(path, std::ios::binary) << "0123456";
  const double loaded = CallNumber("buffer_load", {MakeString(path.c_str())});
  const double decoded = CallNumber("buffer_base64_decode", {MakeString("AQIDBA==")});
  for (double b : {loaded, decoded}) {
    ASSERT_GE(b, 0);
    EXPECT_EQ(CallNumber("buffer_get_type", {MakeReal(b)}), kGrow);
    EXPECT_EQ(CallNumber("buffer_get_alignment", {MakeReal(b)}), 1);
    EXPECT_EQ(CallNumber("buffer_tell", {MakeReal(b)}), 0);
  }
  EXPECT_EQ(CallNumber("buffer_get_size", {MakeReal(loaded)}), 7);
  EXPECT_EQ(CallNumber("buffer_get_size", {MakeReal(decoded)}), 4);

  // Into existing buffers.
  const double into = Create(4, kFixed, 1);
  // This reads the file from offset 5 for up to 9 bytes into buffer offset 1. Only "56" is left
  // there, so bytes 1 and 2 become '5' and '6'.
  CallNumber("buffer_load_partial", {MakeReal(into), MakeString(path.c_str()), MakeReal(5), MakeReal(9), MakeReal(1)});
  // This decodes one byte into offset 3.
  CallNumber("buffer_base64_decode_ext", {MakeReal(into), MakeString("eg=="), MakeReal(3)});
  EXPECT_EQ(Bytes(*GetIBuffer(static_cast<int>(into)), 0, 4), (std::vector<uint8_t>{0, '5', '6', 'z'}));
  std::remove(path.c_str());
}

TEST_F(BufferFunctions, CompressAndDecompress) {
  {
    // Both calls on a missing handle print one line each to the release console and return -1
    // without raising a script error; the console must hold the same line twice.
    CapturingConsole console(&rel_csol);
    EXPECT_EQ(CallNumber("buffer_compress", {MakeReal(4), MakeReal(0), MakeReal(-1)}), -1);
    EXPECT_EQ(CallNumber("buffer_decompress", {MakeReal(4)}), -1);
    const std::string once = Displayed("Error in buffer_compress(): Illegal Buffer Index");
    EXPECT_EQ(console.text, once + once);
  }
  EXPECT_FALSE(Code_Error_Occured);

  const double b = Create(0, kGrow, 1);
  CallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_String), MakeString("squeeze me, squeeze me")});
  const double z = CallNumber("buffer_compress", {MakeReal(b), MakeReal(0), MakeReal(-1)});
  ASSERT_GE(z, 0);
  // The compressed data comes back as a new fixed buffer.
  EXPECT_EQ(CallNumber("buffer_get_type", {MakeReal(z)}), kFixed);
  const double back = CallNumber("buffer_decompress", {MakeReal(z)});
  ASSERT_GE(back, 0);
  // The read starts at position 0 of the decompressed buffer and returns the written text.
  RValue text = Call("buffer_read", {MakeReal(back), MakeReal(eBuffer_String)});
  EXPECT_EQ(TextOf(text), "squeeze me, squeeze me");
  FREE_RValue(&text);
  // Nothing to inflate: no buffer.
  EXPECT_EQ(CallNumber("buffer_decompress", {MakeReal(Create(4, kFixed, 1))}), -1);
}

TEST_F(BufferFunctions, ScriptRoundTrip) {
  const double b = Create(8, kFixed, 1);
  // buffer_write returns 0 when the value fits. After the U16 the position is 2, and an F64 needs
  // 8 of the 6 bytes left, so it returns -2.
  EXPECT_EQ(CallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_U16), MakeReal(513)}), 0);
  EXPECT_EQ(CallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_F64), MakeReal(1)}), -2);
  // The refused write leaves the position at 2.
  EXPECT_EQ(CallNumber("buffer_tell", {MakeReal(b)}), 2);
  CallNumber("buffer_poke", {MakeReal(b), MakeReal(7), MakeReal(eBuffer_U8), MakeReal(9)});
  RValue peek = Call("buffer_peek", {MakeReal(b), MakeReal(7), MakeReal(eBuffer_U8)});
  ExpectValue(peek, VALUE_INT32, 9);
  // Peeking at offset 8 in an eight-byte buffer gives undefined, not an error.
  peek = Call("buffer_peek", {MakeReal(b), MakeReal(8), MakeReal(eBuffer_U8)});
  EXPECT_EQ(KindOf(&peek), VALUE_UNDEFINED);
  // This fills 2 bytes from offset 4 with 255. Bytes 2 and 3 were never written and stay 0, and
  // the 9 poked at 7 is kept.
  CallNumber("buffer_fill", {MakeReal(b), MakeReal(4), MakeReal(eBuffer_U8), MakeReal(255), MakeReal(2)});
  EXPECT_EQ(Bytes(*GetIBuffer(static_cast<int>(b)), 0, 8), (std::vector<uint8_t>{1, 2, 0, 0, 255, 255, 0, 9}));
  RValue md5 = Call("buffer_md5", {MakeReal(b), MakeReal(0), MakeReal(-1)});
  RValue sha = Call("buffer_sha1", {MakeReal(b), MakeReal(0), MakeReal(-1)});
  // This encodes bytes 0 to 2, which are 1, 2 and 0, giving "AQIA".
  RValue b64 = Call("buffer_base64_encode", {MakeReal(b), MakeReal(0), MakeReal(3)});
  EXPECT_EQ(TextOf(md5).size(), 32u);
  EXPECT_EQ(TextOf(md5).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(TextOf(sha).size(), 40u);
  EXPECT_EQ(TextOf(sha).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(TextOf(b64), "AQIA");
  FREE_RValue(&md5);
  FREE_RValue(&sha);
  FREE_RValue(&b64);
  // A negative size leaves the buffer unchanged, while a smaller positive size shrinks it.
  CallNumber("buffer_resize", {MakeReal(b), MakeReal(-5)});
  EXPECT_EQ(CallNumber("buffer_get_size", {MakeReal(b)}), 8);
  CallNumber("buffer_resize", {MakeReal(b), MakeReal(3)});
  EXPECT_EQ(CallNumber("buffer_get_size", {MakeReal(b)}), 3);
  // Seeking 1 back from the end of the three-byte buffer returns position 2.
  EXPECT_EQ(CallNumber("buffer_seek", {MakeReal(b), MakeReal(eBuffer_End), MakeReal(1)}), 2);
  EXPECT_EQ(CallNumber("buffer_sizeof", {MakeReal(eBuffer_F64)}), 8);
  // Text has no fixed size, so its size is 0.
  EXPECT_EQ(CallNumber("buffer_sizeof", {MakeReal(eBuffer_Text)}), 0);
  RValue address = Call("buffer_get_address", {MakeReal(b)});
  EXPECT_EQ(KindOf(&address), VALUE_PTR);
  // The address is the buffer's own data pointer.
  EXPECT_EQ(address.ptr, GetIBuffer(static_cast<int>(b))->m_pData);

  const double copy = Create(2, kGrow, 1);
  // Copying the whole three-byte buffer to offset 1 of a two-byte grow buffer makes it grow to
  // hold the copy.
  CallNumber("buffer_copy", {MakeReal(b), MakeReal(0), MakeReal(-1), MakeReal(copy), MakeReal(1)});
  EXPECT_EQ(Bytes(*GetIBuffer(static_cast<int>(copy)), 0, 4), (std::vector<uint8_t>{0, 1, 2, 0}));
}

}  // namespace
