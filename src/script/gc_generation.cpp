// A collector generation: its remembered roots, dynamic roots, slot range and statistics.
#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "script/garbage_collector.h"
#include "script/object_base.h"

// The four generations; INITIALIZE_GarbageCollector numbers them 0 to 3, and each keeps its own
// roots, range and statistics.
CGCGeneration g_GCGens[GC_NUM_GENERATIONS];

int g_GCobjectthresh = kGCobjectthresh;
float g_GCefficiencythresh = kGCefficiencythresh;
float g_GCefficiencythreshscale = kGCefficiencythreshscale;
float g_GCefficiencyupscale = kGCefficiencyupscale;
float g_GCtimescalethresh = kGCtimescalethresh;
int g_GCrootagethresh = kGCrootagethresh;
float g_GCgrowththresh = kGCgrowththresh;
float g_GCinitialcollectionefficiency = kGCinitialcollectionefficiency;


// Class-stat names are freed before their array, because each entry owns a copy made by QJStrDup.
CGCGeneration::~CGCGeneration() {
  delete m_pRoots;
  MemoryManager::Free(m_pDynamicRoots);
  ResetClassStats();
  MemoryManager::Free(m_pClassStats);
}

void CGCGeneration::AddRoot(QJObjectBase* obj) {
  if (obj == nullptr) return;
  // The root map is made only on the first add, so IsRoot, RemoveRoot and NumRoots each treat a
  // null map as empty.
  if (m_pRoots == nullptr) m_pRoots = new CGCRootMap();
  m_pRoots->Insert(obj, obj);
}

void CGCGeneration::RemoveRoot(QJObjectBase* obj) {
  if (obj != nullptr && m_pRoots != nullptr) m_pRoots->Delete(obj);
}

bool CGCGeneration::IsRoot(QJObjectBase* obj) const {
  return obj != nullptr && m_pRoots != nullptr && m_pRoots->FindIndex(obj) >= 0;
}

void CGCGeneration::AddDynamicRoot(QJObjectBase* obj, bool force) {
  // Null is ignored, and an unforced add skips objects of any other generation.
  if (obj == nullptr || (!force && obj->m_generation != m_generation)) return;
  if (m_numDynamicRoots == m_maxDynamicRoots) {
    // Capacity doubles from 0 to 1, 2, 4 and so on, so appends stay amortised constant.
    m_maxDynamicRoots = m_maxDynamicRoots == 0 ? 1 : m_maxDynamicRoots * 2;
    MemoryManager_SetLength(&m_pDynamicRoots, sizeof(QJObjectBase*) * static_cast<size_t>(m_maxDynamicRoots),
                            MX_TAG);
  }
  m_pDynamicRoots[m_numDynamicRoots++] = obj;
}

void CGCGeneration::UpdateRange(int index) {
  // The empty range has min 0x7FFFFFFF above max -1, so a first UpdateRange(5) sets both bounds to
  // 5.
  if (index < m_minSlot) m_minSlot = index;
  if (index > m_maxSlot) m_maxSlot = index;
}

void CGCGeneration::ResetRange() {
  m_minSlot = 0x7FFFFFFF;
  m_maxSlot = -1;
}

void CGCGeneration::Reset() {
  if (m_pRoots != nullptr) m_pRoots->Clear();
  ResetDynamicRoots();
  ResetRange();
  m_lastFrame = -1;
  m_baselineObjects = 0;
  m_markedObjects = 0;
  m_freedObjects = 0;
  // Efficiency returns to the current tuning value, which may differ from the constant.
  m_efficiency = g_GCinitialcollectionefficiency;
  m_prevRootAge = 0;
  m_rootAge = 0;
  m_targetGen = 0;
  m_time = 0;
}

void CGCGeneration::AddClassStat(char const* name) {
  for (int i = 0; i < m_numClassStats; ++i) {
    char const* n = m_pClassStats[i].name;
    // Lookup is linear, and two null names count as the same class.
    if ((n == nullptr && name == nullptr) || (n != nullptr && name != nullptr && std::strcmp(n, name) == 0)) {
      ++m_pClassStats[i].count;
      return;
    }
  }
  if (m_numClassStats == m_maxClassStats) {
    m_maxClassStats = m_maxClassStats == 0 ? 1 : m_maxClassStats * 2;
    MemoryManager_SetLength(&m_pClassStats, sizeof(ClassStat) * static_cast<size_t>(m_maxClassStats), MX_TAG);
  }
  // The name is copied, so the caller's string need not outlive the entry.
  m_pClassStats[m_numClassStats++] = ClassStat{QJStrDup(name), 1};
}

void CGCGeneration::ResetClassStats() {
  // Frees the names but keeps the array's capacity.
  for (int i = 0; i < m_numClassStats; ++i) QJStrFree(m_pClassStats[i].name);
  m_numClassStats = 0;
}
