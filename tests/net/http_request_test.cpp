// The http_* built-ins through the host's libcurl bridge against a server on the loopback interface: ids,
// schemes, the three completions and their event maps, progress, what is sent, bad input and failures, and
// the client's limits on line breaks, time, redirects and body size.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "code/function_table.h"
#include "core/load_save_whitelist.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_map.h"
#include "data/ds_native.h"
#include "data/file_functions.h"
#include "host/http_bridge.h"
#include "net/http_request.h"
#include "net/net_lifecycle.h"
#include "runner/async_test_world.h"
#include "runner/event/event_state.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/file_areas.h"
#include "support/http_frames.h"
#include "support/http_test_server.h"

namespace {

// Used only in SetUp, as the one event listed for object 0; the hook installed there is what runs
// for it.
constexpr int kHttpEvent = 62;

// One event as the hook saw it: a copy taken while the event ran, because the async maps do not
// outlive it.
struct Seen {
  // Entries of g_HTTP_AsyncLoad as text with a kind prefix, as the checks read them: "s:" for
  // strings, "r:" for numbers.
  std::map<std::string, std::string> map;
  std::map<std::string, std::string> headers;  // the "response_headers" map, read during the event
  // Stays -1 when the event carried no "response_headers" entry.
  int headersHandle = -1;
};

class HttpRequests : public ::testing::Test {
 protected:
  // Builds the one object and instance whose event hook records every async HTTP event, registers
  // the built-ins, starts the bridge and serves "/text" for all tests.
  void SetUp() override {
    async.Object(0, {kHttpEvent}, 0);
    async.world.Make(100001, g_ObjectHash.Find(0));
    AsyncWorld::BuildLists();
    // Hook 0 copies the maps during the event; the headers map is gone afterwards, as the first
    // test checks.
    CompiledEvents::Hooks()[0] = [this](CInstance*, CInstance*) {
      Seen s{MapEntries(g_HTTP_AsyncLoad), {}, -1};
      auto headers = s.map.find("response_headers");
      if (headers != s.map.end()) {
        // The entry holds the map's handle as a number, e.g. "r:12", so dropping the two-character
        // prefix gives 12.
        s.headersHandle = std::stoi(headers->second.substr(2));
        s.headers = MapEntries(s.headersHandle);
      }
      seen.push_back(s);
    };
    FINALIZE_Code_Function();
    InitFileFunctions();
    InitNetworkingFunctions();
    HttpBridge_Init();
    // The five-byte body "hello" is what the buffer test later finds at position 5.
    server.Serve("/text", {.headers = {{"Content-Type", "text/plain"}}, .body = "hello"});
  }
  void TearDown() override {
    // Puts the default limits back so that limits one test sets do not reach the next.
    HttpBridge_SetLimits(HttpLimits{});
    HttpBridge_Shutdown();
    QuitNetworkingFunctions();
    FINALIZE_Code_Function();
  }

  // Only the numeric part of the answer is kept and the RValue is freed; the string-returning
  // built-in is called through CallByName directly instead.
  static double Call(const char* name, std::vector<RValue> args) {
    RValue r = CallByName(name, args);
    const double v = r.val;
    FREE_RValue(&r);
    return v;
  }
  std::vector<RValue> Url(const std::string& path) { return {Str(server.Url(path).c_str())}; }

  // The completion event of request `id` after driving frames until it came (a failure when it did not).
  Seen Completion(int id) {
    // Ids are stored as numbers, so request 3 is matched as "r:3".
    const std::string key = "r:" + std::to_string(id);
    auto find = [&]() -> const Seen* {
      for (const Seen& s : seen)
        if (s.map.count("id") && s.map.at("id") == key && s.map.count("result")) return &s;
      return nullptr;
    };
    // On a timeout the failure is recorded and an empty Seen comes back in place of the event.
    EXPECT_TRUE(DriveHttpFramesUntil([&] { return find() != nullptr; })) << "no completion of " << id;
    const Seen* s = find();
    return s != nullptr ? *s : Seen{};
  }
  // Counts the events for `id`: completions (those with "result") when `completions` holds,
  // progress events (those without) otherwise.
  int CountFor(int id, bool completions) {
    int count = 0;
    for (const Seen& s : seen)
      count += s.map.count("id") && s.map.at("id") == "r:" + std::to_string(id) &&
               (s.map.count("result") != 0) == completions;
    return count;
  }

