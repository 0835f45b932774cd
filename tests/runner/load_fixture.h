#pragma once
// A clean loader for each test: files made with the data-file writer are loaded as the runner loads them
// (pre-scan, then chunk walk) from a writable copy, with the start-up and debug consoles recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/compiled_code.h"
#include "core/context_stack.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/code_variable.h"
#include "core/memory_manager.h"
#include "core/variable_global.h"
#include "datafile/chunks.h"
#include "gfx/texture_table.h"
#include "platform/steam_api.h"
#include "runner/load/game_data.h"
#include "runner/load/game_file.h"
#include "runner/load/game_flags.h"
#include "runner/load/game_load.h"
#include "runner/load/load_error.h"
#include "runner/run/run_state.h"
#include "runner/run/startup_flags.h"
#include "script/garbage_collector.h"
#include "script/gc_thread.h"
#include "script/object_base.h"
#include "support/loader_world.h"
#include "support/recording_console.h"
#include "support/temp_directory.h"

// Console output on standard error, where death tests look for it.
class StderrConsole : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3))) {
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
  }
};

// Inside a death test: reports go to standard error, without an error window.
inline void ReportToStderr() {
  static StderrConsole console;
  dbg_csol = rel_csol = &console;
  g_fNoErrorWindow = true;
}

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLoaderWorld();
    savedInit_ = init_csol;
    init_csol = &startup;
    // A file with an app id starts the store layer, which writes its id beside the executable: here, a
    // folder of the test's own.
    Steam_SetExecutablePath((executableFolder_.path() + "/meteorax").c_str());
  }
  void TearDown() override {
    init_csol = savedInit_;
    ResetLoaderWorld();
    Steam_SetExecutablePath(nullptr);
  }

  // Makes `bytes` the loaded image (a writable memory-manager copy owned by the loader).
  void UseImage(const std::vector<uint8_t>& bytes) {
    g_pGameFileBuffer = static_cast<uint8_t*>(MemoryManager::Alloc(bytes.size() + 1, MX_TAG, false));
    if (!bytes.empty()) memcpy(g_pGameFileBuffer, bytes.data(), bytes.size());
    g_GameFileLength = static_cast<int64_t>(bytes.size());
    images_.push_back(g_pGameFileBuffer);
  }
  // Pre-scan and walk as start-up runs them; errors suppressed so damage comes back as false.
  bool Load(const std::vector<uint8_t>& bytes, bool suppress = true) {
    UseImage(bytes);
    g_fSuppressErrors = suppress;
    const bool ok = GetResolution(g_pGameFileBuffer, g_GameFileLength) && RunnerLoadWad();
    g_fSuppressErrors = false;
    return ok;
  }
  bool Prescan(const std::vector<uint8_t>& bytes) {
    UseImage(bytes);
    g_fSuppressErrors = true;
    const bool ok = GetResolution(g_pGameFileBuffer, g_GameFileLength);
    g_fSuppressErrors = false;
    return ok;
  }
  // The image as the loader left it.
  std::vector<uint8_t> Image() const { return {g_pGameFileBuffer, g_pGameFileBuffer + g_GameFileLength}; }

  bool Printed(const std::string& text) const { return startup.All().find(text) != std::string::npos; }

  RecordingConsole startup;
  ConsoleRecording consoles;

 private:
  tagIConsole* savedInit_ = nullptr;
  TempDirectory executableFolder_;
  std::vector<uint8_t*> images_;

 public:
  ~LoaderTest() override {
    for (uint8_t* image : images_) MemoryManager::Free(image);
  }
};

// A header description of a given version with sensible defaults.
inline datafile::HeaderDesc Header(int version = 15) {
  datafile::HeaderDesc h;
  h.version = static_cast<uint8_t>(version);
  return h;
}

// A file of a header and nothing else.
inline std::vector<uint8_t> HeaderOnly(const datafile::HeaderDesc& h) {
  datafile::Writer w;
  datafile::WriteHeader(w, h);
  return w.Finish();
}
