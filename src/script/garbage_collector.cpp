// Collections: the generational step, the full collection, the incremental collector and the shutdown paths.
#include "script/garbage_collector.h"

#include <algorithm>
#include <cstring>

#include "core/context_stack.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/timing.h"
#include "core/variable_global.h"
#include "script/gc_roots.h"
#include "script/gc_thread.h"
#include "script/js_call.h"
#include "script/js_global.h"
#include "script/object_base.h"
#include "script/slot_table.h"

GCState g_GCState;
// These references alias fields of g_GCState, so the global names and the state struct share
// storage.
int& g_GenToCollect = g_GCState.counters.genToCollect;
int& g_GCframe = g_GCState.counters.frame;
uint32_t*& g_pGCMap = g_GCState.bitmaps.gcMap;
int& g_GCMapSize = g_GCState.bitmaps.gcMapSize;
int& g_MaxGen = g_GCState.counters.maxGen;
bool& g_FirstTime = g_GCState.counters.firstTime;
int& g_objectstouched = g_GCState.counters.objectsTouched;
int& g_GCRangeStart = g_GCState.counters.rangeStart;
int& g_GCRangeNum = g_GCState.counters.rangeNum;
int& g_GCWatermark = g_GCState.counters.watermark;
bool& g_GCmarking = g_GCState.counters.marking;
int& g_GCsweepStart = g_GCState.counters.sweepStart;
uint32_t*& g_DBGmap = g_GCState.bitmaps.dbgMap;
int& g_DBGMapsize = g_GCState.bitmaps.dbgMapSize;

