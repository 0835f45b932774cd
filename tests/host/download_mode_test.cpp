// Download mode on the host's state machine with a fake engine, view and clock, fetching packages from the
// loopback HTTP server into a temporary save area.
#include "host/download_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "data/ini_file.h"
#include "gfx/display_state.h"
#include "host/engine_host.h"
#include "core/file_roots.h"
#include "host/http_bridge.h"
#include "host/panels.h"
#include "runner/startup.h"
#include "support/file_areas.h"
#include "support/http_test_server.h"
#include "support/recording_console.h"

namespace {

// Fake clock, read by the host through the lambda given to `host`; `SetUp` zeroes it, and only the
// tests move it, as by the one second that unlocks a retry.
double g_now = 0;
// Counts calls to the engine's first entry point; the tests expect 1 once a package starts the
// game and 0 while bad packages are retried.
int g_startups = 0;

// The first entry point counts start-ups, the third returns 60 each time, and the other two do
// nothing, so no game code runs.
EngineEntryPoints FakeEngine() {
  return {[] { ++g_startups; }, [] {}, [] { return 60; }, [] {}};
}

// View with a fixed 640 by 480 content size and no rendering context; it only records the splash
// path the host hands it, so the test can check which file the expanded package supplied.
class FakeSurface : public EngineSurface {
 public:
  bool contextCreated() const override { return false; }
  void beginRender(bool) override {}
  void endRender(bool, int, int) override {}
  void clearToBlack() override {}
  void contentSize(int* w, int* h) const override { *w = 640, *h = 480; }
  void showView() override {}
  bool miniaturised() const override { return false; }
  void updateEvents() override {}
  void enterFullScreen() override {}
  void setSplashFile(const char* path) override { splash = path; }
  std::string splash;
};

// The bytes of a zip holding the named entries.
std::string ZipBytes(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Builds the archive in a growable memory source; `zip_source_buffer` is given flag 0, so it
  // borrows each entry's bytes, which stay alive in `entries` until `zip_close` has written them.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  // `zip_close` frees the archive and the sources it owns; the extra reference keeps the memory
  // source alive afterwards so the finished bytes can be read back.
  zip_source_keep(memory);
  zip_t* za = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  zip_close(za);
  // The written archive is read back by opening the source, seeking to the end to learn its size,
  // then rewinding and reading that many bytes into a string of that length.
  zip_source_open(memory);
  zip_source_seek(memory, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(memory);
  zip_source_seek(memory, 0, SEEK_SET);
  std::string out(static_cast<size_t>(size), '\0');
  zip_source_read(memory, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(memory);
  zip_source_free(memory);
  return out;
}

// The game file and the splash sit under `assets/`; the success test expects the game name, the
// file prefix and the splash path all to come from that folder.
const std::string kGamePackage = ZipBytes({{"assets/game.ios", "FORM"}, {"assets/splash.png", "picture"}});

class DownloadModeTest : public testing::Test {
 protected:
  void SetUp() override {
    g_now = 0;
    g_startups = 0;
    HttpBridge_Init();
  }
  void TearDown() override {
    // The download state is reset and the bridge shut down after every test, and the requested
    // executable name set by a successful expand is cleared, so no test sees what an earlier one
    // left.
    DownloadMode_Reset();
    HttpBridge_Shutdown();
    g_requestedExecutableFile.clear();
  }

  // Settings naming the test server.
  void PointAtServer() {
    // The port is everything after the last ':' of the server's URL, so this relies on `Url("")`
    // ending with the port number.
    const std::string url = server.Url("");
    const std::string port = url.substr(url.rfind(':') + 1);
    areas.WriteSave("download.ini", "[Download]\nhost_ip_address_preference=127.0.0.1\nhost_port_preference=" +
                                        port + "\n");
  }

  // Ticks, noting every new state, until `last` is reached (or a bound of ticks passes).
  std::vector<int> RunUntil(int last) {
    // The starting state is recorded first, and a state is appended only when it differs from the
    // last one, so a state lasting many ticks appears once; 2000 ticks bound a run whose target
    // state is never reached.
    std::vector<int> states{host.engineState};
    for (int tick = 0; tick < 2000 && host.engineState != last; ++tick) {
      // Only while waiting for the network does the loop block on the bridge, up to 5 per tick,
      // giving the loopback server time to answer.
      if (host.engineState == kStateDownloadWait) HttpBridge_Wait(5);
      host.timerFunc();
      if (host.engineState != states.back()) states.push_back(host.engineState);
    }
    return states;
  }

  FileAreas areas;
  HttpTestServer server;
  FakeSurface surface;
  // Host wired to the fake engine, the fake view and the fake clock.
  EngineHost host{FakeEngine(), surface, [] { return g_now; }};
  ConsoleRecording consoles;
};

TEST_F(DownloadModeTest, APackageIsDownloadedExpandedAndStarted) {
  PointAtServer();
  server.Serve("/GameAssetsMac.zip", {.body = kGamePackage});
  host.enterState(kStateDownload);
  // The road from download to first splash; the expand step leads straight into the engine's
  // start-up.
  EXPECT_EQ(RunUntil(kStateSplashFirst),
            (std::vector<int>{kStateDownload, kStateDownloadWait, kStateDownloaded, kStateExpand, kStateEngineStartup,
                              kStateSplashFirst}));
  EXPECT_EQ(g_startups, 1);  // state 5's engine start-up ran
  const std::string game = areas.save() + "game/assets/game.ios";
  ASSERT_NE(g_pGameName, nullptr);
  EXPECT_EQ(std::string(g_pGameName), game);
  EXPECT_EQ(g_requestedExecutableFile, game);
  // The file prefix is derived from the expanded game file's folder, here `save/game/assets/`.
  EXPECT_EQ(std::string(sysGetFilePrePend()), areas.save() + "game/assets/");  // recomputed from the game file
  EXPECT_EQ(surface.splash, areas.save() + "game/assets/splash.png");
  EXPECT_EQ(areas.ReadSave("game/GameAssetsMac.zip"), kGamePackage);
  EXPECT_FALSE(Panel_Get(PANEL_DOWNLOAD).visible);
  const std::string log = consoles.debug.All();
  EXPECT_NE(log.find("game dir name - " + areas.save() + "game\n"), std::string::npos) << log;
  EXPECT_NE(log.find("assets dir name - " + areas.save() + "game/assets\n"), std::string::npos) << log;
}

TEST_F(DownloadModeTest, AFailedDownloadLeavesNoFileAndRetriesASecondLater) {
  PointAtServer();
  server.Serve("/GameAssetsMac.zip", {.status = 404, .body = "missing"});
  areas.WriteSave("game/GameAssetsMac.zip", "old");
  host.enterState(kStateDownload);
  EXPECT_EQ(RunUntil(kStateDownloadFailed), (std::vector<int>{kStateDownload, kStateDownloadWait, kStateDownloadFailed}));
  EXPECT_NE(consoles.debug.All().find("Download Error : "), std::string::npos) << consoles.debug.All();
  EXPECT_NE(Panel_Get(PANEL_DOWNLOAD).message.find("404"), std::string::npos) << Panel_Get(PANEL_DOWNLOAD).message;
  // The 404 body is never written over the existing package, so the earlier file survives.
  EXPECT_EQ(areas.ReadSave("game/GameAssetsMac.zip"), "old");  // the error page replaced nothing
  // With the clock unchanged the failed state holds; after one second has passed one tick goes
  // back to Download, and the next tick sends the request again.
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownloadFailed);  // not before a second has passed
  g_now += 1.0;
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownload);
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownloadWait);
  RunUntil(kStateDownloadFailed);
  // One request from the first attempt and one from the retry.
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(DownloadModeTest, PackagesThatCannotStartTheGameAreRetried) {
  struct Case {
    std::string body, message;
  } cases[] = {{ZipBytes({{"assets/other.txt", "x"}}), "Not an iOS package, will retry..."},
               {"this is not a zip file", "Error on Expand, will retry..."}};
  PointAtServer();
  for (const Case& c : cases) {
    server.Serve("/GameAssetsMac.zip", {.body = c.body});
    host.enterState(kStateDownload);
    // Stops on entering the expand state; the one extra tick runs the expand, which fails and
    // returns to Download without starting the engine.
    RunUntil(kStateExpand);
    host.timerFunc();
    EXPECT_EQ(host.engineState, kStateDownload) << c.message;
    EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD).message, c.message);
    EXPECT_EQ(g_startups, 0);
  }
}

