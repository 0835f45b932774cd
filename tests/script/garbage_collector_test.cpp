// Collections over small object graphs: roots, the write barrier, dispose, statistics and promotion.
#include <string>

#include "code/vm_exec.h"
#include "draw/camera_manager.h"
#include "room/layer_manager.h"
#include "runner/instance/instance.h"
#include "script_fixture.h"

using GarbageCollector = ScriptObjectsTest;

namespace {
void Link(QJObjectBase* holder, const char* name, QJObjectBase* value) { holder->Add(name, value, 0); }

std::string CaptureDebugOutput(void (*fn)()) {
  testing::internal::CaptureStdout();
  fn();
  return testing::internal::GetCapturedStdout();
}
}  // namespace

// With g_fJSGarbageCollection false, every entry point returns without work. The object count and
// mark counter stay the same, the frame stays 0, FreeAllObjects keeps the global object, and no
// thread starts.
TEST_F(GarbageCollector, WithTheCollectorOffNothingChanges) {
  MakeGlobal();
  NewObject();  // unreachable
  g_fJSGarbageCollection = false;
  int count = g_slotObjects.m_count;
  int counter = QJObjectBase::ms_currentCounter;
  DoGenerationalGC();
  EXPECT_FALSE(MarkAndSweep(nullptr));
  ResetGC();
  FreeAllObjects();
  IncrementalMarkAndSweep();
  StartGCThread();
  EXPECT_EQ(g_slotObjects.m_count, count);
  EXPECT_EQ(QJObjectBase::ms_currentCounter, counter);
  EXPECT_EQ(g_GCframe, 0);
  EXPECT_NE(g_pGlobal, nullptr);
  EXPECT_EQ(g_pGCThread, nullptr);
  QJObjectBase* young = NewObject();
  g_pGlobal->Add("young", young, 0);
  // The write barrier is off too, so a young object stored into the global object is not
  // remembered as a root.
  EXPECT_FALSE(g_GCGens[0].IsRoot(young));
}

// Storing a young object into the global object records the young one as a generation-0 root. The
// global object is reported as a root of generations 1 and 2 but not 0, and the young object is
// not a root of generation 3.
TEST_F(GarbageCollector, AYoungObjectStoredIntoTheGlobalObjectBecomesARoot) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* young = NewObject();
  Link(global, "young", young);
  EXPECT_TRUE(g_GCGens[0].IsRoot(young));
  EXPECT_FALSE(g_GCGens[0].IsRoot(global));
  EXPECT_TRUE(g_GCGens[1].IsRoot(global));
  EXPECT_TRUE(g_GCGens[2].IsRoot(global));
  EXPECT_FALSE(g_GCGens[3].IsRoot(young));
  // Storing an older object into a younger one remembers nothing.
  QJObjectBase* other = NewObject();
  Link(other, "global", global);
  EXPECT_FALSE(g_GCGens[0].IsRoot(other));
  // RemoveGCRoot drops the global object from every generation checked, 1 and 3 alike.
  RemoveGCRoot(global);
  EXPECT_FALSE(g_GCGens[1].IsRoot(global));
  EXPECT_FALSE(g_GCGens[3].IsRoot(global));
}

// a is reached through its remembered root and b through a. The two unlinked objects are freed
// even though one references the other.
TEST_F(GarbageCollector, AGenerationZeroCollectionFreesWhatNoRootReaches) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* a = NewObject();
  QJObjectBase* b = NewObject();
  QJObjectBase* garbage = NewObject();
  QJObjectBase* garbageChild = NewObject();
  Link(global, "a", a);
  Link(a, "b", b);
  Link(garbage, "child", garbageChild);
  int count = g_slotObjects.m_count;
  // Arguments: generation 0, frame 0 (stored in m_lastFrame), and withRoots. The baseline is set
  // to the marked count, 2.
  MarkAndSweepGen(0, 0, true);
  EXPECT_EQ(g_slotObjects.m_count, count - 2);
  EXPECT_TRUE(IsFreed(garbage));
  EXPECT_TRUE(IsFreed(garbageChild));
  EXPECT_FALSE(IsFreed(a));
  EXPECT_FALSE(IsFreed(b));
  EXPECT_EQ(g_GCGens[0].m_markedObjects, 2);
  EXPECT_EQ(g_GCGens[0].m_freedObjects, 2);
  EXPECT_EQ(g_GCGens[0].m_lastFrame, 0);
  EXPECT_EQ(g_GCGens[0].m_baselineObjects, 2);
}

