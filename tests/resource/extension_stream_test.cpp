// The older stream form of extension records and the copies made by Assign.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/memory_manager.h"
#include "core/stream.h"
#include "extension_stream.h"
#include "resource/extension_package.h"

namespace {

// Reads from the start of the stream.
template <typename Record>
bool ReadBack(CStream* s, Record* record) {
  // The writers leave the position after the last byte they wrote, so without this rewind the load
  // would start past every record.
  s->SetPosition(0);
  // The result is false when the leading mark is not 700, as ARecordWithoutItsMarkKeepsItsDefaults
  // checks, and the tests below assert on it before reading any field.
  return record->LoadFromExeStream(s);
}

TEST(ExtensionStream, AnIncludeFileReadsBackItsFunctionsAndConstants) {
  MemoryManager::Init();
  // Three functions and two constants, every record carrying the mark 700.
  CStream* s = WriteExtensionFileStream(3, 2);
  CExtensionFile file;
  ASSERT_TRUE(ReadBack(s, &file));
  s->Free();
  EXPECT_STREQ(file.GetFileName(), "ext.dll");
  EXPECT_EQ(file.GetKind(), 3);
  EXPECT_STREQ(file.GetInit(), "ext_init");
  EXPECT_STREQ(file.GetFinal(), "ext_final");
  ASSERT_EQ(file.GetFunctionsCount(), 3);
  // Function 2 is even, so its kind is 12. Its id is 2 and its argument count is 2 % 5 = 2. Its
  // argument kinds alternate from index 0, so index 0 is 1 and index 15 is 0, even though only two
  // arguments are counted.
  const CExtensionFunction* f = file.GetFunctions(2);
  EXPECT_STREQ(f->GetName(), "ext_f2");
  EXPECT_STREQ(f->GetExternalName(), "sym_2");
  EXPECT_EQ(f->GetKind(), 12);
  EXPECT_EQ(f->GetId(), 2);
  EXPECT_EQ(f->GetArgCount(), 2);
  EXPECT_EQ(f->GetArgType(0), 1);
  EXPECT_EQ(f->GetArgType(15), 0);
  EXPECT_EQ(f->GetReturnType(), 1);
  ASSERT_EQ(file.GetConstantsCount(), 2);
  EXPECT_STREQ(file.GetConstants(1)->GetName(), "EXT_C1");
  EXPECT_STREQ(file.GetConstants(1)->GetValue(), "1");
  EXPECT_EQ(file.FunctionFindName("ext_f1"), file.GetFunctions(1));
  EXPECT_EQ(file.FunctionFindId(2), file.GetFunctions(2));
  EXPECT_EQ(file.ConstantFindName("EXT_C0"), file.GetConstants(0));
  // Name lookup matches case: "ext_f1" exists, but "EXT_F1" finds nothing.
  EXPECT_EQ(file.FunctionFindName("EXT_F1"), nullptr);

  // A copy holds the same, in texts of its own.
  CExtensionFile copy;
  copy.Assign(&file);
  ASSERT_EQ(copy.GetFunctionsCount(), 3);
  EXPECT_STREQ(copy.GetFunctions(2)->GetExternalName(), "sym_2");
  // This compares pointers, not text: the texts are equal but stored at different addresses, so
  // the copy does not point into the original's strings.
  EXPECT_NE(copy.GetFunctions(2)->GetExternalName(), f->GetExternalName());
  EXPECT_STREQ(copy.GetConstants(1)->GetValue(), "1");
}

// Kind 1 is kept as it is; 0, 2, 3 and -1 are all expected to read as 2.
TEST(ExtensionStream, ResultKindsOtherThanOneOrTwoReadAsTwo) {
  MemoryManager::Init();
  for (const int kind : {0, 1, 2, 3, -1}) {
    CStream s(0);
    WriteExtensionFunctionStream(&s, 1, kind);
    CExtensionFunction f;
    ASSERT_TRUE(ReadBack(&s, &f));
    // The streamed kind is printed on failure, so a bad case in the loop can be told apart.
    EXPECT_EQ(f.GetReturnType(), kind == 1 ? 1 : 2) << kind;
  }
}

TEST(ExtensionStream, ARecordWithoutItsMarkKeepsItsDefaults) {
  MemoryManager::Init();
  // Mark 699 is only on the include file itself; its functions still carry 700. The file's own
  // mark fails, though, so none of them are read.
  CStream* s = WriteExtensionFileStream(1, 0, 1, 699);
  CExtensionFile file;
  EXPECT_FALSE(ReadBack(s, &file));
  s->Free();
  EXPECT_EQ(file.GetFileName(), nullptr);
  EXPECT_EQ(file.GetFunctionsCount(), 0);

  CStream functions(0);
  // Mark 7 on a lone function record. The expected defaults below are a null name, an argument
  // count of -1 and argument kind 2.
  WriteExtensionFunctionStream(&functions, 4, 1, 7);
  CExtensionFunction f;
  EXPECT_FALSE(ReadBack(&functions, &f));
  EXPECT_EQ(f.GetName(), nullptr);
  EXPECT_EQ(f.GetArgCount(), -1);
  EXPECT_EQ(f.GetArgType(0), 2);

  // Inside an include file, a constant without its mark is left empty and the next is read after it.
  CStream mixed(0);
  // A record written by hand: mark, file name, kind 0, empty init and final texts, then zero
  // functions and two constants.
  mixed.WriteInteger(700);
  mixed.WriteString("lib.dll");
  mixed.WriteInteger(0);
  mixed.WriteString("");
  mixed.WriteString("");
  mixed.WriteInteger(0);
  mixed.WriteInteger(2);
  // This integer takes the place of the first constant's mark. The second constant's record, mark
  // 700 included, follows it directly.
  mixed.WriteInteger(1);  // not 700
  WriteExtensionConstantStream(&mixed, 5);
  CExtensionFile withConstants;
  ASSERT_TRUE(ReadBack(&mixed, &withConstants));
  ASSERT_EQ(withConstants.GetConstantsCount(), 2);
  EXPECT_EQ(withConstants.GetConstants(0)->GetName(), nullptr);
  EXPECT_STREQ(withConstants.GetConstants(1)->GetName(), "EXT_C5");
}

// The function count is the largest 32-bit signed value, but only one mark of four bytes follows
// it. The read still succeeds, with exactly one function and no constants.
TEST(ExtensionStream, ACountPastTheStreamIsCappedByItsBytes) {
  MemoryManager::Init();
  CStream s(0);
  s.WriteInteger(700);
  s.WriteString("lib.dll");
  s.WriteInteger(0);
  s.WriteString("");
  s.WriteString("");
  s.WriteInteger(0x7FFFFFFF);  // functions
  s.WriteInteger(700);
  // Exactly the bytes written, as a reader of outside data sees them.
  std::vector<uint8_t> bytes(static_cast<const uint8_t*>(s.GetMemory()),
                             static_cast<const uint8_t*>(s.GetMemory()) + s.GetPosition());
  CStream exact(0);
  // The stream is reloaded from a copy of exactly the written bytes, so reading cannot run into
  // spare capacity past the last byte written.
  exact.LoadFromMemory(bytes.data(), static_cast<long long>(bytes.size()));
  exact.m_ReadOnly = true;
  CExtensionFile file;
  ASSERT_TRUE(ReadBack(&exact, &file));
  EXPECT_EQ(file.GetFunctionsCount(), 1);
  EXPECT_EQ(file.GetConstantsCount(), 0);
}

// Assign copies the name, the folder and the includes, but the class name of the copy stays null.
TEST(ExtensionStream, PackagesCopyTheirIncludesButNotTheirClassName) {
  MemoryManager::Init();
  CExtensionPackage package;
  package.SetName("pack");
  package.SetFolder("folder");
  package.SetClassName("Class");
  package.SetIncludesCount(2);
  package.GetIncludes(1)->SetFunctionsCount(1);
  package.GetIncludes(1)->GetFunctions(0)->SetName("later");
  package.GetIncludes(1)->GetFunctions(0)->SetId(8);
  // The package-level lookup searches through its includes, so the function in include 1 is found
  // by id 8.
  EXPECT_EQ(package.FunctionFindId(8), package.GetIncludes(1)->GetFunctions(0));
  CExtensionPackage copy;
  copy.Assign(&package);
  EXPECT_STREQ(copy.GetName(), "pack");
  EXPECT_STREQ(copy.GetFolder(), "folder");
  EXPECT_EQ(copy.GetClassName(), nullptr);
  ASSERT_EQ(copy.GetIncludesCount(), 2);
  EXPECT_STREQ(copy.GetIncludes(1)->GetFunctions(0)->GetName(), "later");
  // Shrinking drops the elements past the new count.
  copy.SetIncludesCount(1);
  // After the shrink to one include, the include that held "later" is gone, so no name lookup
  // reaches it.
  EXPECT_EQ(copy.FunctionFindName("later"), nullptr);
}

}  // namespace
