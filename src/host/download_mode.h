#pragma once
// Download mode: a program started without a game file fetches a game package (a zip file) from a
// development machine, expands it into the save area and starts the game from it; a package named on the
// command line takes the same expansion road. It runs as states 0 to 4 of the host's state machine, one step
// per tick, never blocking the tick: the transfer runs on the HTTP bridge, pumped by the step while waiting.
//
// The machine's address and port live in "download.ini" in the save area (section "Download", keys
// "host_ip_address_preference" and "host_port_preference"); missing or empty values become "127.0.0.1" and
// "51268", are written out, the settings sheet is shown, and the download starts on the next tick.
#include <string>

class EngineHost;
class EngineSurface;

// The largest package the mode downloads or expands: a download that announces or passes it is dropped
// (state 4, leaving no file) and a larger package file is not expanded. Its expansion is bounded by the file
// layer (kMaxExpandedPackageBytes).
constexpr long long kMaxPackageBytes = 512LL << 20;

// The download panel's buttons (host/panels.h draws the panel). Exit asks the application to quit; Change
// settings shows the settings sheet with the stored address and port.
void DownloadView_PressExit();
void DownloadView_PressChangeSettings();
// The settings sheet's OK: an address without blanks or slashes and a port of 1 to 65535 (surrounding blanks
// dropped) are stored, the sheet closes and a download under way starts again with them; other values keep
// the sheet open with a line saying what is wrong.
void DownloadSettings_PressOk();

// The settings file's name in the save area, and its values (defaults written when missing or empty).
constexpr const char* kDownloadSettingsFile = "download.ini";
struct DownloadSettings {
  std::string address, port;
  bool wroteDefaults = false;  // the values were missing and the defaults were just stored
};
DownloadSettings Download_ReadSettings();

// One tick of states 0 to 4 (the host calls it for those states only).
void DownloadMode_Step(EngineHost& host, EngineSurface& surface);
// Cancels a running package download (leaving no file) and enters state 0.
void DownloadMode_Restart(EngineHost& host);
// Cancels any transfer and forgets the panel and the mode's state (tests, shutdown).
void DownloadMode_Reset();