TEST_F(DownloadModeTest, FirstLaunchWritesTheDefaultSettingsAndStartsOnTheNextTick) {
  // With no `download.ini` yet, the first tick writes the defaults, shows their path in the log
  // and stays in Download.
  host.enterState(kStateDownload);
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownload);
  EXPECT_NE(consoles.debug.All().find(areas.save() + "download.ini"), std::string::npos) << consoles.debug.All();
  IniFile ini("download.ini", true);
  EXPECT_STREQ(ini.ReadString("Download", "host_ip_address_preference", ""), "127.0.0.1");
  EXPECT_STREQ(ini.ReadString("Download", "host_port_preference", ""), "51268");
  // The settings sheet opens with the defaults; the download starts behind it on the next tick.
  EXPECT_TRUE(Panel_Get(PANEL_DOWNLOAD_SETTINGS).visible);
  EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD_SETTINGS).field[0], "127.0.0.1");
  EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD_SETTINGS).field[1], "51268");
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownloadWait);
  EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD).label, "127.0.0.1 port 51268");
  EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD).message, "Connecting...");
  EXPECT_TRUE(Panel_Get(PANEL_DOWNLOAD).visible);
  // The settings sheet is drawn above the download panel, since its order value is higher.
  EXPECT_GT(Panel_Get(PANEL_DOWNLOAD_SETTINGS).order, Panel_Get(PANEL_DOWNLOAD).order) << "the sheet stays in front";
}

