// The headless context's close leaves loaded every library its open loaded (the EGL vendor library, the GL
// driver and what they need): the driver keeps process-lifetime blocks that only its own static data points
// at, which the leak checker reports once the driver is unloaded.
#include "support/context_libraries.h"

#include <gtest/gtest.h>

#include "host/gl_context.h"

TEST(HeadlessContextLibraries, TheCloseLeavesLoadedEveryLibraryTheOpenLoaded) {
  EXPECT_EXIT(OpenCloseAndExit(HostGL_OpenHeadless), testing::ExitedWithCode(0), "");
}
