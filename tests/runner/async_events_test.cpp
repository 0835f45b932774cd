// The request list and the asynchronous pass: posting order, async_load around each event, what a pass
// visits, progress reports, the record's fields and its response headers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_native.h"
#include "runner/async/async_dispatch.h"
#include "runner/async/async_request.h"
#include "runner/event/event_state.h"
#include "runner/async_test_world.h"
#include "support/memory_refusal.h"

namespace {

using Entries = std::map<std::string, std::string>;

// One asynchronous event as the handler saw it.
struct Seen {
  CInstance* self;
  int number;
  int asyncLoad;
  Entries map;
};

class AsyncEvents : public ::testing::Test {
 protected:
  // Every handler of code 0 records what it sees.
  void SetUp() override {
    CompiledEvents::Hooks()[0] = [this](CInstance* self, CInstance*) {
      seen.push_back(Seen{self, Current_Event_Number, g_HTTP_AsyncLoad, MapEntries(g_HTTP_AsyncLoad)});
    };
  }
  static int Map(const char* tag) { return CreateDsMap(1, "tag", 0.0, tag); }
  std::vector<std::string> Tags() const {
    std::vector<std::string> tags;
    for (const Seen& s : seen) tags.push_back(s.map.count("tag") ? s.map.at("tag") : "-");
    return tags;
  }
  static int ListLength() {
    int n = 0;
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->m_pNext) ++n;
    return n;
  }

  AsyncWorld async;
  std::vector<Seen> seen;
};

// A process callback that posts a new map with the tag "completed" as event 70.
int CompletedProcess(HTTP_REQ_CONTEXT*, void*, int* map) {
  *map = CreateDsMap(1, "tag", 0.0, "completed");
  return 70;
}

TEST_F(AsyncEvents, PostedResultsRunInPostingOrderAndCompletedRecordsFirst) {
  async.Object(0, {62, 63, 70}, 0);
  async.world.Make(100001, g_ObjectHash.Find(0));
  AsyncWorld::BuildLists();
  const int first = Map("first");
  const int second = Map("second");
  CreateAsynEventWithDSMap(first, 62);
  CreateAsynEventWithDSMap(second, 63);
  CreateCompletedHTTPRequest(CompletedProcess, nullptr);
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);

  HandleAsyncEvents();

  EXPECT_EQ(Tags(), (std::vector<std::string>{"s:completed", "s:first", "s:second"}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].number, 62);
  EXPECT_EQ(seen[1].asyncLoad, first);
  EXPECT_EQ(seen[2].number, 63);
  EXPECT_EQ(seen[2].asyncLoad, second);
  // After its event each map is gone and async_load reads -1; the list is empty.
  for (const Seen& s : seen) EXPECT_FALSE(DS_Exists(s.asyncLoad, 1)) << s.asyncLoad;
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(AsyncEvents, PostedBufferIsFreedAfterTheEvent) {
  async.Object(0, {73}, 0);
  async.world.Make(100001, g_ObjectHash.Find(0));
  AsyncWorld::BuildLists();
  const int buffer = CreateBuffer(16, eBuffer_Grow, 1);
  bool existedDuringEvent = false;
  CompiledEvents::Hooks()[0] = [&](CInstance*, CInstance*) { existedDuringEvent = GetIBuffer(buffer) != nullptr; };
  CreateAsynEventWithDSMapAndBuffer(Map("recorded"), buffer, 73);
  HandleAsyncEvents();
  EXPECT_TRUE(existedDuringEvent);
  EXPECT_EQ(GetIBuffer(buffer), nullptr);
}

TEST_F(AsyncEvents, OnlyTheAsynchronousNumbersThisPassOwnsRun) {
  std::vector<int> numbers;
  for (int n = 58; n <= 77; ++n) numbers.push_back(n);
  CObjectTW* object = async.world.Object(0, "obj");
  for (int n : numbers) object->SetEvent(EVENT_OTHER, n, CompiledEvents::Event(0, 0));
  async.world.Make(100001, object);
  AsyncWorld::BuildLists();
  for (int n : numbers) {
    SCOPED_TRACE(n);
    seen.clear();
    HandleWebEvent(n);
    const bool runs = n >= 60 && n <= 75 && n != 65 && n != 66 && n != 68;
    EXPECT_EQ(seen.size(), runs ? 1u : 0u);
  }
}