namespace {
uint32_t*& g_incrementalMap = g_GCState.bitmaps.incrementalMap;
int& g_incrementalMapSize = g_GCState.bitmaps.incrementalMapSize;

// Capacity 33 needs 2 words, and capacity 0 needs none.
int WordsFor(int capacity) { return (capacity + 31) / 32; }

// Index 37 reads bit 5 of word 1.
bool BitSet(const uint32_t* bitmap, int index) { return (bitmap[index >> 5] >> (index & 31)) & 1u; }

// Resizes a bitmap to the words a table of the given capacity needs and clears it.
void PrepareBitmap(uint32_t** bitmap, int* words, int capacity) {
  int need = WordsFor(capacity);
  if (need != *words) {
    // At least one word is requested even when capacity is 0, but only `need` words are cleared
    // afterwards.
    MemoryManager_SetLength(bitmap, sizeof(uint32_t) * static_cast<size_t>(std::max(need, 1)), MX_TAG);
    *words = need;
  }
  if (*bitmap != nullptr) std::memset(*bitmap, 0, sizeof(uint32_t) * static_cast<size_t>(need));
}

GCRootHooks g_rootHooks;

// An object created during the running collection (by a "dispose" method) is never swept by it: it may be
// referenced from objects already marked.
bool CreatedDuringCollection(const QJObjectBase* obj) {
  // Each collection increments ms_currentCounter before it starts, so only objects created after
  // that increment match it.
  return obj->m_createCounter == QJObjectBase::ms_currentCounter;
}

void CallDispose(QJObjectBase* obj, RValue& dispose) {
  RValue result{};
  result.kind = VALUE_UNDEFINED;
  // The result of dispose is not used; it is freed at once.
  Call_RValue(obj, &result, &dispose, 0, nullptr);
  FREE_RValue(&result);
}

// Releases an unmarked object of a collected generation (sweep of MarkAndSweepGen).
void SweepObject(QJObjectBase* obj, int g) {
  // The object's root entries are removed from every generation up to g.
  for (int k = 0; k <= g; ++k) g_GCGens[k].RemoveRoot(obj);
  // A script reference, or any object when the multithreaded collector is off, is freed at once.
  // Otherwise an object that is already disposed or has no dispose method is unregistered and
  // queued on the free list. An object that still has a dispose method only gets that method
  // called and is flagged, so a later sweep that again finds it unmarked takes the queue path.
  if (obj->m_kind == OBJECT_KIND_SCRIPTREF || !g_UseMultithreadedGC) {
    QJObjectBase::Free(obj, false);
  } else {
    RValue dispose = QJObjectBase::GetDispose(obj);
    if ((obj->m_flags & QJOBJ_FLAG_DISPOSED) != 0 || KindOf(&dispose) != VALUE_OBJECT) {
      UnregisterObject(obj);
      AddObjectToGCFreeList(obj);
    } else {
      CallDispose(obj, dispose);
      obj->m_flags |= QJOBJ_FLAG_DISPOSED;
    }
  }
  // The object is counted as freed even when only its dispose method ran.
  ++g_GCGens[g].m_freedObjects;
}

// Frees an unreachable object at once (full and incremental collections).
void FreeUnreachable(QJObjectBase* obj) {
  RemoveGCRoot(obj);
  QJObjectBase::Free(obj, false);
}

// An unreachable object whose "dispose" will be called may still read what it refers to: everything it
// reaches is marked first, so that nothing it refers to is released before (or while) its "dispose" runs. The
// object itself is swept as usual unless another such object reaches it; what it reaches goes with a later
// collection. The marking done here does not count in the collection's statistics.
void ProtectDisposeReach(uint32_t* bitmap, int words, int from, int to, int maxGen) {
  // Skipped while g_ShouldDispose is clear, as during FreeAllObjects.
  if (!g_ShouldDispose) return;
  int touched = g_objectstouched;
  // g_MaxGen limits this marking to the generations being collected, and is restored to 4
  // afterwards, as after the generational mark.
  g_MaxGen = maxGen;
  for (int i = from; i < to; ++i) {
    if (BitSet(bitmap, i)) continue;
    QJObjectBase* obj = g_slotObjects.At(i);
    if (obj == nullptr || obj->m_generation > maxGen || CreatedDuringCollection(obj)) continue;
    RValue dispose = QJObjectBase::GetDispose(obj);
    if (KindOf(&dispose) == VALUE_OBJECT) MarkReach4GC(obj, bitmap, words);
  }
  g_MaxGen = 4;
  g_objectstouched = touched;
}

void Sweep(int g, int capacity, int registered) {
  // The scan covers the union of the slot ranges of generations 0..g.
  int lo = 0x7FFFFFFF, hi = -1;
  for (int k = 0; k <= g; ++k) {
    lo = std::min(lo, g_GCGens[k].m_minSlot);
    hi = std::max(hi, g_GCGens[k].m_maxSlot);
  }
  // No generation in range holds an object, so there is nothing to sweep.
  if (hi < lo) return;
  // For slots 40 to 100 the scan covers words 1 to 3, capped at the last word the capacity has.
  int firstWord = lo >> 5, lastWord = std::min(hi >> 5, WordsFor(capacity) - 1);
  ProtectDisposeReach(g_pGCMap, g_GCMapSize, firstWord * 32, std::min(capacity, (lastWord + 1) * 32), g);
  int seen = 0;
  // seen counts occupied slots, so the scan stops once all registered objects have been met.
  for (int w = firstWord; w <= lastWord && seen < registered; ++w) {
    uint32_t bits = g_pGCMap[w];
    // A fully marked word is skipped whole and counted as 32 objects.
    if (bits == 0xFFFFFFFFu) {
      seen += 32;
      continue;
    }
    for (int b = 0; b < 32 && seen < registered; ++b) {
      int index = w * 32 + b;
      if (index >= capacity) break;
      if ((bits >> b) & 1u) {
        ++seen;
        continue;
      }
      QJObjectBase* obj = g_slotObjects.At(index);
      if (obj == nullptr) continue;
      ++seen;
      // Objects of older generations, and objects created during this collection, survive.
      if (obj->m_generation > g || CreatedDuringCollection(obj)) continue;
      if (obj->m_slotIndex != index) {
        // A mismatch is reported except in the last word; either way, the slot index is corrected
        // before the sweep.
        if (w != lastWord)
          dbg_csol->Output("Entry in wrong slot - entry = %d, actual = %d\n", obj->m_slotIndex, index);
        // The table is the truth: release the entry the object actually occupies.
        obj->m_slotIndex = index;
      }
      SweepObject(obj, g);
    }
  }
}

// Promotes the survivors of generations 0..g-2 with their roots and compacts the table in its old order.
void PromoteAndCompact(int g) {
  // Generations are walked from g-2 down to 0. Because each root map is cleared before the lower
  // generation's roots are added to it, every root moves up exactly one generation.
  for (int k = g - 2; k >= 0; --k) {
    CGCRootMap* roots = g_GCGens[k].m_pRoots;
    if (roots == nullptr) continue;
    for (int i = 0; i < roots->Size(); ++i)
      if (roots->Used(i)) g_GCGens[k + 1].AddRoot(roots->Elements()[i].k);
    roots->Clear();
  }
  for (CGCGeneration& gen : g_GCGens) gen.ResetRange();
  int cursor = 0;
  QJObjectBase** table = g_slotObjects.m_pObjects;
  for (int i = 0; i < g_slotObjects.m_capacity; ++i) {
    QJObjectBase* obj = table[i];
    if (obj == nullptr) continue;
    // For g = 3, objects of generations 0 and 1 age to 1 and 2, while generation 2 stays.
    if (obj->m_generation < g - 1) ++obj->m_generation;
    while (cursor < i && table[cursor] != nullptr) ++cursor;
    if (cursor < i) {
      table[cursor] = obj;
      table[i] = nullptr;
      obj->m_slotIndex = cursor;
    }
    // The generation ranges are rebuilt from the slots the objects end up in.
    if (obj->m_generation >= 0 && obj->m_generation < GC_NUM_GENERATIONS)
      g_GCGens[obj->m_generation].UpdateRange(obj->m_slotIndex);
  }
}

void UpdateStatistics(int g, int frame) {
  CGCGeneration& G = g_GCGens[g];
  // The first collection of a generation only records the baseline.
  if (G.m_lastFrame == -1) {
    G.m_baselineObjects = g_objectstouched;
    G.m_targetGen = g;
  } else if (G.m_lastFrame + 1 < frame) {
    G.m_targetGen = g;
    for (int k = g + 1; k < GC_NUM_GENERATIONS; ++k) {
      if (g_GCGens[k].m_lastFrame <= G.m_lastFrame) continue;
      G.m_baselineObjects = g_objectstouched;
      // 50 freed out of 200 touched gives an efficiency of 0.25; with nothing touched, the initial
      // constant is used instead.
      G.m_efficiency = g_objectstouched == 0 ? kGCinitialcollectionefficiency
                                             : static_cast<float>(G.m_freedObjects) / static_cast<float>(g_objectstouched);
      G.m_prevRootAge = G.m_rootAge;
      G.m_targetGen = k;
    }
  }
}

// The time test of the next-generation choice: only for generation 1, against generation 0's time.
bool TimeTest(int g) {
  // Only generation 1 is timed, and only against a positive generation-0 time: 30 against 10 gives
  // a ratio of 3, which is compared with the threshold.
  if (g != 1 || g_GCGens[0].m_time <= 0) return false;
  return static_cast<float>(g_GCGens[1].m_time) / static_cast<float>(g_GCGens[0].m_time) > g_GCtimescalethresh;
}

int ChooseNextGeneration(int g) {
  CGCGeneration& G = g_GCGens[g];
  // With no baseline, or with marked objects at or below the object threshold, the next collection
  // goes back to generation 0.
  if (G.m_baselineObjects == 0 || G.m_markedObjects <= g_GCobjectthresh) return 0;
  bool c;
  float marked = static_cast<float>(G.m_markedObjects);
  // Growth of the marked count beyond the baseline ratio moves collection up a generation.
  if (marked / static_cast<float>(G.m_baselineObjects) > g_GCgrowththresh) {
    c = true;
  } else if (G.m_markedObjects > 0 && G.m_efficiency > 0.0f) {
    float r = static_cast<float>(G.m_freedObjects) / marked;
    // The collection counts as efficient if the share it freed meets the threshold, or if its
    // ratio to the recorded efficiency does. The recorded efficiency is then scaled up each time.
    bool efficient = r >= g_GCefficiencythresh || r / G.m_efficiency >= g_GCefficiencythreshscale;
    G.m_efficiency *= g_GCefficiencyupscale;
    c = efficient ? TimeTest(g) : true;
  } else {
    c = TimeTest(g);
  }
  // For generations 0 and 1 with old roots, collection moves up one generation, or two when the
  // target lies above g and the root age is not falling. From generation 1 with target 3, it moves
  // to 3.
  if (g <= 1 && G.m_rootAge > g_GCrootagethresh)
    return g + ((G.m_targetGen <= g || G.m_rootAge < G.m_prevRootAge) ? 1 : 2);
  return c ? g + 1 : 0;
}
}  // namespace