// old is placed in generation 1. young can be reached only through old, and a generation-0
// collection does not mark through an older object, so young is swept. root is marked because it
// is a remembered root, which is the single marked object counted.
TEST_F(GarbageCollector, MarkingStopsAtOlderObjectsButAlwaysEntersTheRoot) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* root = NewObject();
  QJObjectBase* old = NewObject();
  QJObjectBase* young = NewObject();
  old->m_generation = 1;
  Link(global, "root", root);  // root: a remembered root of generation 0
  Link(root, "old", old);
  Link(old, "young", young);
  g_GCGens[0].RemoveRoot(young);  // reachable only through the generation-1 object
  // The full collection does mark through old, so as a reachability query it reports young
  // reachable (false) before the generational pass frees it.
  EXPECT_FALSE(MarkAndSweep(young));
  MarkAndSweepGen(0, 0, true);
  EXPECT_FALSE(IsFreed(root));
  EXPECT_FALSE(IsFreed(old));  // older than the collected generation: never swept by it
  EXPECT_TRUE(IsFreed(young));
  EXPECT_EQ(g_GCGens[0].m_markedObjects, 1);
}

// Four instances hold one object each: room-active, room-deactivated, the layer manager's script
// instance and the camera manager's script instance. With withRoots true all four become dynamic
// roots, so their objects survive while the unlinked one is freed.
TEST_F(GarbageCollector, RoomInstancesScriptInstancesAndTheirReferencesAreRoots) {
  MakeGlobal();
  CRoom room;
  CInstance active(0, 0, 100001, 0, false), deactivated(0, 0, 100002, 0, false);
  CInstance layerScript(0, 0, 0, -1, false), cameraScript(0, 0, 0, -1, false);
  room.m_Active.Append(&active);
  room.m_Deactive.Append(&deactivated);
  Run_Room = &room;
  CLayerManager::m_pScriptInstance = &layerScript;
  g_CM.m_pScriptInstance = &cameraScript;
  QJObjectBase* held[4];
  CInstance* holders[4] = {&active, &deactivated, &layerScript, &cameraScript};
  for (int i = 0; i < 4; ++i) {
    held[i] = NewObject();
    RValue v{};
    v.kind = VALUE_OBJECT;
    v.pObj = held[i];
    holders[i]->Add("held", v, 0);
  }
  QJObjectBase* garbage = NewObject();
  MarkAndSweepGen(0, 0, true);
  for (QJObjectBase* h : held) EXPECT_FALSE(IsFreed(h));
  EXPECT_TRUE(IsFreed(garbage));
  EXPECT_EQ(g_GCGens[0].m_numDynamicRoots, 4);
  EXPECT_FALSE(MarkAndSweep(held[3]));  // the full collection uses the same roots

  // Without withRoots the room adds nothing.
  MarkAndSweepGen(0, 1, false);
  EXPECT_EQ(g_GCGens[0].m_numDynamicRoots, 0);
  for (QJObjectBase* h : held) EXPECT_TRUE(IsFreed(h));
  room.m_Active = room.m_Deactive = CInstanceList{};  // the instances are the test's
  Run_Room = nullptr;
  CLayerManager::m_pScriptInstance = nullptr;
  g_CM.m_pScriptInstance = nullptr;
}