TEST_F(AsyncEvents, PassVisitsLiveInstancesOfObjectsWithTheEventOnly) {
  CObjectTW* listener = async.Object(0, {72}, 0);
  CObjectTW* deaf = async.world.Object(1, "deaf");
  AsyncWorld::BuildLists();
  CInstance* live = async.world.Make(100001, listener);
  CInstance* deactivated = async.world.Make(100002, listener);
  deactivated->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CInstance* marked = async.world.Make(100003, listener);
  marked->m_InstFlags |= INSTANCE_FLAG_MARKED;
  CInstance* other = async.world.Make(100004, deaf);
  // The handler makes an instance of its own object: it acts in the next pass, not this one.
  std::vector<CInstance*> made;
  CompiledEvents::Hooks()[0] = [&](CInstance* self, CInstance*) {
    seen.push_back(Seen{self, Current_Event_Number, g_HTTP_AsyncLoad, {}});
    if (made.empty()) made.push_back(async.world.Make(100005, listener));
  };
  New_Room = 3;  // a pending room change does not hold asynchronous events back

  HandleWebEvent(72);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].self, live);
  (void)other;

  seen.clear();
  HandleWebEvent(72);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].self, live);
  EXPECT_EQ(seen[1].self, made[0]);
}

// A process callback that makes a map and returns an event number below the asynchronous range.
int MapWithoutEvent(HTTP_REQ_CONTEXT*, void* data, int* map) {
  *map = CreateDsMap(1, "tag", 0.0, "unused");
  *static_cast<int*>(data) = *map;
  return 59;
}

int CountingVisits = 0;
void CountVisit(HTTP_REQ_CONTEXT*) { ++CountingVisits; }
void FinishOnVisit(HTTP_REQ_CONTEXT* record) { record->m_status = HTTP_STATUS_FINISHED; }

TEST_F(AsyncEvents, RecordStatesDecideWhatAPassDoes) {
  async.Object(0, {62}, 0);
  async.world.Make(100001, g_ObjectHash.Find(0));
  AsyncWorld::BuildLists();
  HTTP_AutoMutex lock;  // recursive: producers and the test's own pass share it

  // Progress with a process callback: event 62 with the progress map, which is then destroyed; the record
  // stays.
  auto* progress = new HTTP_REQ_CONTEXT("http://host/file", 0, HttpCreateUpdateMap, nullptr, nullptr, false);
  progress->m_status = HTTP_STATUS_PROGRESS;
  progress->m_contentLength = 100;
  progress->m_received = 40;
  HandleAsyncEvents();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, 62);
  EXPECT_EQ(seen[0].map, (Entries{{"id", "r:0"},
                                  {"status", "r:1"},
                                  {"url", "s:http://host/file"},
                                  {"contentLength", "r:100"},
                                  {"sizeDownloaded", "r:40"}}));
  EXPECT_FALSE(DS_Exists(seen[0].asyncLoad, 1));
  EXPECT_EQ(g_pHttpHead, progress);
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);

  // Progress without a process callback raises nothing.
  progress->m_pProcess = nullptr;
  seen.clear();
  HandleAsyncEvents();
  EXPECT_TRUE(seen.empty());
  progress->m_status = HTTP_STATUS_RUNNING;

  // Finished: a callback returning 59 raises nothing but its map is destroyed; without a callback the
  // record simply goes; an inactive finished record is left alone.
  int unusedMap = -1;
  auto* below = new HTTP_REQ_CONTEXT(nullptr, 0, MapWithoutEvent, nullptr, &unusedMap, true);
  below->m_status = HTTP_STATUS_FINISHED;
  auto* plain = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, true);
  plain->m_status = HTTP_STATUS_FINISHED;
  auto* inactive = new HTTP_REQ_CONTEXT(nullptr, 0, CompletedProcess, nullptr, nullptr, true);
  inactive->m_status = HTTP_STATUS_FINISHED;
  inactive->m_active = false;
  // A visit callback runs on every visit; the walk starts again from the head after each finished record,
  // so the first record is visited once per finished record plus once.
  CountingVisits = 0;
  progress->m_pVisit = CountVisit;
  HandleAsyncEvents();
  EXPECT_TRUE(seen.empty());
  EXPECT_GE(unusedMap, 0);
  EXPECT_FALSE(DS_Exists(unusedMap, 1));
  EXPECT_EQ(CountingVisits, 3);
  ASSERT_EQ(ListLength(), 2);
  EXPECT_EQ(g_pHttpHead, progress);
  EXPECT_EQ(progress->m_pNext, inactive);

  // The status is looked at after the visit: a visit that finishes the record raises its event at once.
  progress->m_pVisit = FinishOnVisit;
  progress->m_pProcess = HttpCreateUpdateMap;
  HandleAsyncEvents();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, 62);
  EXPECT_EQ(g_pHttpHead, inactive);
  EXPECT_EQ(ListLength(), 1);
}