  AsyncWorld async;
  FileAreas areas;
  HttpTestServer server;
  std::vector<Seen> seen;
};

TEST_F(HttpRequests, GetReportsBodyStatusHeadersAndUrlAndIdsFollowEachOther) {
  const double first = Call("http_get", Url("/text"));
  const double second = Call("http_get", Url("/text"));
  // Ids are handed out one after another.
  EXPECT_EQ(second, first + 1);
  for (double id : {first, second}) {
    const Seen s = Completion(static_cast<int>(id));
    EXPECT_EQ(s.map.at("result"), "s:hello");
    EXPECT_EQ(s.map.at("http_status"), "r:200");
    EXPECT_EQ(s.map.at("status"), "r:0");
    EXPECT_EQ(s.map.at("url"), "s:" + server.Url("/text"));
    EXPECT_EQ(s.headers.at("Content-Type"), "s:text/plain");
    // The headers map goes with the record after the event.
    EXPECT_EQ(DsMap_Get(s.headersHandle), nullptr);
  }
  // With both requests complete, no request record is left at the list head.
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(HttpRequests, OnlyTheTwoSchemesExactlyStartARequest) {
  // A wrong scheme, upper or mixed case, and a single slash are each refused at once by both
  // built-ins.
  for (const char* url : {"ftp://x", "HTTP://x", "Https://x", "http:/x"}) {
    EXPECT_EQ(Call("http_get", {Str(url)}), -1) << url;
    EXPECT_EQ(Call("http_post_string", {Str(url), Str("a=1")}), -1) << url;
  }
  EXPECT_EQ(g_pHttpHead, nullptr);
  // Nothing was handed to the bridge either.
  EXPECT_EQ(HttpBridge_Pending(), 0);
}

TEST_F(HttpRequests, BodiesArriveWholeAndTextStopsAtTheFirstNul) {
  std::string large(300 * 1024, 'x');
  // A letter every 4099 bytes makes a dropped or reordered piece of the body change the compared
  // text.
  for (size_t i = 0; i < large.size(); i += 4099) large[i] = static_cast<char>('a' + i % 26);
  server.Serve("/large", {.body = large});
  server.Serve("/nul", {.body = std::string("ab\0cd", 5)});
  server.Serve("/empty", {.body = ""});
  EXPECT_EQ(Completion(static_cast<int>(Call("http_get", Url("/large")))).map.at("result"), "s:" + large);
  // The text result stops at the NUL: "ab\0cd" gives "ab".
  EXPECT_EQ(Completion(static_cast<int>(Call("http_get", Url("/nul")))).map.at("result"), "s:ab");
  // An empty body is a failure even with 200.
  const Seen empty = Completion(static_cast<int>(Call("http_get", Url("/empty"))));
  EXPECT_EQ(empty.map.at("http_status"), "r:200");
  EXPECT_EQ(empty.map.at("status"), "r:-1");
}

TEST_F(HttpRequests, RedirectsReportTheFinalUrlAndItsHeadersButNeverLeaveHttp) {
  server.Serve("/moved", {.status = 302, .headers = {{"Location", "/text"}, {"X-Hop", "1"}}, .body = "see"});
  server.Serve("/tofile", {.status = 302, .headers = {{"Location", "file:///etc/hostname"}}, .body = ""});
  const Seen moved = Completion(static_cast<int>(Call("http_get", Url("/moved"))));
  EXPECT_EQ(moved.map.at("url"), "s:" + server.Url("/text"));
  EXPECT_EQ(moved.map.at("result"), "s:hello");
  // Only the final answer's headers are reported, not those of the 302.
  EXPECT_EQ(moved.headers.count("X-Hop"), 0u);
  EXPECT_EQ(moved.headers.at("Content-Type"), "s:text/plain");
  // A redirect to another protocol is a transport failure.
  const Seen file = Completion(static_cast<int>(Call("http_get", Url("/tofile"))));
  EXPECT_EQ(file.map.at("http_status"), "r:0");
  EXPECT_EQ(file.map.at("status"), "r:-1");
  // The result holds the error text rather than an empty string.
  EXPECT_NE(file.map.at("result"), "s:");
}

TEST_F(HttpRequests, AConnectionClosedWithoutAnswerFailsWithStatusZeroAndTheErrorText) {
  server.Serve("/drop", {.closeWithoutAnswer = true});
  const Seen s = Completion(static_cast<int>(Call("http_get", Url("/drop"))));
  EXPECT_EQ(s.map.at("http_status"), "r:0");
  EXPECT_EQ(s.map.at("status"), "r:-1");
  // Longer than the "s:" prefix, so some error text is present.
  EXPECT_GT(s.map.at("result").size(), 2u);
  // Exactly one completion, even though the connection failed.
  EXPECT_EQ(CountFor(std::stoi(s.map.at("id").substr(2)), true), 1);
}

TEST_F(HttpRequests, ASlowGetPostsOneProgressEventPerStepThenOneCompletion) {
  // The server sends 100 of the 1000 bytes and then holds the rest until Release.
  server.Serve("/slow", {.body = std::string(1000, 'z'), .holdAfter = 100});
  const int id = static_cast<int>(Call("http_get", Url("/slow")));
  // Waits for the first progress event, the kind that carries no "result".
  ASSERT_TRUE(DriveHttpFramesUntil([&] { return CountFor(id, false) > 0; }));
  const Seen progress = seen.back();
  EXPECT_EQ(progress.map.at("status"), "r:1");
  EXPECT_EQ(progress.map.at("sizeDownloaded"), "r:100");
  // The full length comes from the announced Content-Length, not from what has arrived.
  EXPECT_EQ(progress.map.at("contentLength"), "r:1000");
  EXPECT_EQ(progress.map.at("url"), "s:" + server.Url("/slow"));
  // Held: every step posts exactly one more progress event.
  const int before = CountFor(id, false);
  // While held, each pump-and-handle step adds exactly one progress event.
  for (int step = 1; step <= 3; ++step) {
    HttpBridge_Pump();
    HandleAsyncEvents();
    EXPECT_EQ(CountFor(id, false), before + step);
  }
  server.Release();
  const Seen done = Completion(id);
  EXPECT_EQ(done.map.at("result"), "s:" + std::string(1000, 'z'));
  const int progressEvents = CountFor(id, false);
  // Further steps after the completion post neither another completion nor more progress.
  for (int step = 0; step < 3; ++step) {
    HttpBridge_Pump();
    HandleAsyncEvents();
  }
  EXPECT_EQ(CountFor(id, true), 1);
  EXPECT_EQ(CountFor(id, false), progressEvents);
}

TEST_F(HttpRequests, GetFileWritesIntoTheSaveAreaCreatingItsFoldersFirst) {
  const double id = Call("http_get_file", {Str(server.Url("/text").c_str()), Str("one/two/page.txt")});
  // The folders exist before the request has even started.
  EXPECT_TRUE(std::filesystem::is_directory(areas.save() + "one/two"));
  const Seen s = Completion(static_cast<int>(id));
  // The result is the full path of the written file.
  EXPECT_EQ(s.map.at("result"), "s:" + areas.save() + "one/two/page.txt");
  EXPECT_EQ(s.map.at("status"), "r:0");
  EXPECT_EQ(areas.ReadSave("one/two/page.txt"), "hello");

  // A path that cannot be written (a folder is in the way): -1 with the HTTP status still reported.
  std::filesystem::create_directories(areas.save() + "taken");
  const Seen blocked = Completion(static_cast<int>(
      Call("http_get_file", {Str(server.Url("/text").c_str()), Str("taken")})));
  EXPECT_EQ(blocked.map.at("status"), "r:-1");
  EXPECT_EQ(blocked.map.at("http_status"), "r:200");

  // A name leading out of the save area writes nothing outside it.
  const Seen outside = Completion(static_cast<int>(
      Call("http_get_file", {Str(server.Url("/text").c_str()), Str("../escaped.txt")})));
  EXPECT_EQ(outside.map.at("status"), "r:-1");
  // Neither the folder above the save area nor the path as written holds the file.
  EXPECT_FALSE(std::filesystem::exists(areas.root() + "/escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists(areas.save() + "../escaped.txt"));
}

TEST_F(HttpRequests, GetFileMakesNoFolderOnTheWayToAChosenFile) {
  // A file chosen in a save dialog whose folder does not exist: that folder lies outside the save area and is
  // not made, so the download has nowhere to go.
  const std::string chosen = areas.root() + "/chosen";
  std::filesystem::create_directories(chosen);
  const std::string file = chosen + "/missing/page.txt";
  // The whitelist entry lets the absolute path be used as a target; it does not make its folder.
  AddToWhiteList(&g_pSaveWhitelist, file.c_str(), false);
  const double id = Call("http_get_file", {Str(server.Url("/text").c_str()), Str(file.c_str())});
  // Unlike a name inside the save area, no folder is created for it.
  EXPECT_FALSE(std::filesystem::exists(chosen + "/missing"));
  const Seen s = Completion(static_cast<int>(id));
  EXPECT_EQ(s.map.at("status"), "r:-1");
  EXPECT_TRUE(std::filesystem::is_empty(chosen));
}

TEST_F(HttpRequests, RequestIntoABufferAtPositionZeroReportsTheNewPosition) {
  // Four bytes that grow, so the five-byte body has to enlarge the buffer.
  const int buffer = CreateBuffer(4, eBuffer_Grow, 1);
  const int headers = CreateDsMap(0);
  const double id = Call("http_request", {Str(server.Url("/text").c_str()), Str("GET"), Real(headers), Real(buffer)});
  const Seen s = Completion(static_cast<int>(id));
  EXPECT_EQ(s.map.at("result"), "r:5");
  EXPECT_EQ(s.map.at("contentLength"), "r:5");
  EXPECT_EQ(s.map.at("sizeDownloaded"), "r:5");
  EXPECT_EQ(s.map.at("status"), "r:0");
  IBuffer* b = GetIBuffer(buffer);
  // The position moves past the written body, matching the reported result of 5.
  EXPECT_EQ(b->m_Position, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->m_pData), 5), "hello");
  DestroyDsMap(headers);
}

TEST_F(HttpRequests, WhatIsSentMethodHeadersInMapOrderAndBodies) {
  server.Serve("/echo", {.echo = true});
  const std::string url = server.Url("/echo");
  Completion(static_cast<int>(Call("http_post_string", {Str(url.c_str()), Str("a=1&b=2")})));

  // Header entries: strings as they are, numbers as their text, other kinds left out.
  const int map = CreateDsMap(3, "X-One", 0.0, "first", "X-Two", 2.0, nullptr, "X-Three", 0.0, "third");
  {
    // An undefined value is added directly, as a kind that is neither string nor number.
    RValue key = MakeUndefined();
    QJCreateString(&key, "X-Skipped");
    RValue nothing = MakeUndefined();
    DsMap_Get(map)->Add(&key, &nothing);
    FREE_RValue(&key);
  }
  std::vector<std::string> order;
  // Records the map's own iteration order, minus the skipped entry, to compare with the order of
  // the headers sent.
  for (const RValue* key = DsMap_Get(map)->FindFirst(); key != nullptr; key = DsMap_Get(map)->FindNext(key))
    if (std::string(key->pRefString->get()) != "X-Skipped") order.push_back(key->pRefString->get());
  Completion(static_cast<int>(Call("http_request", {Str(url.c_str()), Str("PUT"), Real(map), Str("body")})));
  Completion(static_cast<int>(Call("http_request", {Str(url.c_str()), Str("HEAD"), Real(map), Str("")})));

  // A buffer with a position sends its first `position` bytes, NUL included.
  const int buffer = CreateBuffer(16, eBuffer_Grow, 1);
  // Seven bytes are in the buffer, but position 5 means only "ab\0cd" goes out, not "XX".
  std::memcpy(GetIBuffer(buffer)->m_pData, "ab\0cdXX", 7);
  GetIBuffer(buffer)->m_Position = 5;
  Completion(static_cast<int>(Call("http_request", {Str(url.c_str()), Str("POST"), Real(map), Real(buffer)})));

  const std::vector<HttpTestServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  auto header = [](const HttpTestServer::Request& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
      if (k == name) return v;
    return std::string("<none>");
  };
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "a=1&b=2");
  // http_post_string sends form encoding as its content type.
  EXPECT_EQ(header(requests[0], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].method, "PUT");
  EXPECT_EQ(requests[1].body, "body");
  EXPECT_EQ(header(requests[1], "X-Two"), "2");
  EXPECT_EQ(header(requests[1], "X-Skipped"), "<none>");
  std::vector<std::string> sent;
  for (const auto& [k, v] : requests[1].headers)
    if (k.rfind("X-", 0) == 0) sent.push_back(k);
  EXPECT_EQ(sent, order);
  EXPECT_EQ(requests[2].method, "HEAD");
  EXPECT_EQ(requests[3].method, "POST");
  EXPECT_EQ(requests[3].body, std::string("ab\0cd", 5));
  DestroyDsMap(map);
}

TEST_F(HttpRequests, AMissingHeaderMapOrTargetBufferIsANonFatalErrorAndStartsNothing) {
  const std::string url = server.Url("/text");
  const int map = CreateDsMap(0);
  double answer = 0;
  std::string out = CaptureErrorOutput(
      [&] { answer = Call("http_request", {Str(url.c_str()), Str("GET"), Real(map + 50), Str("")}); });
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(IsLoggedReport(out, "Data structure with index does not exist.")) << out;
  // No buffer was made at index 77.
  out = CaptureErrorOutput([&] { answer = Call("http_request", {Str(url.c_str()), Str("GET"), Real(map), Real(77)}); });
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(IsLoggedReport(out, "Illegal Buffer Index")) << out;
  EXPECT_EQ(g_pHttpHead, nullptr);
  DestroyDsMap(map);
}

TEST_F(HttpRequests, ALineBreakInTheMethodOrAHeaderIsRefusedAndNothingIsSent) {
  server.Serve("/echo", {.echo = true});
  const std::string url = server.Url("/echo");
  // A method that smuggles a second request, and a header name or value holding CR-LF, LF alone or
  // CR alone.
  const struct {
    const char* method;
    const char* name;
    const char* value;
    const char* report;
  } cases[] = {
      {"GET / HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", "X-Fine", "1", "http_request: the method holds a line break"},
      {"PUT", "X-Name\r\nX-Injected", "1", "http_request: a header name or value holds a line break"},
      {"PUT", "X-Value", "v\nX-Injected: 1", "http_request: a header name or value holds a line break"},
      {"PUT", "X-Value", "v\rX-Injected: 1", "http_request: a header name or value holds a line break"},
  };
  for (const auto& c : cases) {
    // A map with a single string header.
    const int map = CreateDsMap(1, c.name, 0.0, c.value);
    double answer = 0;
    const std::string out =
        CaptureErrorOutput([&] { answer = Call("http_request", {Str(url.c_str()), Str(c.method), Real(map), Str("")}); });
    EXPECT_EQ(answer, -1) << c.name;
    EXPECT_TRUE(IsLoggedReport(out, c.report)) << out;
    // The refusal happens before any request record exists.
    EXPECT_EQ(g_pHttpHead, nullptr) << "a request was started";
    DestroyDsMap(map);
  }
  // A clean request afterwards is the only one the server sees.
  const int map = CreateDsMap(1, "X-Fine", 0.0, "1");
  Completion(static_cast<int>(Call("http_request", {Str(url.c_str()), Str("PUT"), Real(map), Str("")})));
  DestroyDsMap(map);
  const std::vector<HttpTestServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  for (const auto& [name, value] : requests[0].headers) EXPECT_NE(name, "X-Injected");
}

TEST_F(HttpRequests, TheClientLeavesOutAHeaderLineHoldingALoneLineBreak) {
  server.Serve("/echo", {.echo = true});
  // Calls the client directly with a raw header block, past the built-in's check, so the client's
  // own filter is tested: "X-Bad: v\nX-Injected: 1" is one CR-LF line holding a lone LF and is
  // left out whole, while X-Good stays.
  const int id = LoadSave::HTTP_Request(server.Url("/echo").c_str(), "PUT", "X-Bad: v\nX-Injected: 1\r\nX-Good: 1\r\n",
                                        "", 0, HttpRequestCallback, nullptr, nullptr, 0);
  Completion(id);
  const std::vector<HttpTestServer::Request> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  int good = 0;
  for (const auto& [name, value] : requests[0].headers) {
    EXPECT_NE(name, "X-Injected");
    EXPECT_NE(name, "X-Bad");
    good += name == "X-Good";
  }
  EXPECT_EQ(good, 1);
}

TEST_F(HttpRequests, AStalledOrEndlessResponseFailsAtItsTimeLimit) {
  // A stalled body (the low-speed limit) and a trickle past the total limit each end with status 0.
  HttpLimits lowSpeed;
  lowSpeed.lowSpeedSeconds = 1;
  HttpLimits total;
  total.totalSeconds = 1;
  // A low-speed byte count of 0 leaves only the total limit to end the trickle.
  total.lowSpeedBytes = 0;
  for (const HttpLimits& limits : {lowSpeed, total}) {
    HttpBridge_SetLimits(limits);
    // Ten bytes are sent, then the server holds the rest.
    server.Serve("/stall", {.body = std::string(1000, 's'), .holdAfter = 10});
    const Seen s = Completion(static_cast<int>(Call("http_get", Url("/stall"))));
    EXPECT_EQ(s.map.at("http_status"), "r:0");
    EXPECT_EQ(s.map.at("status"), "r:-1");
    EXPECT_GT(s.map.at("result").size(), 2u) << "the error text";
  }
  // Lets the held answers finish.
  server.Release();
}

TEST_F(HttpRequests, RedirectsStopAtTheLimit) {
  HttpLimits limits;
  // Three redirects allowed means the first request plus three follow-ups, four in all.
  limits.redirects = 3;
  HttpBridge_SetLimits(limits);
  server.Serve("/loop", {.status = 302, .headers = {{"Location", "/loop"}}, .body = ""});
  const Seen s = Completion(static_cast<int>(Call("http_get", Url("/loop"))));
  EXPECT_EQ(s.map.at("http_status"), "r:0");
  EXPECT_EQ(server.Requests().size(), 4u) << "the request and three redirects";
}

TEST_F(HttpRequests, ABodyPastItsLimitFailsCleanlyInMemoryAndForAFile) {
  HttpLimits limits;
  // With a 1000-byte limit, the 1000-byte "/fits" body passes, so the limit itself is allowed.
  limits.memoryBytes = 1000;
  limits.fileBytes = 1000;
  HttpBridge_SetLimits(limits);
  server.Serve("/fits", {.body = std::string(1000, 'f')});
  server.Serve("/big", {.body = std::string(5000, 'b')});
  // No Content-Length, so the size becomes known only as bytes arrive.
  server.Serve("/unannounced", {.body = std::string(5000, 'u'), .sendLength = false});
  const Seen fits = Completion(static_cast<int>(Call("http_get", Url("/fits"))));
  EXPECT_EQ(fits.map.at("http_status"), "r:200");
  EXPECT_EQ(fits.map.at("result"), "s:" + std::string(1000, 'f'));
  for (const char* path : {"/big", "/unannounced"}) {
    const Seen big = Completion(static_cast<int>(Call("http_get", Url(path))));
    EXPECT_EQ(big.map.at("http_status"), "r:0") << path;
    EXPECT_EQ(big.map.at("result"), "s:response body too large");
  }

  const std::string file = areas.save() + "limited.bin";
  bool finished = false, ok = true;
  std::string error;
  // Drives the bridge's file download directly, without the built-in, to see its success flag and
  // error text.
  HttpBridge_Download(server.Url("/big").c_str(), file.c_str(), nullptr, [&](bool success, const std::string& text) {
    finished = true;
    ok = success;
    error = text;
  });
  EXPECT_TRUE(DriveHttpFramesUntil([&] { return finished; }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "the downloaded file is too large");
  // A download that fails on size leaves no file behind.
  EXPECT_FALSE(std::ifstream(file).good()) << "no file of a failed download";
}

TEST_F(HttpRequests, CrossOriginAnswersAnEmptyText) {
  std::vector<RValue> none;
  // Called directly rather than through Call, because the answer is a string and Call keeps only
  // the number.
  RValue r = CallByName("http_get_request_crossorigin", none);
  EXPECT_EQ(r.kind, VALUE_STRING);
  EXPECT_STREQ(r.pRefString->get(), "");
  FREE_RValue(&r);
}

}  // namespace