TEST_F(DownloadModeTest, APackageNamedOnTheCommandLineIsExpandedWithoutADownload) {
  const std::string package = areas.root() + "/local.zip";
  FileAreas::Write(package, kGamePackage);
  // A local package named as the game file is expanded directly; the server's request list must
  // stay empty.
  SetGameFileName(package.c_str());
  host.enterState(kStateExpand);
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateEngineStartup);
  EXPECT_EQ(areas.ReadSave("game/assets/game.ios"), "FORM");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadModeTest, UnsafeEntriesOfAPackageStayOutsideTheGameFolder) {
  const std::string package = areas.root() + "/local.zip";
  // Four entries are refused: the parent escape, the absolute path, the path that climbs out
  // through `..`, and the 2000-character name; the two entries under `assets/` are written.
  FileAreas::Write(package, ZipBytes({{"assets/game.ios", "FORM"},
                                      {"../x", "up"},
                                      {"/x/y", "root"},
                                      {"a/../../z", "up"},
                                      {std::string(2000, 'n'), "long"},
                                      {"assets/data.bin", "kept"}}));
  SetGameFileName(package.c_str());
  host.enterState(kStateExpand);
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateEngineStartup);
  EXPECT_EQ(areas.ReadSave("game/assets/data.bin"), "kept");
  EXPECT_FALSE(areas.SaveHas("x"));
  EXPECT_FALSE(areas.SaveHas("z"));
  EXPECT_FALSE(areas.SaveHas("game/x/y"));
  size_t failures = 0;
  const std::string log = consoles.debug.All();
  // Each match restarts the search one character past its start, so every occurrence of the
  // message is counted once.
  for (size_t at = 0; (at = log.find("UNZIP: Failed to write compressed file entry", at)) != std::string::npos; ++at)
    ++failures;
  EXPECT_EQ(failures, 4u) << log;
}