// The incremental sweep skips any object whose mark counter equals the current counter.
void MarkObjectAsCurrent(void* obj) {
  if (obj != nullptr) static_cast<QJObjectBase*>(obj)->m_markCounter = QJObjectBase::ms_currentCounter;
}

void MarkAndSweepGen(int g, int frame, bool withRoots) {
  if (!g_fJSGarbageCollection || g < 0 || g >= GC_NUM_GENERATIONS) return;
  // A new counter is taken first, so objects created during the collection are recognised by
  // CreatedDuringCollection.
  ++QJObjectBase::ms_currentCounter;
  if (g_UseMultithreadedGC) SyncWithGCThread();
  // g_TargetMultithreadedGC is adopted only here, after syncing with the thread if it was in use,
  // so a whole collection runs in a single mode.
  g_UseMultithreadedGC = g_TargetMultithreadedGC;

  int64_t start = Timing_Time();
  int capacity = g_slotObjects.m_capacity;
  int registered = g_slotObjects.m_count;
  PrepareBitmap(&g_pGCMap, &g_GCMapSize, capacity);

  CGCGeneration& G = g_GCGens[g];
  G.ResetDynamicRoots();
  // Dynamic roots are added only when withRoots is set and a hook is registered.
  if (withRoots && g_rootHooks.add_dynamic_roots != nullptr) g_rootHooks.add_dynamic_roots(&G);

  g_objectstouched = 0;
  // Marking is limited to generations up to g and restored to 4 afterwards.
  g_MaxGen = g;
  G.m_freedObjects = 0;
  int rootAge = 0;
  if (G.m_pRoots != nullptr) {
    for (int i = 0; i < G.m_pRoots->Size(); ++i) {
      if (!G.m_pRoots->Used(i)) continue;
      QJObjectBase* root = G.m_pRoots->Elements()[i].k;
      g_FirstTime = true;
      // Root age is the largest counter distance of this generation's roots: at counter 100, a
      // root created at 40 has age 60.
      if (root->m_generation == g)
        rootAge = std::max(rootAge, QJObjectBase::ms_currentCounter - root->m_createCounter);
      root->Mark4GC(g_pGCMap, g_GCMapSize);
    }
  }
  for (int i = 0; i < G.m_numDynamicRoots; ++i) {
    g_FirstTime = true;
    G.m_pDynamicRoots[i]->Mark4GC(g_pGCMap, g_GCMapSize);
  }
  g_MaxGen = 4;

  // The sweep runs with the bitmap just filled; promotion and compaction come after it and only
  // for g >= 2.
  Sweep(g, capacity, registered);
  if (g_UseMultithreadedGC) KickOffGCThread();
  if (g >= 2) PromoteAndCompact(g);

  // Statistics are updated before m_lastFrame is overwritten, because UpdateStatistics compares
  // against the previous frame.
  UpdateStatistics(g, frame);
  G.m_markedObjects = g_objectstouched;
  G.m_rootAge = rootAge;
  G.m_lastFrame = frame;
  G.m_time = Timing_Time() - start;
}

