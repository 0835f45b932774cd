#pragma once
// The collector of script objects: mark and sweep over g_slotObjects with four generations, remembered root
// sets kept by a write barrier, and an optional "GC Thread" that releases the properties of dead objects while
// the main thread goes on. Everything is switched by g_fJSGarbageCollection: while it is off every entry point
// returns at once and no thread starts.
#include <cstdint>

#include "core/hash_map.h"
#include "core/rvalue.h"

class QJObjectBase;
class CInstance;
struct VMExec;

using CGCRootMap = CHashMap<QJObjectBase*, QJObjectBase*, 4>;

// Tuning, with their initial values.
constexpr int kGCobjectthresh = 200;
constexpr float kGCefficiencythresh = 4.0f;
constexpr float kGCefficiencythreshscale = 0.5f;
constexpr float kGCefficiencyupscale = 1.1f;
constexpr float kGCtimescalethresh = 2.0f;
constexpr int kGCrootagethresh = 30;
constexpr float kGCgrowththresh = 2.0f;
constexpr float kGCinitialcollectionefficiency = 4096.0f;
static_assert(kGCobjectthresh == 200 && kGCefficiencythresh == 4.0f && kGCefficiencythreshscale == 0.5f &&
              kGCefficiencyupscale == 1.1f && kGCtimescalethresh == 2.0f && kGCrootagethresh == 30 &&
              kGCgrowththresh == 2.0f && kGCinitialcollectionefficiency == 4096.0f);

class CGCGeneration {
 public:
  CGCGeneration() = default;
  ~CGCGeneration();
  CGCGeneration(const CGCGeneration&) = delete;
  CGCGeneration& operator=(const CGCGeneration&) = delete;

  void AddRoot(QJObjectBase* obj);
  void RemoveRoot(QJObjectBase* obj);
  bool IsRoot(QJObjectBase* obj) const;
  // Appends a non-null object when forced or when it belongs to this generation.
  void AddDynamicRoot(QJObjectBase* obj, bool force);
  void ResetDynamicRoots() { m_numDynamicRoots = 0; }
  void UpdateRange(int index);
  void ResetRange();
  // Empties the root map (keeping its bucket count), resets the range and the statistics.
  void Reset();
  void AddClassStat(char const* name);
  void ResetClassStats();
  int NumRoots() const { return m_pRoots == nullptr ? 0 : m_pRoots->Count(); }

  CGCRootMap* m_pRoots = nullptr;  // made on first use
  QJObjectBase** m_pDynamicRoots = nullptr;
  int m_numDynamicRoots = 0;
  int m_maxDynamicRoots = 0;
  int m_generation = 0;
  int m_minSlot = 0x7FFFFFFF;
  int m_maxSlot = -1;
  int m_lastFrame = -1;
  int m_baselineObjects = 0;
  int m_markedObjects = 0;
  int m_freedObjects = 0;
  float m_efficiency = kGCinitialcollectionefficiency;
  int m_prevRootAge = 0;
  int m_rootAge = 0;
  int m_targetGen = 0;
  int64_t m_time = 0;
  struct ClassStat {
    char* name;
    int count;
  };
  ClassStat* m_pClassStats = nullptr;
  int m_numClassStats = 0;
  int m_maxClassStats = 0;
};

constexpr int GC_NUM_GENERATIONS = 4;
static_assert(GC_NUM_GENERATIONS == 4, "generations 0 (youngest) to 3");
extern CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

// Tuning.
extern int g_GCobjectthresh;
extern float g_GCefficiencythresh;
extern float g_GCefficiencythreshscale;
extern float g_GCefficiencyupscale;
extern float g_GCtimescalethresh;
extern int g_GCrootagethresh;
extern float g_GCgrowththresh;
extern float g_GCinitialcollectionefficiency;

// The collector's state, in one place: the default member initialisers are the state a fresh process has.
// The counters go back to them at every set-up of the collector; the bitmaps are freed at its tear-down.
struct GCCounters {
  int genToCollect = 0;
  int frame = 0;
  int maxGen = 4;
  bool firstTime = true;
  int objectsTouched = 0;
  // Full and incremental collectors.
  int rangeStart = 0;
  int rangeNum = 256;
  int watermark = 0;
  bool marking = true;
  int sweepStart = 0;
};
struct GCBitmaps {
  uint32_t* gcMap = nullptr;
  int gcMapSize = 0;  // words
  uint32_t* dbgMap = nullptr;
  int dbgMapSize = 0;
  uint32_t* incrementalMap = nullptr;
  int incrementalMapSize = 0;
};
struct GCState {
  GCCounters counters;
  GCBitmaps bitmaps;
};
extern GCState g_GCState;

// The names the collector's code uses for the fields of g_GCState.
extern int& g_GenToCollect;
extern int& g_GCframe;
extern uint32_t*& g_pGCMap;
extern int& g_GCMapSize;  // words
extern int& g_MaxGen;
extern bool& g_FirstTime;
extern int& g_objectstouched;
extern int& g_GCRangeStart;
extern int& g_GCRangeNum;
extern int& g_GCWatermark;
extern bool& g_GCmarking;
extern int& g_GCsweepStart;
extern uint32_t*& g_DBGmap;
extern int& g_DBGMapsize;

// Entry points.
void DoGenerationalGC();
void MarkAndSweepGen(int gen, int frame, bool withRoots);
bool MarkAndSweep(QJObjectBase* query);
void IncrementalMarkAndSweep();
void ResetGC();
void FreeAllObjects();
void DeterminePotentialRoot(QJObjectBase* holder, QJObjectBase* value);
void RemoveGCRoot(QJObjectBase* obj);
void MarkObjectAsCurrent(void* obj);

// Marks everything an object refers to (with the generation limit of marking), not the object itself.
void MarkReach4GC(QJObjectBase* obj, uint32_t* bitmap, int size);

// Values that refer to objects (kinds object and accessor with a non-null pointer).
QJObjectBase* RVALUE_GC_Object(RValue const& value);
void RVALUE_GC(RValue* value, uint32_t* bitmap, int size);
void RVALUE_GC_THISONLY(RValue* value, uint32_t* bitmap, int size);
void RVALUE_GC_ADDROOT(RValue* value, CGCGeneration* gen);
void RVALUE_GEN_GC(RValue* value, uint32_t** bitmaps, int size);

// Slot traversal maps (debugging aid).
extern int* g_slottraversalmap[2];
extern int g_slottraversalnum[2];
extern int g_slottraversalcapacity[2];
extern int g_currslottraversalmap;
void AddToSlotTraversalMap(int slot);
void ResetSlotTraversalMap();
void SetCurrSlotTraversalMap(int i);
int GetFirstSlotTraversalDivergence(int a, int b);
void FINALIZE_SlotTraversalMaps();

// Module set-up: generation numbers 0..3, statistics, counters and tuning back to their initial values.
void INITIALIZE_GarbageCollector();
// Stops the collector thread and frees the collector's bitmaps, lists and root maps.
void FINALIZE_GarbageCollector();

static_assert(sizeof(CGCRootMap::Element) == 24, "root-map entry: value, key, hash");
