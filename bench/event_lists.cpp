// One step-event pass over 100 object types with 1,000 instances (10 each; every tenth type handles step):
// walking the per-event object list against probing every object's event map. Both run in the same program,
// which prints the ratio of their times at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/memory_manager.h"
#include "event_world.h"
#include "ratio_reporter.h"
#include "runner/event/event.h"
#include "runner/event/event_perform.h"
#include "runner/instance/instance.h"
#include "runner/object/object_lists.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"

namespace {

constexpr int kObjects = 100;
constexpr int kInstancesPerObject = 10;

EventWorld& TheWorld() {
  // Every type has a few handlers; every tenth also the step event.
  static EventWorld world(kObjects, kInstancesPerObject, 0.0f, [](CObjectTW* object, int i) {
    for (int alarm = 0; alarm < 3; ++alarm) ListenTo(object, EVENT_ALARM, alarm);
    if (i % 10 == 0) ListenTo(object, EVENT_STEP, 0);
  });
  return world;
}

void DispatchToInstances(CObjectTW* object) {
  for (CObjectInstanceNode* n = object->m_Instances.m_pFirst; n != nullptr; n = n->m_pNext)
    Perform_Event_Object(n->m_pObj, n->m_pObj, object->m_ID, EVENT_STEP, 0);
}

void BM_StepPassWalkingTheList(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    const ObjectIndexList& list = obj_has_event[EVENT_STEP][0];
    for (int k = 0; k < obj_numb_event[EVENT_STEP][0]; ++k)
      DispatchToInstances(g_ObjectHash.Find(list.objects[k]));
  }
}
BENCHMARK(BM_StepPassWalkingTheList);

void BM_StepPassProbingEveryObject(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    for (int i = 0; i < g_ObjectNumber; ++i) {
      CObjectTW* object = g_ObjectHash.Find(i);
      if (object != nullptr && object->GetEventRecursive(EVENT_STEP, 0) != nullptr)
        DispatchToInstances(object);
    }
  }
}
BENCHMARK(BM_StepPassProbingEveryObject);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Ratio("BM_StepPassProbingEveryObject", "BM_StepPassWalkingTheList");
  if (ratio > 0) std::printf("probing every object / walking the list = %.2f\n", ratio);
  benchmark::Shutdown();
  return 0;
}