// In threaded mode, the first collection that finds obj unreachable calls its dispose function
// once, with obj as self and its properties still readable. obj is then flagged, not removed, and
// the child it references survives.
TEST_F(GarbageCollector, ThreadedModeDisposesOnceAndReleasesInALaterCollection) {
  g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
  MakeGlobal();
  QJObjectBase* obj = NewObject();
  QJObjectBase* child = NewObject();
  obj->Add("x", 7, 0);
  Link(obj, "dispose", DisposeFunction());
  Link(obj, "child", child);

  MarkAndSweepGen(0, 0, true);
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_EQ(s_disposeSelf, obj);
  EXPECT_TRUE(s_disposeSawX);
  EXPECT_NE(obj->m_flags & QJOBJ_FLAG_DISPOSED, 0);
  EXPECT_EQ(g_slotObjects.At(obj->m_slotIndex), obj);  // still registered
  EXPECT_FALSE(IsFreed(child));                         // what dispose may read stays

  // The second collection finds obj still unmarked. It takes obj out of the table (slot index -1)
  // and hands it over without calling dispose again.
  MarkAndSweepGen(0, 1, true);  // unmarked again: handed over without a second call
  EXPECT_EQ(s_disposeCalls, 1);
  EXPECT_EQ(obj->m_slotIndex, -1);
  // The third collection splices the hand-over back first and frees obj and child, clearing obj's
  // slot map.
  MarkAndSweepGen(0, 2, true);  // the hand-over is spliced back at the start of the next collection
  EXPECT_TRUE(IsFreed(obj));
  EXPECT_TRUE(IsFreed(child));
  EXPECT_EQ(obj->m_slotMap, nullptr);
  EXPECT_EQ(s_disposeCalls, 1);
}

// Linking a disposed object again clears its disposed flag at the next collection. If it is lost
// afterwards, dispose runs a second time, then two more collections hand it over and free it with
// no third call.
TEST_F(GarbageCollector, AnObjectReachableAgainAfterDisposeCanBeDisposedAgain) {
  g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* keeper = NewObject();
  Link(global, "keeper", keeper);
  QJObjectBase* obj = NewObject();
  Link(obj, "dispose", DisposeFunction());

  MarkAndSweepGen(0, 0, true);
  EXPECT_EQ(s_disposeCalls, 1);
  Link(keeper, "back", obj);
  MarkAndSweepGen(0, 1, true);
  EXPECT_EQ(obj->m_flags & QJOBJ_FLAG_DISPOSED, 0);
  EXPECT_EQ(s_disposeCalls, 1);

  // Overwriting the property with 0 drops the only reference to obj.
  keeper->Add("back", 0, 0);
  MarkAndSweepGen(0, 2, true);
  EXPECT_EQ(s_disposeCalls, 2);
  MarkAndSweepGen(0, 3, true);
  MarkAndSweepGen(0, 4, true);
  EXPECT_TRUE(IsFreed(obj));
  EXPECT_EQ(s_disposeCalls, 2);
}

// The dead object's values are shared: an array whose owner is the dead object's cell, and a
// string also held by the test. The GC thread only sets them aside.
TEST_F(GarbageCollector, SharedValuesOfHandedOverObjectsAreReleasedByTheMainThreadAtTheSplice) {
  g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
  MakeGlobal();
  RValue array{};
  array.kind = VALUE_ARRAY;
  array.pRefArray = ARRAY_RefAlloc(nullptr);
  RValue text{};
  QJSetString(&text, "shared");
  QJObjectBase* dead = NewObject();
  dead->Add("a", array, 0);
  dead->Add("s", text, 0);
  RValue* cell = dead->FindValue("a");
  array.pRefArray->m_Owner = cell;  // the dead object's cell owns the array
  MarkAndSweepGen(0, 0, true);      // handed over: the thread's release sets the shared values aside
  EXPECT_EQ(dead->m_slotIndex, -1);
  // Two references remain after hand-over: the test's and the one set aside from the dead object.
  EXPECT_EQ(array.pRefArray->m_refCount, 2);
  // At the splice the main thread releases the set-aside references. The array's count drops to 1
  // and its owner link, which pointed into the recycled cell, is cleared.
  MarkAndSweepGen(0, 1, true);  // released at the splice, the owner link to the recycled cell dropped
  EXPECT_EQ(array.pRefArray->m_refCount, 1);
  EXPECT_EQ(array.pRefArray->m_Owner, nullptr);
  EXPECT_EQ(text.pRefString->m_refCount, 1);
  EXPECT_TRUE(IsFreed(dead));
  FREE_RValue(&array);
  FREE_RValue(&text);
}