TEST_F(DownloadModeTest, PackagesPastTheSizeLimitAreNeitherKeptNorExpanded) {
  // A server announcing more than the limit: dropped as soon as it is known, leaving no file.
  PointAtServer();
  // The announced length is one byte over the limit while the server does not send its own length,
  // and `holdAfter` keeps the response from finishing, so the failure can only come from the
  // announced length.
  server.Serve("/GameAssetsMac.zip",
               {.headers = {{"Content-Length", std::to_string(kMaxPackageBytes + 1)}},
                .body = kGamePackage,
                .sendLength = false,
                .holdAfter = 10});
  host.enterState(kStateDownload);
  EXPECT_EQ(RunUntil(kStateDownloadFailed),
            (std::vector<int>{kStateDownload, kStateDownloadWait, kStateDownloadFailed}));
  server.Release();
  EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD).message, "the package is too large");
  // No request is left pending in the bridge, and no partial package file stays behind.
  EXPECT_EQ(HttpBridge_Pending(), 0);
  EXPECT_FALSE(areas.SaveHas("game/GameAssetsMac.zip"));

  // A package file past the limit is not expanded (a sparse file: nothing is really written).
  const std::string package = areas.root() + "/huge.zip";
  FileAreas::Write(package, kGamePackage);
  // `truncate` grows the file to one byte past the limit without writing data, and the expand step
  // refuses it by size before opening it.
  ASSERT_EQ(truncate(package.c_str(), kMaxPackageBytes + 1), 0);
  SetGameFileName(package.c_str());
  host.enterState(kStateExpand);
  host.timerFunc();
  EXPECT_EQ(host.engineState, kStateDownload);
  EXPECT_EQ(Panel_Get(PANEL_DOWNLOAD).message, "The package is too large, will retry...");
  EXPECT_FALSE(areas.SaveHas("game/assets/game.ios"));
}

TEST_F(DownloadModeTest, RestartCancelsTheRunningDownloadWithoutAFile) {
  PointAtServer();
  // The server holds the response part way through; the loop ticks until it is holding, at most
  // 400 times, so the restart hits a download that is under way.
  server.Serve("/GameAssetsMac.zip", {.body = kGamePackage, .holdAfter = 10});
  host.enterState(kStateDownload);
  host.timerFunc();
  ASSERT_EQ(host.engineState, kStateDownloadWait);
  for (int i = 0; i < 400 && !server.Holding(); ++i) {
    HttpBridge_Wait(5);
    host.timerFunc();
  }
  ASSERT_TRUE(server.Holding());
  // The restart comes while the response is held and the server is released afterwards, so the
  // cancelled request cannot have completed first.
  DownloadMode_Restart(host);
  server.Release();
  EXPECT_EQ(host.engineState, kStateDownload);
  EXPECT_EQ(HttpBridge_Pending(), 0);
  EXPECT_FALSE(areas.SaveHas("game/GameAssetsMac.zip"));
}

SDL_Event ClickAt(const PanelRect& r) {
  // Left-button press at the centre of the rectangle, with the midpoints truncated to whole
  // pixels.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>((r.x1 + r.x2) / 2);
  e.button.y = static_cast<int>((r.y1 + r.y2) / 2);
  return e;
}