void DoGenerationalGC() {
  if (!g_fJSGarbageCollection) return;
  int g = g_GenToCollect;
  MarkAndSweepGen(g, g_GCframe, true);
  int next = ChooseNextGeneration(g);
  // A choice past the last generation wraps to 0 and resets generation 3's baseline to its marked
  // count.
  if (next >= GC_NUM_GENERATIONS) {
    next = 0;
    g_GCGens[3].m_baselineObjects = g_GCGens[3].m_markedObjects;
  }
  g_GenToCollect = next;
  ++g_GCframe;
}

namespace {
// Marks everything reachable from the global object and the registered roots.
void MarkFromAllRoots(uint32_t* bitmap, int words) {
  if (g_pGlobal != nullptr) {
    g_FirstTime = true;
    g_pGlobal->Mark4GC(bitmap, words);
  }
  if (g_rootHooks.mark != nullptr) g_rootHooks.mark(bitmap, words);
}
}  // namespace

// With a query, the function only reports whether that object is unreachable and frees nothing; a
// slot index outside the table counts as unreachable.
bool MarkAndSweep(QJObjectBase* query) {
  if (!g_fJSGarbageCollection) return false;
  ++QJObjectBase::ms_currentCounter;
  int capacity = g_slotObjects.m_capacity;
  int words = WordsFor(capacity);
  auto* bitmap =
      static_cast<uint32_t*>(MemoryManager::Alloc(sizeof(uint32_t) * static_cast<size_t>(std::max(words, 1)), MX_TAG, true));
  MarkFromAllRoots(bitmap, words);

  if (query != nullptr) {
    int index = query->m_slotIndex;
    bool unreachable = index < 0 || index >= capacity || !BitSet(bitmap, index);
    MemoryManager::Free(bitmap);
    return unreachable;
  }

  // A range start of 0 begins a new cycle over the whole table: the watermark and the range length
  // are both set to the capacity.
  if (g_GCRangeStart == 0) g_GCWatermark = g_GCRangeNum = capacity;
  int end = std::min(g_GCWatermark, g_GCRangeStart + g_GCRangeNum);
  ProtectDisposeReach(bitmap, words, g_GCRangeStart, std::min(end, capacity), 4);
  for (int i = g_GCRangeStart; i < end && i < capacity; ++i) {
    if (BitSet(bitmap, i)) continue;
    QJObjectBase* obj = g_slotObjects.At(i);
    if (obj != nullptr && !CreatedDuringCollection(obj)) FreeUnreachable(obj);
  }
  // The start wraps to 0 once the watermark is reached. With capacity 1000 and start 0, slots 0 to
  // 999 are swept and the next call starts again at 0.
  g_GCRangeStart = end == g_GCWatermark ? 0 : end;
  MemoryManager::Free(bitmap);
  return false;
}

