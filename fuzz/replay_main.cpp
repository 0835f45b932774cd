// Replays fuzz inputs without libFuzzer: every file under the folders (or the files) named on the command
// line is handed, in name order, to the target's entry point as an exactly sized heap block. A crash or a
// sanitizer report ends the program with an error, so an input that once broke a reader keeps being tried.
// The first argument is the target's seed corpus and must hold at least one input.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> InputsUnder(const fs::path& where) {
  std::vector<fs::path> files;
  std::error_code error;
  if (fs::is_regular_file(where, error)) return {where};
  if (!fs::is_directory(where, error)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(where, error))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder> [more folders or files...]\n", argv[0]);
    return 2;
  }
  size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<fs::path> files = InputsUnder(argv[i]);
    if (i == 1 && files.empty()) {
      std::fprintf(stderr, "no input in the seed corpus %s\n", argv[i]);
      return 1;
    }
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ExactBytes exact(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      LLVMFuzzerTestOneInput(exact.data(), exact.size());
      ++total;
    }
    std::printf("%s: %zu inputs\n", argv[i], files.size());
  }
  std::printf("replayed %zu inputs\n", total);
  return 0;
}