// g_TargetMultithreadedGC is copied into g_UseMultithreadedGC at the start of a collection.
// Garbage handed over under threaded mode is still freed by the next collection after threaded
// mode is switched off.
TEST_F(GarbageCollector, SwitchingThreadedModeTakesEffectAtTheNextCollection) {
  MakeGlobal();
  g_TargetMultithreadedGC = true;
  QJObjectBase* garbage = NewObject();
  MarkAndSweepGen(0, 0, true);
  EXPECT_TRUE(g_UseMultithreadedGC);
  EXPECT_EQ(garbage->m_slotIndex, -1);
  EXPECT_FALSE(IsFreed(garbage));  // handed over, not yet spliced back
  g_TargetMultithreadedGC = false;
  MarkAndSweepGen(0, 1, true);
  EXPECT_FALSE(g_UseMultithreadedGC);
  EXPECT_TRUE(IsFreed(garbage));
}

namespace {
// Runs one DoGenerationalGC of generation g_GenToCollect and answers the generation chosen next.
int CollectAndChoose() {
  // Each call also advances g_GCframe, as the 0-to-1 check below shows.
  DoGenerationalGC();
  return g_GenToCollect;
}

void AddYoungChildren(QJObjectBase* holder, int n) {
  for (int i = 0; i < n; ++i) {
    std::string name = "c";
    // Names run c0, c1, ... from the holder's current property count, so repeated calls add new
    // properties instead of overwriting. A holder with 3 properties gets "c3" next.
    name += std::to_string(holder->m_slotMap == nullptr ? 0 : holder->m_slotMap->Count());
    holder->Add(name.c_str(), QJObjectBase::Alloc(0, VALUE_UNSET, false), 0);
  }
}
}  // namespace

// 150 reachable children give 150 marked objects. The next generation chosen stays 0.
TEST_F(GarbageCollector, FewMarkedObjectsCollectGenerationZeroAgain) {
  AddYoungChildren(MakeGlobal(), 150);
  EXPECT_EQ(CollectAndChoose(), 0);
  EXPECT_EQ(g_GCGens[0].m_markedObjects, 150);
  EXPECT_EQ(g_GCframe, 1);
}

// 1000 reachable children and 5000 garbage objects make an efficient collection. Raising the mark
// counter by 31 is what changes the choice from generation 0 to 1.
TEST_F(GarbageCollector, AnEfficientCollectionStaysAtZeroUnlessARootIsOld) {
  for (int oldRoots = 0; oldRoots < 2; ++oldRoots) {
    SCOPED_TRACE(oldRoots);
    // Each iteration starts from fresh collector and slot-object state, so the second run's
    // statistics do not inherit the first run's.
    INITIALIZE_GarbageCollector();
    AddYoungChildren(MakeGlobal(), 1000);
    for (int i = 0; i < 5000; ++i) NewObject();
    if (oldRoots) QJObjectBase::ms_currentCounter += 31;
    int next = CollectAndChoose();
    EXPECT_EQ(g_GCGens[0].m_baselineObjects, 1000);
    EXPECT_EQ(g_GCGens[0].m_markedObjects, 1000);
    EXPECT_EQ(g_GCGens[0].m_freedObjects, 5000);
    EXPECT_EQ(next, oldRoots ? 1 : 0);
    FINALIZE_ScriptObjects();
    INITIALIZE_SlotObjects();
  }
}