void IncrementalMarkAndSweep() {
  if (!g_fJSGarbageCollection) return;
  // Each of the 11 passes marks and then sweeps, since every pass leaves g_GCmarking set. Pass 10
  // also copies the map to the debug map and runs a full MarkAndSweep.
  for (int pass = 0; pass < 11; ++pass) {
    int capacity = g_slotObjects.m_capacity;
    if (g_GCmarking) {
      // Starting from slot 0, a new counter is taken, the bitmap is cleared, and only the global
      // object and the roots themselves are marked before their children are.
      if (g_GCsweepStart == 0) {
        ++QJObjectBase::ms_currentCounter;
        PrepareBitmap(&g_incrementalMap, &g_incrementalMapSize, capacity);
        if (g_pGlobal != nullptr) g_pGlobal->MarkThisOnly4GC(g_incrementalMap, g_incrementalMapSize);
        if (g_rootHooks.mark_roots_only != nullptr)
          g_rootHooks.mark_roots_only(g_incrementalMap, g_incrementalMapSize);
      }
      for (int i = g_GCsweepStart; i < capacity; ++i)
        if (QJObjectBase* obj = g_slotObjects.At(i)) obj->MarkOnlyChildren4GC(g_incrementalMap, g_incrementalMapSize);
      g_GCmarking = false;
      g_GCWatermark = capacity;
      g_GCsweepStart = 0;
    }
    for (int i = g_GCRangeStart; i < g_GCWatermark && i < g_incrementalMapSize * 32; ++i) {
      QJObjectBase* obj = g_slotObjects.At(i);
      // Objects with their bit set, objects marked current by MarkObjectAsCurrent, and objects
      // created during this collection are all kept.
      if (obj == nullptr || BitSet(g_incrementalMap, i) || obj->m_markCounter == QJObjectBase::ms_currentCounter ||
          CreatedDuringCollection(obj))
        continue;
      FreeUnreachable(obj);
    }
    g_GCRangeStart = 0;
    g_GCmarking = true;
    if (pass == 10) {
      MemoryManager_SetLength(&g_DBGmap, sizeof(uint32_t) * static_cast<size_t>(std::max(g_incrementalMapSize, 1)),
                              MX_TAG);
      std::memcpy(g_DBGmap, g_incrementalMap, sizeof(uint32_t) * static_cast<size_t>(g_incrementalMapSize));
      g_DBGMapsize = g_incrementalMapSize;
      MarkAndSweep(nullptr);
    }
  }
}

