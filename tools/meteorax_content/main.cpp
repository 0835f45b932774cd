// meteorax-content <output folder> <font file>: writes Meteorax's game.ios and options.ini into the folder.
// Each file is written to a temporary file beside it and renamed over the target, so a failed run leaves no
// half-written file; a failure ends the program with status 1 and one line "meteorax-content: <reason>".
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/content_build.h"
#include "core/console.h"
#include "core/safe_file_writer.h"

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "meteorax-content: %s\n", reason.c_str());
  return 1;
}

// Saves through the checked writer; false with the reason.
bool Save(const std::string& path, const void* data, size_t size, std::string* reason) {
  if (SafeFileWriter::Save(path.c_str(), data, size)) return true;
  *reason = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: meteorax-content <output folder> <font file>");
  // The writer's own report of a failed save goes to the debug console; this program gives the one line.
  dbg_csol = init_csol;
  const std::string folder = argv[1];
  std::vector<uint8_t> game;
  try {
    game = meteorax::BuildGameFile(argv[2]);
  } catch (const meteorax::ContentError& e) {
    return Fail(e.what());
  }
  const std::string ini = meteorax::OptionsIniText();
  std::string reason;
  if (!Save(folder + "/game.ios", game.data(), game.size(), &reason) ||
      !Save(folder + "/options.ini", ini.data(), ini.size(), &reason))
    return Fail(reason);
  return 0;
}