// The first collection sets the baseline to 400. The later one marks 1000, which is more than
// twice 400, so generation 1 is chosen next.
TEST_F(GarbageCollector, GrowthBeyondTwiceTheBaselineMovesToGenerationOne) {
  QJObjectBase* global = MakeGlobal();
  AddYoungChildren(global, 400);
  MarkAndSweepGen(0, 0, true);
  EXPECT_EQ(g_GCGens[0].m_baselineObjects, 400);
  AddYoungChildren(global, 600);
  g_GCframe = 1;
  EXPECT_EQ(CollectAndChoose(), 1);
  EXPECT_EQ(g_GCGens[0].m_markedObjects, 1000);
}

// Preset statistics: last frame 5, target 2, previous root age 10. With the frame at 6 and the
// counter advanced by 40, the root age exceeds 30, which is not below 10, so generation 2 is
// chosen.
TEST_F(GarbageCollector, AnOldRootAdvancesByTwoWhenItsAgeDidNotDrop) {
  QJObjectBase* global = MakeGlobal();
  AddYoungChildren(global, 300);
  g_GCGens[0].m_lastFrame = 5;  // statistics of this collection keep their values
  g_GCGens[0].m_baselineObjects = 300;
  g_GCGens[0].m_targetGen = 2;
  g_GCGens[0].m_prevRootAge = 10;
  g_GCframe = 6;
  QJObjectBase::ms_currentCounter += 40;
  EXPECT_EQ(CollectAndChoose(), 2);
  EXPECT_GT(g_GCGens[0].m_rootAge, 30);
}

// Collecting generation 3 marks the 300 children plus the global object (301) and takes that as
// the new baseline. The generation after 3 wraps to 0.
TEST_F(GarbageCollector, ChoosingPastGenerationThreeWrapsToZero) {
  QJObjectBase* global = MakeGlobal();
  AddYoungChildren(global, 300);
  g_GenToCollect = 3;
  g_GCGens[3].m_lastFrame = 0;
  g_GCGens[3].m_baselineObjects = 250;
  g_GCframe = 1;
  EXPECT_EQ(CollectAndChoose(), 0);
  EXPECT_EQ(g_GCGens[3].m_markedObjects, 301);
  EXPECT_EQ(g_GCGens[3].m_baselineObjects, 301);
}

// At frame 5, generation 2 has the newest last frame among the older generations (3, against
// generation 3's 1), so it becomes the target. The old root age 9 moves into m_prevRootAge, and
// with nothing marked the efficiency is 4096.
TEST_F(GarbageCollector, StatisticsOfALateCollectionTakeTheNewestOlderGeneration) {
  MakeGlobal();
  NewObject();
  g_GCGens[0].m_lastFrame = 2;
  g_GCGens[0].m_rootAge = 9;
  g_GCGens[2].m_lastFrame = 3;
  g_GCGens[3].m_lastFrame = 1;
  MarkAndSweepGen(0, 5, true);
  EXPECT_EQ(g_GCGens[0].m_targetGen, 2);
  EXPECT_EQ(g_GCGens[0].m_prevRootAge, 9);
  EXPECT_EQ(g_GCGens[0].m_efficiency, 4096.0f);  // nothing was marked
  EXPECT_EQ(g_GCGens[0].m_freedObjects, 1);
  EXPECT_EQ(g_GCGens[0].m_lastFrame, 5);
}

