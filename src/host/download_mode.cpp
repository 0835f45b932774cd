/*
 * Runs download mode one tick at a time. StartDownload reads the address and port and starts an
 * HTTP transfer of the package into the save area's game folder. WaitForDownload pumps the bridge
 * and acts on the flags that the transfer's callbacks set. ExpandPackage unzips the package,
 * checks for assets/game.ios and hands over to engine start-up. A failed transfer goes to state 4,
 * which re-enters state 0 after kRetryDelay, while a failed expansion goes straight back to state
 * 0. The settings sheet's OK can restart a transfer that is waiting or failed.
 */
#include "host/download_mode.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/memory_manager.h"
#include "data/ini_file.h"
#include "data/load_save.h"
#include "host/engine_host.h"
#include "core/file_roots.h"
#include "host/http_bridge.h"
#include "host/panels.h"
#include "runner/startup.h"

namespace {

constexpr const char* kSection = "Download";
constexpr const char* kAddressKey = "host_ip_address_preference";
constexpr const char* kPortKey = "host_port_preference";
constexpr const char* kDefaultAddress = "127.0.0.1";
constexpr const char* kDefaultPort = "51268";
constexpr const char* kPackageName = "GameAssetsMac.zip";
// A failed download waits this long before the next attempt, so an absent machine is not hammered.
constexpr float kRetryDelay = 1.0f;

int g_download = 0;           // the running package download's bridge handle (the current request)
bool g_downloaded = false;    // a download finished: state 3 expands it rather than a named package
bool g_failed = false;        // the running download failed (state 4 follows)
bool g_finished = false;      // the running download finished (state 2 follows)
bool g_defaultsStored = false;  // the defaults were stored once: used even when the file could not be saved
bool g_tooLarge = false;      // the running download announced or passed more than kMaxPackageBytes

// True for anything stat can reach, folders included; IsFolder is what tells the two apart.
bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Drops spaces and tabs at both ends only: "  a b\t" gives "a b", and an all-blank text gives "".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string GameFolder() { return std::string(sysGetSavePrePend()) + "game"; }

// Compares only when `text` is at least as long as `end`, so a shorter text never makes the offset
// wrap below zero.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void StartDownload(EngineHost& host) {
  // Cleared first, so the early return below leaves no handle from an earlier transfer behind.
  g_download = 0;
  const DownloadSettings settings = Download_ReadSettings();
  // Only the first time defaults are written does the tick stop to show the sheet;
  // g_defaultsStored keeps a save area that cannot keep the file from showing the sheet again on
  // every retry.
  if (settings.wroteDefaults && !g_defaultsStored) {
    g_defaultsStored = true;
    DisplayDownloadSettings(settings.address.c_str(), settings.port.c_str());
    return;  // the state stays 0: the next tick starts with the stored values
  }
  DisplayDownloadView();
  DownloadView_SetProgress(0);
  const std::string destination = GameFolder() + "/" + kPackageName;
  EnsureDirectoryIsCreated(destination.c_str());
  const std::string url = "http://" + settings.address + ":" + settings.port + "/" + kPackageName;
  DownloadView_SetLabel((settings.address + " port " + settings.port).c_str());
  DownloadView_SetMessage("Connecting...");
  // Flags left by an earlier attempt are cleared before the callbacks of this one can set them.
  g_failed = g_finished = g_tooLarge = false;
  g_download = HttpBridge_Download(
      url.c_str(), destination.c_str(),
      [](int64_t received, int64_t length) {
        if (received > kMaxPackageBytes || length > kMaxPackageBytes) g_tooLarge = true;
        if (length > 0) DownloadView_SetProgress(static_cast<double>(received) / static_cast<double>(length));
      },
      [](bool ok, const std::string& error) {
        g_download = 0;
        if (ok) {
          g_finished = true;
          return;
        }
        dbg_csol->Output("Download Error : %s\n", error.c_str());
        DownloadView_SetMessage(error.c_str());
        g_failed = true;
      });
  // A handle of 0 means no request was started; state 4 then retries after kRetryDelay like any
  // other failure.
  if (g_download == 0) {
    dbg_csol->Output("Download Error : %s\n", "no HTTP client");
    DownloadView_SetMessage("no HTTP client");
    host.enterState(kStateDownloadFailed);
    return;
  }
  host.enterState(kStateDownloadWait);
}

