// Cloud saves (checks, request ids, the answer's map) and push notifications (the queue and the built-ins
// that report they are not supported).
#include <cstring>
#include <string>
#include <vector>

#include "data/ds_native.h"
#include "fake_achievement_service.h"
#include "platform/cloud_functions.h"
#include "platform/platform_lifecycle.h"
#include "platform/push_notifications.h"
#include "platform_fixture.h"
#include "runner/async/async_request.h"
#include "support/ds_map_keys.h"
#include "support/file_areas.h"

namespace {

// Fixture for the cloud built-ins; TearDown frees the asynchronous requests the tests started and
// sets the request id counter back to zero.
class CloudSaves : public PlatformFunctions {
 protected:
  void TearDown() override {
    FINALIZE_Async_Requests();
    g_HTTP_ID = 0;
    PlatformFunctions::TearDown();
  }

  // The answer is preset to the real 7, so a built-in that never writes its answer shows up. An
  // empty list is passed as a null array, and every argument is freed after the call.
  RValue Call(char const* name, std::vector<RValue> args) {
    RValue result = MakeReal(7);
    Routine(name)(result, nullptr, nullptr, static_cast<int>(args.size()), args.empty() ? nullptr : args.data());
    for (RValue& a : args) FREE_RValue(&a);
    return result;
  }