TEST_F(AsyncEvents, RecordFieldsAndResponseHeaders) {
  HTTP_AutoMutex lock;
  auto* first = new HTTP_REQ_CONTEXT("u", 8, nullptr, nullptr, nullptr, false);
  auto* second = new HTTP_REQ_CONTEXT(nullptr, 0, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(first->m_id, 0);
  EXPECT_EQ(second->m_id, 1);
  EXPECT_EQ(first->m_pNext, second);  // at the tail
  EXPECT_TRUE(first->m_active);
  EXPECT_EQ(first->m_status, HTTP_STATUS_RUNNING);
  EXPECT_EQ(first->m_httpStatus, 200);
  EXPECT_EQ(first->m_contentLength, -1);
  EXPECT_EQ(first->m_received, 0);
  EXPECT_STREQ(first->m_pURL, "u");
  ASSERT_EQ(first->m_bufferSize, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(first->m_pBuffer[i], 0xFF) << i;
  EXPECT_EQ(second->m_pBuffer, nullptr);
  ASSERT_TRUE(DS_Exists(first->m_dsMap, 1));
  EXPECT_NE(first->m_dsMap, second->m_dsMap);

  first->SetResponseHeaders("A: 1\r\nB: x: y\r\n\r\nC\r\n");
  first->SetResponseHeaders(nullptr);
  EXPECT_EQ(MapEntries(first->m_dsMap), (Entries{{"A", "s:1"}, {"B", "s:x: y"}}));

  // Deleting a record destroys its map.
  const int map = first->m_dsMap;
  g_pHttpHead = second;
  first->m_pNext = nullptr;
  delete first;
  EXPECT_FALSE(DS_Exists(map, 1));
}

TEST_F(AsyncEvents, ARecordWhoseMapOrBufferIsRefusedGoesWithoutThem) {
  HTTP_AutoMutex lock;
  HTTP_REQ_CONTEXT* record = nullptr;
  {
    MemoryRefusal refusal(4096);
    // The map table is filled until its growth is refused; the record's own map then cannot be had either.
    int made = 0;
    while (made < 1000 && CreateDsMap(0) >= 0) ++made;
    ASSERT_LT(made, 1000) << "the map table's growth was never refused";
    record = new HTTP_REQ_CONTEXT("u", 8192, nullptr, nullptr, nullptr, false);
    EXPECT_FALSE(MemoryRefusal::Reports().empty());
  }
  EXPECT_EQ(record->m_dsMap, -1);
  EXPECT_EQ(record->m_pBuffer, nullptr);
  EXPECT_EQ(record->m_bufferSize, 0);
  record->SetResponseHeaders("A: 1\r\n\r\n");  // no map to fill
  g_pHttpHead = record->m_pNext;
  record->m_pNext = nullptr;
  delete record;
}

TEST_F(AsyncEvents, FreeingAllDataStructuresForgetsAsyncLoad) {
  g_HTTP_AsyncLoad = Map("in flight");
  FreeAllDataStructures();
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
}

}  // namespace