void WaitForDownload(EngineHost& host) {
  HttpBridge_Pump();
  // Checked before g_finished, so a package that grew too large and finished within the same pump
  // is still dropped.
  if (g_tooLarge) {
    // Dropped at once, leaving no file: the package would not be expanded anyway.
    HttpBridge_Cancel(g_download);
    g_download = 0;
    g_tooLarge = g_finished = g_failed = false;
    dbg_csol->Output("Download Error : %s\n", "the package is too large");
    DownloadView_SetMessage("the package is too large");
    host.enterState(kStateDownloadFailed);
    return;
  }
  // g_downloaded makes ExpandPackage take the fetched package even when a .zip was named on the
  // command line.
  if (g_finished) {
    g_finished = false;
    g_downloaded = true;
    host.enterState(kStateDownloaded);
  } else if (g_failed) {
    g_failed = false;
    host.enterState(kStateDownloadFailed);
  }
}

void ExpandPackage(EngineHost& host, EngineSurface& surface) {
  const std::string game = GameFolder();
  const std::string assets = game + "/assets";
  // A command-line name counts only when it ends in ".zip" and nothing was downloaded; otherwise
  // the package is <save area>game/GameAssetsMac.zip.
  const bool named = !g_downloaded && g_pGameName != nullptr && EndsWith(g_pGameName, ".zip");
  const std::string package = named ? std::string(g_pGameName) : game + "/" + kPackageName;
  EnsureDirectoryIsCreated((assets + "/").c_str());
  dbg_csol->Output("game name - %s\n", package.c_str());
  dbg_csol->Output("game dir name - %s\n", game.c_str());
  dbg_csol->Output("assets dir name - %s\n", assets.c_str());
  // Cleared whatever the outcome; a retry through state 0 sets it again when its download
  // finishes.
  g_downloaded = false;
  struct stat st;
  // A package that stat cannot read skips this size check and is left to the expansion to reject.
  if (stat(package.c_str(), &st) == 0 && st.st_size > kMaxPackageBytes) {
    dbg_csol->Output("Download Error : %s\n", "the package is too large");
    DownloadView_SetMessage("The package is too large, will retry...");
    host.enterState(kStateDownload);
    return;
  }
  // A result of 0 or less is a failure; every failure in this step returns to state 0 at once,
  // without state 4's delay.
  if (LoadSave::_ExpandCompressedFile(game.c_str(), package.c_str(), nullptr, 0, 0) <= 0) {
    DownloadView_SetMessage("Error on Expand, will retry...");
    host.enterState(kStateDownload);
    return;
  }
  const std::string gameFile = assets + "/game.ios";
  // A folder named game.ios is refused just as a missing file is.
  if (!Exists(gameFile) || IsFolder(gameFile)) {
    DownloadView_SetMessage("Not an iOS package, will retry...");
    host.enterState(kStateDownload);
    return;
  }
  // The game file decides the file roots: they are computed again from it.
  g_requestedExecutableFile = gameFile;
  SetGameFileName(gameFile.c_str());
  ForgetWorkingDirectory();
  SetWorkingDirectory();
  const std::string splash = assets + "/splash.png";
  // Without a splash.png the surface is given no file.
  if (Exists(splash)) surface.setSplashFile(splash.c_str());
  // Both panels are hidden before state 5; performGameStep then ends download mode on the surface
  // within the same tick.
  HideDownloadView();
  HideDownloadSettings();
  host.enterState(kStateEngineStartup);
}

}  // namespace

// Does nothing while no host state machine is set.
void DownloadView_PressExit() {
  if (g_pEngineHost != nullptr) g_pEngineHost->requestQuit();
}

void DownloadView_PressChangeSettings() {
  const DownloadSettings settings = Download_ReadSettings();
  DisplayDownloadSettings(settings.address.c_str(), settings.port.c_str());
}