SDL_Event KeyDown(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // `snprintf` is bounded by the event's text buffer, so longer text is cut off and the result
  // always ends in a terminator.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

// Change settings opens the settings sheet in the window with the stored address and port; OK stores what
// was typed when it is valid and restarts a download under way, else says what is wrong and stays open.
TEST_F(DownloadModeTest, ChangeSettingsOpensTheSettingsSheetWhoseOkStoresValidValues) {
  // The device size is saved and set to 640 by 480 so the panels are laid out as the clicks
  // assume, and `g_pEngineHost` lets panel actions such as Exit reach `host`; all of these are
  // restored at the end.
  const int32_t width = g_DeviceWidth, height = g_DeviceHeight;
  g_DeviceWidth = 640;
  g_DeviceHeight = 480;
  g_pEngineHost = &host;
  struct Case {
    const char* what;
    const char* address;  // typed over the stored address (null: kept)
    const char* port;     // typed over the stored port (null: kept)
    bool stored;
    const char* wantAddress;
    const char* wantPort;
  };
  // Valid input needs a non-empty address without '/', and a numeric port from 1 to 65535;
  // surrounding blanks are trimmed before storing.
  const Case cases[] = {
      {"kept values", nullptr, nullptr, true, "10.1.2.3", "8000"},
      {"a new address and port", "devbox.local", "51270", true, "devbox.local", "51270"},
      {"blanks around the values", "  example.test ", " 81 ", true, "example.test", "81"},
      {"a port of text", nullptr, "http", false, nullptr, nullptr},
      {"port 0", nullptr, "0", false, nullptr, nullptr},
      {"port 65536", nullptr, "65536", false, nullptr, nullptr},
      {"an empty address", "", nullptr, false, nullptr, nullptr},
      {"an address with a path", "a.test/evil", nullptr, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Panels_Reset();
    // Each case starts from the same stored address and port, so a rejected case can check that
    // 8000 is still stored.
    areas.WriteSave("download.ini", "[Download]\nhost_ip_address_preference=10.1.2.3\nhost_port_preference=8000\n");
    host.enterState(kStateDownloadFailed);
    DisplayDownloadView();
    // On the download panel the ok button is Change settings, which opens the settings sheet
    // filled from the stored values.
    EXPECT_TRUE(Panels_HandleEvent(ClickAt(Panel_Layout(PANEL_DOWNLOAD, 640, 480).ok))) << c.what;
    const HostPanel& sheet = Panel_Get(PANEL_DOWNLOAD_SETTINGS);
    ASSERT_TRUE(sheet.visible) << c.what;
    EXPECT_EQ(sheet.field[0], "10.1.2.3");
    EXPECT_EQ(sheet.field[1], "8000");
    const PanelLayout l = Panel_Layout(PANEL_DOWNLOAD_SETTINGS, 640, 480);
    for (int field = 0; field < 2; ++field) {
      const char* typed = field == 0 ? c.address : c.port;
      if (typed == nullptr) continue;
      Panels_HandleEvent(ClickAt(l.field[field]));
      for (int i = 0; i < 8; ++i) Panels_HandleEvent(KeyDown(SDL_SCANCODE_BACKSPACE));
      Panels_HandleEvent(Typed(typed));
    }
    // Return acts as OK on the sheet.
    Panels_HandleEvent(KeyDown(SDL_SCANCODE_RETURN));
    IniFile ini("download.ini", true);
    if (c.stored) {
      EXPECT_FALSE(sheet.visible) << c.what;
      EXPECT_STREQ(ini.ReadString("Download", "host_ip_address_preference", ""), c.wantAddress) << c.what;
      EXPECT_STREQ(ini.ReadString("Download", "host_port_preference", ""), c.wantPort) << c.what;
      EXPECT_EQ(host.engineState, kStateDownload) << c.what << ": the download starts again";
    } else {
      EXPECT_TRUE(sheet.visible) << c.what;
      EXPECT_FALSE(sheet.label.empty()) << c.what;
      EXPECT_STREQ(ini.ReadString("Download", "host_port_preference", ""), "8000") << c.what;
      EXPECT_EQ(host.engineState, kStateDownloadFailed) << c.what;
      Panels_HandleEvent(KeyDown(SDL_SCANCODE_ESCAPE));  // Cancel closes it, storing nothing
      EXPECT_FALSE(sheet.visible) << c.what;
    }
  }
  // No case logs that the settings were written, so storing valid values produced no such line.
  EXPECT_EQ(consoles.debug.All().find("Download settings written"), std::string::npos);
  // Exit quits.
  Panels_Reset();
  DisplayDownloadView();
  // On the download panel the cancel button is Exit, which sets `host.quit` through
  // `g_pEngineHost`.
  EXPECT_TRUE(Panels_HandleEvent(ClickAt(Panel_Layout(PANEL_DOWNLOAD, 640, 480).cancel)));
  EXPECT_TRUE(host.quit);
  g_pEngineHost = nullptr;
  g_DeviceWidth = width;
  g_DeviceHeight = height;
}

}  // namespace