void ResetGC() {
  if (!g_fJSGarbageCollection) return;
  SyncWithGCThread();
  // Shutdown: the thread is stopped and joined here rather than left to the end of the process.
  EndGCThread();
  // Only the generation to collect and the frame are returned to their default values here.
  const GCCounters fresh;
  g_GenToCollect = fresh.genToCollect;
  g_GCframe = fresh.frame;
  for (CGCGeneration& gen : g_GCGens) gen.Reset();
}

void FreeAllObjects() {
  if (!g_fJSGarbageCollection) return;
  SyncWithGCThread();
  // Dispose handling is off while everything is freed, and it is turned back on at the end.
  g_ShouldDispose = false;
  // Passes repeat while each one still empties entries, until the table is empty.
  for (;;) {
    if (g_slotObjects.m_count <= 0) break;
    int before = g_slotObjects.m_count;
    for (int i = 0; i < g_slotObjects.m_capacity; ++i)
      if (QJObjectBase* obj = g_slotObjects.At(i)) QJObjectBase::Free(obj, false);
    // Passes repeat while they empty entries. A pass that empties none (an entry holding an object whose own
    // index names no entry or another one, so that its Free unregisters nothing) stops the loop rather than
    // repeating the same pass for ever.
    if (g_slotObjects.m_count == before) break;
  }
  g_pGlobal = nullptr;
  // The global and scope pointers are cleared because the objects they named were freed.
  g_pScopeHead = nullptr;
  // The well-known prototypes were among the freed objects: a later start builds them afresh.
  JS_ResetStandardObjects();
  g_ShouldDispose = true;
}

void INITIALIZE_GarbageCollector() {
  for (int k = 0; k < GC_NUM_GENERATIONS; ++k) {
    g_GCGens[k].Reset();
    // Reset is called first; the generation's own index is then set afresh.
    g_GCGens[k].m_generation = k;
  }
  g_GCState.counters = GCCounters{};
}

void FINALIZE_GarbageCollector() {
  WaitForGCThread();
  EndGCThread();
  ProcessObjectDisposeList();
  ResetObjectGCList();
  g_pObjectsToGC.Free();
  g_pObjectsToDispose.Free();
  FINALIZE_GCThreadLists();
  for (CGCGeneration& gen : g_GCGens) {
    gen.Reset();
    delete gen.m_pRoots;
    gen.m_pRoots = nullptr;
    MemoryManager::Free(gen.m_pDynamicRoots);
    gen.m_pDynamicRoots = nullptr;
    gen.m_maxDynamicRoots = 0;
    gen.ResetClassStats();
  }
  for (uint32_t* map : {g_pGCMap, g_incrementalMap, g_DBGmap}) MemoryManager::Free(map);
  // All three bitmaps are freed before the struct is reset, so no pointer to freed memory remains.
  g_GCState.bitmaps = GCBitmaps{};
  FINALIZE_SlotTraversalMaps();
  // The collector is returned to its initial state, so a later start can use it again.
  INITIALIZE_GarbageCollector();
}

void GC_RegisterRootHooks(const GCRootHooks& hooks) { g_rootHooks = hooks; }

const GCRootHooks& GC_RootHooks() { return g_rootHooks; }