void DownloadSettings_PressOk() {
  const HostPanel& sheet = Panel_Get(PANEL_DOWNLOAD_SETTINGS);
  // The sheet's first field is read as the address and its second as the port, with blanks and
  // tabs at the ends dropped.
  const std::string address = Trimmed(sheet.field[0]), port = Trimmed(sheet.field[1]);
  const char* problem = nullptr;
  if (address.empty() || address.find_first_of(" \t\r\n/\\?#@") != std::string::npos) {
    problem = "The address is a host name or number, without blanks or slashes.";
  } else if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
             std::stoi(port) < 1 || std::stoi(port) > 65535) {
    problem = "The port is a number from 1 to 65535.";
  }
  if (problem != nullptr) {
    // The sheet stays open, and its label now shows the problem.
    Panel_Get(PANEL_DOWNLOAD_SETTINGS).label = problem;
    return;
  }
  const std::string path = std::string(sysGetSavePrePend()) + kDownloadSettingsFile;
  IniFile ini(path.c_str(), true);
  ini.SetKey(kSection, kAddressKey, address.c_str());
  ini.SetKey(kSection, kPortKey, port.c_str());
  // The value WriteIniFile returns is released with MemoryManager::Free.
  MemoryManager::Free(ini.WriteIniFile());
  dbg_csol->Output("Download settings: %s port %s\n", address.c_str(), port.c_str());
  HideDownloadSettings();
  EngineHost* host = g_pEngineHost;
  // Only a download that is waiting or has failed is restarted; in state 0 the next StartDownload
  // reads the new values anyway.
  if (host != nullptr && (host->engineState == kStateDownloadWait || host->engineState == kStateDownloadFailed))
    DownloadMode_Restart(*host);
}

// When either value is missing or empty, both are reset to the defaults, so a stored address is
// never paired with the default port.
DownloadSettings Download_ReadSettings() {
  // By its full name: without a game file there is no working directory to place a relative name.
  const std::string path = std::string(sysGetSavePrePend()) + kDownloadSettingsFile;
  IniFile ini(path.c_str(), true);
  DownloadSettings settings;
  settings.address = ini.ReadString(kSection, kAddressKey, "");
  settings.port = ini.ReadString(kSection, kPortKey, "");
  if (settings.address.empty() || settings.port.empty()) {
    settings.address = kDefaultAddress;
    settings.port = kDefaultPort;
    settings.wroteDefaults = true;
    ini.SetKey(kSection, kAddressKey, kDefaultAddress);
    ini.SetKey(kSection, kPortKey, kDefaultPort);
    MemoryManager::Free(ini.WriteIniFile());
    dbg_csol->Output("Download settings written to %s\n", path.c_str());
  }
  return settings;
}

void DownloadMode_Step(EngineHost& host, EngineSurface& surface) {
  switch (host.engineState) {
    case kStateDownload:
      StartDownload(host);
      break;
    case kStateDownloadWait:
      WaitForDownload(host);
      break;
    case kStateDownloaded:
      // State 2 lasts one tick, so the message is shown before the expansion's work runs in the
      // next tick.
      DownloadView_SetMessage("Downloaded: Expanding...");
      host.enterState(kStateExpand);
      break;
    case kStateExpand:
      ExpandPackage(host, surface);
      break;
    case kStateDownloadFailed:
      // The wait counts from the enterState that entered state 4, so each failed attempt waits one
      // second before state 0.
      if (host.beenInStateForSecs(kRetryDelay)) host.enterState(kStateDownload);
      break;
    default:
      break;
  }
}

// Leaves g_tooLarge and g_downloaded as they are; StartDownload clears g_tooLarge before its
// transfer starts.
void DownloadMode_Restart(EngineHost& host) {
  HttpBridge_Cancel(g_download);
  g_download = 0;
  g_failed = g_finished = false;
  host.enterState(kStateDownload);
}

// Unlike Restart, also clears g_downloaded and g_defaultsStored and empties the panel, so a later
// run shows the sheet again if it has to write defaults.
void DownloadMode_Reset() {
  HttpBridge_Cancel(g_download);
  g_download = 0;
  g_tooLarge = false;
  g_downloaded = g_failed = g_finished = g_defaultsStored = false;
  HideDownloadView();
  HideDownloadSettings();
  DownloadView_SetLabel("");
  DownloadView_SetMessage("");
  DownloadView_SetProgress(0);
}