// A generation-2 collection frees the garbage at indices 1 and 3 and promotes generation-0
// survivors to 1, leaving c at 2 and the global object at 3. Survivors are compacted into indices
// 0 to 3 in their old order.
TEST_F(GarbageCollector, CollectingGenerationTwoPromotesAndCompactsInOrder) {
  QJObjectBase* global = MakeGlobal();  // index 0
  QJObjectBase* g1 = NewObject();        // 1, garbage
  QJObjectBase* a = NewObject();         // 2
  QJObjectBase* g2 = NewObject();        // 3, garbage
  QJObjectBase* b = NewObject();         // 4
  QJObjectBase* c = NewObject();         // 5, generation 2
  c->m_generation = 2;
  Link(global, "a", a);
  Link(global, "b", b);
  Link(global, "c", c);
  EXPECT_TRUE(g_GCGens[0].IsRoot(a));
  MarkAndSweepGen(2, 0, true);
  EXPECT_TRUE(IsFreed(g1));
  EXPECT_TRUE(IsFreed(g2));
  EXPECT_EQ(a->m_generation, 1);
  EXPECT_EQ(b->m_generation, 1);
  EXPECT_EQ(c->m_generation, 2);
  EXPECT_EQ(global->m_generation, 3);
  QJObjectBase* order[] = {global, a, b, c};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_slotObjects.At(i), order[i]) << i;
    EXPECT_EQ(order[i]->m_slotIndex, i);
  }
  EXPECT_EQ(g_slotObjects.At(4), nullptr);
  // Roots move with their objects: a becomes a generation-1 root and generation 0 keeps none.
  // Generation 1 spans slots 1 to 2, generation 2 starts at 3, and the empty generation 0 has a
  // max slot of -1.
  EXPECT_TRUE(g_GCGens[1].IsRoot(a));
  EXPECT_EQ(g_GCGens[0].NumRoots(), 0);
  EXPECT_EQ(g_GCGens[1].m_minSlot, 1);
  EXPECT_EQ(g_GCGens[1].m_maxSlot, 2);
  EXPECT_EQ(g_GCGens[2].m_minSlot, 3);
  EXPECT_EQ(g_GCGens[0].m_maxSlot, -1);
  // A generation-1 collection promotes nothing.
  MarkAndSweepGen(1, 1, true);
  EXPECT_EQ(a->m_generation, 1);
}

// MarkAndSweep given an object only answers whether that object is unreachable (true) and frees
// nothing. Given nullptr it runs a full collection that frees lost.
TEST_F(GarbageCollector, MarkAndSweepQueryAnswersReachabilityAndFreesNothing) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* kept = NewObject();
  QJObjectBase* lost = NewObject();
  Link(global, "kept", kept);
  int count = g_slotObjects.m_count;
  EXPECT_FALSE(MarkAndSweep(kept));
  EXPECT_TRUE(MarkAndSweep(lost));
  EXPECT_EQ(g_slotObjects.m_count, count);
  EXPECT_FALSE(MarkAndSweep(nullptr));
  EXPECT_TRUE(IsFreed(lost));
  EXPECT_FALSE(IsFreed(kept));
  EXPECT_EQ(g_GCRangeStart, 0);
}

// The full collection deletes the unreferenced script reference and also removes it from the root
// set. Otherwise the next generation-0 collection would mark the deleted object.
TEST_F(GarbageCollector, AFullCollectionForgetsTheRootsOfWhatItFrees) {
  QJObjectBase* global = MakeGlobal();
  auto* ref = new CScriptRef(0, VALUE_UNSET);
  Link(global, "f", ref);
  EXPECT_TRUE(g_GCGens[0].IsRoot(ref));
  global->Add("f", 0, 0);  // the reference is dropped but stays remembered
  MarkAndSweep(nullptr);    // deletes the script reference
  EXPECT_FALSE(g_GCGens[0].IsRoot(ref));
  MarkAndSweepGen(0, 0, true);  // would mark the deleted reference if it were still a root
  EXPECT_EQ(g_GCGens[0].m_markedObjects, 0);
}

// With the range starting at 1 and 4 entries per range, only entries 1 to 4 are swept. 11 objects
// minus 4 leaves 7, and the next range starts at 5.
TEST_F(GarbageCollector, AFullCollectionSweepsInRangesOfTheGivenSize) {
  MakeGlobal();
  for (int i = 0; i < 10; ++i) NewObject();
  g_GCRangeNum = 4;
  g_GCRangeStart = 1;
  g_GCWatermark = 128;
  MarkAndSweep(nullptr);
  EXPECT_EQ(g_GCRangeStart, 5);
  EXPECT_EQ(g_slotObjects.m_count, 7);  // entries 1..4 freed
}

