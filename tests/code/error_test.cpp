/*
 * These tests check the two outcomes of QJError. With errors suppressed, it only sets
 * Code_Error_Occured and returns; otherwise it prints its bounded message and ends the process
 * with status 1.
 */
#include "code/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QJError, SuppressedSetsFlagAndReturns) {
  g_fSuppressErrors = true;
  Code_Error_Occured = false;
  QJError("anything %d", 1);
  EXPECT_TRUE(Code_Error_Occured);
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
}

TEST(QJError, ReportsBoundedMessageAndExitsWithOne) {
  std::string longText(5000, 'z');
  EXPECT_EXIT(QJError("value %s", longText.c_str()), testing::ExitedWithCode(1), "value zzzz");
  // Text given as an argument is printed literally.
  EXPECT_EXIT(QJError("%s", "100% %s %n"), testing::ExitedWithCode(1), "100% %s %n");
}

}  // namespace
