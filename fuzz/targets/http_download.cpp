// The host's HTTP download straight to a file on hostile responses: the input's bytes (after a mode byte) are
// what a loopback server answers, as they are, to the download of the game package, which goes to the
// package's place in the save area as download mode fetches it. As download mode does, the download is dropped
// after a pump once its progress passes or announces the package limit. Redirects are not followed (the limit
// is 0), so no address but the loopback one is ever reached.
//
// Mode bits: 0, the bridge's limit for a file is 1 KiB (else its default); 1, the package limit is 512 bytes
// (else download mode's own); 2, an old package lies at the destination first; 3, the answer arrives in pieces
// of 256 bytes, one after each pump (else all at once).
//
// Whatever the answer, the download ends within its time limit with one report (none once dropped); a
// successful one leaves exactly the bytes received at the destination, within the file limit; a failed or
// dropped one leaves the old package as it was (or no file); and nothing else remains in the save area.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "code/error.h"
#include "data/load_save.h"
#include "fuzz_target.h"
#include "host/download_mode.h"
#include "host/http_bridge.h"
#include "loopback_http.h"
#include "scratch_area.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOldPackage = "the package of an earlier download";

bool Holds(const std::string& path, const std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  return in && std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuietConsoles();
  LoopbackHttpPeer* peer = LoopbackHttpPeer::Get();
  if (peer == nullptr) return 0;
  g_fSuppressErrors = true;
  const ScratchArea& area = ScratchArea::Fresh();
  FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const std::vector<uint8_t> answer = input.Rest();

  const std::string game = area.save() + "game";
  const std::string destination = game + "/GameAssetsMac.zip";
  EnsureDirectoryIsCreated(destination.c_str());
  const bool hadOld = (mode & 4) != 0;
  if (hadOld) area.WriteSave("game/GameAssetsMac.zip", kOldPackage);

  HttpBridge_Init();
  HttpLimits limits;
  limits.totalSeconds = 5;
  limits.lowSpeedSeconds = 2;
  limits.redirects = 0;
  if ((mode & 1) != 0) limits.fileBytes = 1024;
  HttpBridge_SetLimits(limits);
  const int64_t packageLimit = (mode & 2) != 0 ? 512 : kMaxPackageBytes;

  int64_t received = 0;
  bool tooLarge = false;
  int reports = 0;
  bool ok = false;
  int handle = HttpBridge_Download(
      peer->Url("/GameAssetsMac.zip").c_str(), destination.c_str(),
      [&](int64_t bytes, int64_t length) {
        if (bytes < received || bytes > limits.fileBytes) std::abort();  // progress only grows, within the limit
        received = bytes;
        if (bytes > packageLimit || length > packageLimit) tooLarge = true;
      },
      [&](bool success, const std::string& error) {
        ++reports;
        ok = success;
        if (!success && error.empty()) std::abort();  // a failure says what went wrong
        handle = 0;
      });
  if (handle == 0) std::abort();  // the bridge was initialised
  bool dropped = false;
  peer->Drive(answer, (mode & 8) != 0 ? 256 : 0, [&] {
    if (tooLarge && handle != 0) {
      HttpBridge_Cancel(handle);
      handle = 0;
      dropped = true;
    }
  });
  if (HttpBridge_Pending() > 0) std::abort();  // the time limit ends every transfer
  if (reports != (dropped ? 0 : 1)) std::abort();  // one report, none once dropped

  std::error_code error;
  if (ok) {
    if (fs::file_size(destination, error) != static_cast<uintmax_t>(received) || error) std::abort();
  } else if (hadOld ? !Holds(destination, kOldPackage) : fs::exists(destination, error)) {
    std::abort();  // a failed or dropped download touched the old package
  }
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(area.save())) {
    const std::string path = entry.path().lexically_normal().string();
    if (path != game && path != destination) std::abort();  // a temporary file was left behind
  }
  HttpBridge_Shutdown();
  g_fSuppressErrors = false;
  Code_Error_Occured = false;
  return 0;
}
