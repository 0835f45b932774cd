#include "gameplay/timeline.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/event.h"

namespace {

CTimeLine** g_pTimeLines = nullptr;
int g_nTimeLines = 0;

}  // namespace

CTimeLine::~CTimeLine() {
  for (int i = 0; i < m_count; ++i)
    if (m_pMoments[i].handler != 0 && (m_pMoments[i].handler & 1u) == 0)
      delete reinterpret_cast<CEvent*>(m_pMoments[i].handler);
  MemoryManager::Free(m_pMoments);
  QJStrFree(m_pName);
}

void CTimeLine::AddMoment(int step, uintptr_t handler) {
  m_pMoments = static_cast<Moment*>(
      MemoryManager::ReAlloc(m_pMoments, sizeof(Moment) * static_cast<size_t>(m_count + 1), MX_TAG, false));
  m_pMoments[m_count++] = Moment{step, handler};
}

int CTimeLine::GetStep(int moment) const {
  return moment >= 0 && moment < m_count ? m_pMoments[moment].step : 0;
}

CTimeLineHandler CTimeLine::GetEvent(int moment) const {
  CTimeLineHandler h;
  if (moment < 0 || moment >= m_count || m_pMoments[moment].handler == 0) return h;
  const uintptr_t v = m_pMoments[moment].handler;
  if ((v & 1u) != 0)
    h.script = static_cast<int>(v >> 1);
  else
    h.event = reinterpret_cast<CEvent*>(v);
  return h;
}

int TimeLine_Number() { return g_nTimeLines; }

bool TimeLine_Exists(int index) { return TimeLine_Data(index) != nullptr; }

CTimeLine* TimeLine_Data(int index) {
  return index >= 0 && index < g_nTimeLines ? g_pTimeLines[index] : nullptr;
}

void TimeLine_Insert(int index, CTimeLine* line) {
  if (index < 0) return;
  if (index >= g_nTimeLines) {
    g_pTimeLines = static_cast<CTimeLine**>(
        MemoryManager::ReAlloc(g_pTimeLines, sizeof(CTimeLine*) * static_cast<size_t>(index + 1), MX_TAG, true));
    for (int i = g_nTimeLines; i <= index; ++i) g_pTimeLines[i] = nullptr;
    g_nTimeLines = index + 1;
  }
  delete g_pTimeLines[index];
  g_pTimeLines[index] = line;
}

void TimeLine_FreeAll() {
  for (int i = 0; i < g_nTimeLines; ++i) delete g_pTimeLines[i];
  MemoryManager::Free(g_pTimeLines);
  g_pTimeLines = nullptr;
  g_nTimeLines = 0;
}

int TimeLine_Find(char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < g_nTimeLines; ++i)
    if (g_pTimeLines[i] != nullptr && g_pTimeLines[i]->m_pName != nullptr &&
        std::strcmp(g_pTimeLines[i]->m_pName, name) == 0)
      return i;
  return -1;
}

const char* TimeLine_Name(int index) {
  CTimeLine* line = TimeLine_Data(index);
  return line != nullptr && line->m_pName != nullptr ? line->m_pName : "<undefined>";
}

int CountTimelines() {
  int count = 0;
  for (int i = 0; i < g_nTimeLines; ++i) count += g_pTimeLines[i] != nullptr ? 1 : 0;
  return count;
}