// The global object occupies entry 0, so objs[2] sits in entry 3 but claims 77. The mismatch is
// printed with both numbers and the entry is still cleared. Only the global object remains.
TEST_F(GarbageCollector, AMismatchedEntryIsReportedAndCollected) {
  MakeGlobal();
  QJObjectBase* objs[40];
  for (auto& o : objs) o = NewObject();
  objs[2]->m_slotIndex = 77;  // entry 3 of the table
  std::string out = CaptureDebugOutput([] { MarkAndSweepGen(0, 0, true); });
  EXPECT_NE(out.find("Entry in wrong slot - entry = 77, actual = 3\n"), std::string::npos) << out;
  EXPECT_EQ(g_slotObjects.At(3), nullptr);
  EXPECT_EQ(g_slotObjects.m_count, 1);
}

// The debug map keeps one bit per slot. Bit 0 of word 0 belongs to the global object in slot 0.
TEST_F(GarbageCollector, IncrementalCollectionFreesUnreferencedObjects) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* kept = NewObject();
  QJObjectBase* lost = NewObject();
  Link(global, "kept", kept);
  IncrementalMarkAndSweep();
  EXPECT_TRUE(IsFreed(lost));
  EXPECT_FALSE(IsFreed(kept));
  EXPECT_GT(g_DBGMapsize, 0);
  EXPECT_EQ(g_DBGmap[0] & 1u, 1u);  // the global object's bit
}

// FreeAllObjects frees the global object and every other object without calling dispose, and
// leaves g_ShouldDispose set. ResetGC then returns the frame, the chosen generation and every
// generation's statistics to their starting values.
TEST_F(GarbageCollector, FreeAllObjectsFreesEverythingWithoutDisposeAndResetGCStartsOver) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* obj = NewObject();
  Link(obj, "dispose", DisposeFunction());
  Link(global, "obj", obj);
  DoGenerationalGC();
  FreeAllObjects();
  EXPECT_EQ(g_slotObjects.m_count, 0);
  EXPECT_EQ(g_pGlobal, nullptr);
  EXPECT_EQ(s_disposeCalls, 0);
  EXPECT_TRUE(g_ShouldDispose);
  ResetGC();
  EXPECT_EQ(g_GCframe, 0);
  EXPECT_EQ(g_GenToCollect, 0);
  for (const CGCGeneration& gen : g_GCGens) {
    EXPECT_EQ(gen.m_lastFrame, -1);
    EXPECT_EQ(gen.NumRoots(), 0);
    EXPECT_EQ(gen.m_efficiency, 4096.0f);
  }
}

// The objects are chained through m_pPrototype, one million deep. Touching 1000001 objects (the
// chain plus the global object) without running out of stack shows the marker does not recurse per
// link.
TEST_F(GarbageCollector, AMillionLinkedObjectsAreMarkedWithoutRecursion) {
  QJObjectBase* global = MakeGlobal();
  QJObjectBase* head = NewObject();
  Link(global, "head", head);
  QJObjectBase* last = head;
  for (int i = 1; i < 1000000; ++i) {
    QJObjectBase* next = NewObject();
    last->m_pPrototype = next;
    last = next;
  }
  EXPECT_FALSE(MarkAndSweep(last));
  EXPECT_EQ(g_objectstouched, 1000001);
}

// Marking a script reference follows its closure scope and bound self, so both are reachable. Its
// m_pScope link is not followed, so scopeLink is reported unreachable.
TEST_F(GarbageCollector, ScriptReferencesMarkClosureScopeAndBoundSelfButNotTheScopeLink) {
  QJObjectBase* global = MakeGlobal();
  auto* ref = new CScriptRef(0, VALUE_UNSET);
  QJObjectBase* scope = NewObject();
  QJObjectBase* self = NewObject();
  QJObjectBase* scopeLink = NewObject();
  ref->m_closureScope.kind = VALUE_OBJECT;
  ref->m_closureScope.pObj = scope;
  ref->m_boundSelf.kind = VALUE_OBJECT;
  ref->m_boundSelf.pObj = self;
  ref->m_pScope = scopeLink;
  Link(global, "f", ref);
  EXPECT_FALSE(MarkAndSweep(scope));
  EXPECT_FALSE(MarkAndSweep(self));
  EXPECT_TRUE(MarkAndSweep(scopeLink));
}