  FileAreas areas;
};

// One string and one real are accepted in either order, and the answer is the current g_HTTP_ID.
// Two reals, or a single argument, answer 0 and each adds one report naming the fault on the
// release console.
TEST_F(CloudSaves, StringSaveNeedsOneStringAndAnswersTheNextRequestId) {
  g_HTTP_ID = 41;
  EXPECT_EQ(Call("cloud_string_save", {MakeReal(5), MakeString("desc")}).val, 41.0);
  EXPECT_EQ(Call("cloud_string_save", {MakeString("text"), MakeReal(5)}).val, 41.0);
  EXPECT_EQ(Reports(), 0);
  EXPECT_EQ(g_HTTP_ID, 41) << "the desktop starts no request, so the id is not used up";
  EXPECT_EQ(g_pHttpHead, nullptr);

  EXPECT_EQ(Call("cloud_string_save", {MakeReal(5), MakeReal(6)}).val, 0.0);
  EXPECT_EQ(Reports(), 1);
  EXPECT_NE(consoles.release.All().find("Illegal argument type"), std::string::npos);
  EXPECT_EQ(Call("cloud_string_save", {MakeString("only")}).val, 0.0);
  EXPECT_EQ(Reports(), 2);
  EXPECT_NE(consoles.release.All().find("Illegal argument count"), std::string::npos);
}

// With no service installed, cloud_synchronise answers the current id and leaves both the counter
// and the request list as they were.
TEST_F(CloudSaves, SynchroniseAnswersTheIdAndNoEventFollows) {
  g_HTTP_ID = 3;
  EXPECT_EQ(Call("cloud_synchronise", {}).val, 3.0);
  EXPECT_EQ(g_HTTP_ID, 3);
  EXPECT_EQ(g_pHttpHead, nullptr) << "no request, so no event 67";
}

// When the fake service starts requests, the request carries the id that was answered and
// CloudFuncAsync as its processor. The next save answers 11, so the counter moves on once for each
// request started.
TEST_F(CloudSaves, AServiceRequestTakesTheIdAnswered) {
  FakeAchievementService service;
  service.startsRequests = true;
  g_HTTP_ID = 10;
  RValue const id = Call("cloud_synchronise", {});
  ASSERT_NE(service.lastRequest, nullptr);
  EXPECT_EQ(service.lastRequest->m_id, static_cast<int>(id.val));
  EXPECT_EQ(service.lastRequest->m_pProcess, &CloudFuncAsync);
  RValue const second = Call("cloud_string_save", {MakeString("data"), MakeString("d")});
  EXPECT_EQ(second.val, 11.0);
  EXPECT_EQ(service.lastRequest->m_id, 11);
}

// A missing file answers 0, logs one debug message and calls no service. A file that is only in
// the bundle is sent from there; once the save area has the same name, the save area's text is
// sent instead. Both answers are 5 because this fake starts no request, so the id is not used up.
TEST_F(CloudSaves, FileSaveReadsTheSaveAreaThenTheBundle) {
  FakeAchievementService service;
  g_HTTP_ID = 5;
  EXPECT_EQ(Call("cloud_file_save", {MakeString("missing.txt"), MakeString("d")}).val, 0.0);
  EXPECT_EQ(consoles.debug.messages, std::vector<std::string>{"ERROR!!! :: Failed to open file: missing.txt\n"});
  EXPECT_TRUE(service.calls.empty());

  areas.WriteBundle("both.txt", "bundle");
  EXPECT_EQ(Call("cloud_file_save", {MakeString("both.txt"), MakeString("d")}).val, 5.0);
  areas.WriteSave("both.txt", "saved");
  EXPECT_EQ(Call("cloud_file_save", {MakeString("both.txt"), MakeString("d2")}).val, 5.0);
  EXPECT_EQ(service.calls, (std::vector<std::string>{"CloudStringSave(bundle,d)", "CloudStringSave(saved,d2)"}));
  EXPECT_EQ(Reports(), 0);

  // A folder is not a file.
  areas.WriteSave("folder/inner.txt", "x");
  // Writing a file inside folder makes folder exist in the save area as a directory.
  consoles.debug.messages.clear();
  EXPECT_EQ(Call("cloud_file_save", {MakeString("folder"), MakeString("d")}).val, 0.0);
  EXPECT_EQ(consoles.debug.messages, std::vector<std::string>{"ERROR!!! :: Failed to open file: folder\n"});
}

// The answer's map by status: 0 splits the data at its first zero byte.
TEST_F(CloudSaves, TheAnswerMapFollowsTheStatus) {
  // For status 0 the text before the zero byte becomes description and the rest becomes
  // resultString, which is empty when there is no zero byte. For 200 resultString is the data up
  // to its zero byte and description is "0". For -1 the data goes to errorString.
  struct Case {
    int status;
    std::string data;
    char const* errorString;
    char const* resultString;
    char const* description;
  } const cases[] = {
      {0, std::string("first\0second", 12), "0", "second", "first"},
      {0, "only", "0", "", "only"},
      {200, std::string("whole\0tail", 10), "0", "whole", "0"},
      {-1, "went wrong", "went wrong", "0", "0"},
  };
  for (Case const& c : cases) {
    // Each request gets a buffer of exactly the data's size, filled and marked finished as if the
    // answer had arrived. CloudFuncAsync returns event 67 and writes the new map's index into map.
    auto* request = new HTTP_REQ_CONTEXT("", static_cast<int>(c.data.size()), CloudFuncAsync, nullptr, nullptr, false);
    std::memcpy(request->m_pBuffer, c.data.data(), c.data.size());
    request->m_received = static_cast<int>(c.data.size());
    request->m_httpStatus = c.status;
    request->m_status = HTTP_STATUS_FINISHED;
    int map = -1;
    EXPECT_EQ(CloudFuncAsync(request, nullptr, &map), 67);
    ASSERT_NE(GetDsMap(map), nullptr);
    EXPECT_EQ(MapValueText(map, "id"), std::to_string(request->m_id)) << c.status;
    EXPECT_EQ(MapValueText(map, "status"), std::to_string(c.status));
    EXPECT_EQ(MapValueText(map, "errorString"), c.errorString) << c.status << " " << c.data;
    EXPECT_EQ(MapValueText(map, "resultString"), c.resultString) << c.status << " " << c.data;
    EXPECT_EQ(MapValueText(map, "description"), c.description) << c.status << " " << c.data;
    // Destroys the map on every pass so the maps from the four cases do not pile up.
    DestroyDsMap(map);
  }
}

// The push queue is emptied both before and after each test, so no event carries over from one
// test to the next.
class PushNotifications : public PlatformFunctions {
 protected:
  void SetUp() override {
    PlatformFunctions::SetUp();
    Push_ClearQueue();
  }
  void TearDown() override {
    Push_ClearQueue();
    PlatformFunctions::TearDown();
  }
};

TEST_F(PushNotifications, BuiltInsReportTheyAreNotSupported) {
  // The function table is emptied first, so the_numb counts only the six built-ins registered
  // here; the startup console is swapped in to capture the registration message, then put back.
  FINALIZE_Code_Function();
  RecordingConsole startup;
  tagIConsole* const saved = init_csol;
  init_csol = &startup;
  InitPushFunctions();
  init_csol = saved;
  EXPECT_EQ(startup.All(), "InitPushFunctions...");
  char const* const names[] = {"push_local_notification",          "push_get_first_local_notification",
                               "push_get_next_local_notification", "push_cancel_local_notification",
                               "push_get_application_badge_number", "push_set_application_badge_number"};
  int const counts[] = {4, 1, 1, 1, 0, 1};
  ASSERT_EQ(the_numb, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(the_functions[i].name, names[i]);
    EXPECT_EQ(the_functions[i].argc, counts[i]) << names[i];
    EXPECT_EQ(the_functions[i].flag, 0) << names[i];
  }

  // push_local_notification answers 0 and logs one message on every call, so two calls give two
  // messages.
  for (int call = 0; call < 2; ++call) {
    ArgList args{MakeReal(0), MakeString("t"), MakeString("m"), MakeString("d")};
    RValue result = PlatformFunctions::Call("push_local_notification", args);
    EXPECT_EQ(result.val, 0.0);
  }
  EXPECT_EQ(consoles.debug.messages,
            std::vector<std::string>(2, "Push notification functionality not supported on this platform\n"));
  consoles.debug.messages.clear();
  // The other five built-ins answer the real -1 without logging anything. An argument is passed
  // only to those that are registered with one.
  for (int i = 1; i < 6; ++i) {
    RValue arg = MakeReal(1);
    RValue result = MakeUndefined();
    Routine(names[i])(result, nullptr, nullptr, counts[i], counts[i] > 0 ? &arg : nullptr);
    EXPECT_EQ(KindOf(&result), VALUE_REAL) << names[i];
    EXPECT_EQ(result.val, -1.0) << names[i];
  }
  EXPECT_TRUE(consoles.debug.messages.empty()) << consoles.debug.All();
}

// After dispatch the newest event, type 5, is at the head with the older type 3 behind it, and
// both are still queued.
TEST_F(PushNotifications, EventsQueueNewestFirstAndStayQueued) {
  char text[] = "hello";
  Push_SendEvent(true, 3, text);
  text[0] = 'J';  // the event keeps its own copy
  Push_SendEvent(false, 5, nullptr);
  EXPECT_EQ(consoles.debug.messages,
            (std::vector<std::string>{"Queue PushEvent: type=3\n", "Queue PushEvent: type=5\n"}));
  Push_DispatchEvents();
  ASSERT_NE(g_pPushHead, nullptr);
  EXPECT_TRUE(g_bQueueInitialised);
  EXPECT_EQ(g_pPushHead->m_type, 5);
  EXPECT_FALSE(g_pPushHead->m_flag);
  EXPECT_EQ(g_pPushHead->m_pText, nullptr);
  SPushNotificationEvent* older = g_pPushHead->m_pNext;
  ASSERT_NE(older, nullptr);
  EXPECT_EQ(older->m_type, 3);
  EXPECT_TRUE(older->m_flag);
  EXPECT_STREQ(older->m_pText, "hello");
  EXPECT_EQ(older->m_pNext, nullptr);
}

}  // namespace