// Each marked object sets its slot's bit in the bitmap of its own generation. a at slot 0 sets bit
// 0 of map 0 and b at slot 1 sets bit 1 of map 2, while the reference sets its bit in map 0.
TEST_F(GarbageCollector, GenerationalMarkingSetsTheBitOfEachObjectsOwnGeneration) {
  QJObjectBase* a = NewObject();  // index 0, generation 0
  QJObjectBase* b = NewObject();  // index 1, generation 2
  auto* ref = new CScriptRef(0, VALUE_UNSET);
  QJObjectBase* bound = NewObject();
  b->m_generation = 2;
  Link(a, "b", b);
  Link(b, "f", ref);
  ref->m_boundSelf.kind = VALUE_OBJECT;
  ref->m_boundSelf.pObj = bound;
  uint32_t maps[4][1] = {};
  uint32_t* bitmaps[4] = {maps[0], maps[1], maps[2], maps[3]};
  // Advancing the counter starts a fresh mark, so the objects' stored counters no longer match.
  ++QJObjectBase::ms_currentCounter;
  RValue v{};
  v.kind = VALUE_OBJECT;
  v.pObj = a;
  RVALUE_GEN_GC(&v, bitmaps, 1);
  EXPECT_EQ(maps[0][0], 1u | (1u << ref->m_slotIndex));
  EXPECT_EQ(maps[2][0], 2u);
  EXPECT_EQ(maps[1][0] | maps[3][0], 0u);
  EXPECT_NE(bound->m_markCounter, QJObjectBase::ms_currentCounter);  // bound values are not followed
}

// The divergence is the first position where the two maps' recorded slot lists differ, or -1 if
// they match. 1,2 against 1,2,3 differs at position 2, and 1,2 against 1,5 differs at position 1.
TEST_F(GarbageCollector, SlotTraversalDivergence) {
  EXPECT_EQ(GetFirstSlotTraversalDivergence(0, 1), -1);
  SetCurrSlotTraversalMap(0);
  AddToSlotTraversalMap(1);
  AddToSlotTraversalMap(2);
  SetCurrSlotTraversalMap(1);
  for (int s : {1, 2, 3}) AddToSlotTraversalMap(s);
  EXPECT_EQ(GetFirstSlotTraversalDivergence(0, 1), 2);
  EXPECT_EQ(GetFirstSlotTraversalDivergence(1, 0), 2);
  // The reset clears only the current map (map 1). Map 0 keeps 1,2 for the comparisons that
  // follow.
  ResetSlotTraversalMap();
  for (int s : {1, 5}) AddToSlotTraversalMap(s);
  EXPECT_EQ(GetFirstSlotTraversalDivergence(0, 1), 1);
  ResetSlotTraversalMap();
  for (int s : {1, 2}) AddToSlotTraversalMap(s);
  EXPECT_EQ(GetFirstSlotTraversalDivergence(0, 1), -1);
}

// A second StartGCThread leaves the same thread. After five frames of garbage with strings,
// FreeAllObjects plus ResetGC stop and join the thread, and the clean frame has caught up with the
// build frame.
TEST_F(GarbageCollector, TheGCThreadIsStoppedAndJoinedAtShutdown) {
  g_UseMultithreadedGC = g_TargetMultithreadedGC = true;
  MakeGlobal();
  StartGCThread();
  ASSERT_NE(g_pGCThread, nullptr);
  CThread* thread = g_pGCThread;
  StartGCThread();  // once
  EXPECT_EQ(g_pGCThread, thread);
  for (int frame = 0; frame < 5; ++frame) {
    for (int i = 0; i < 50; ++i) NewObject()->Add("s", "text", 0);
    DoGenerationalGC();
  }
  FreeAllObjects();
  ResetGC();
  EXPECT_EQ(g_pGCThread, nullptr);
  EXPECT_EQ(g_ObjectGCcleanframe.load(), g_ObjectGCbuildframe.load());
}
