/*
 * Keeps the time line table and each time line's moments. A time line's moments are a growable
 * array of (step, entry) pairs. An entry is 0 for an empty moment, a script index tagged with the
 * low bit, or an owned CEvent pointer. Scripts insert moments in step order, while the loader
 * appends them as the chunk lists them. An event released while a TimeLineMomentScope is live is
 * deleted only when the outermost scope ends, so it is not freed under code it is running. The
 * table only grows; a deleted time line leaves an empty slot.
 */
#include "gameplay/timeline.h"

#include <cstdio>
#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/event/event.h"
#include "runner/event/event_context.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

namespace {

// Owned time lines by index; a slot is null when deleted or never filled.
CTimeLine** g_pTimeLines = nullptr;
int g_nTimeLines = 0;

// The tag passed to LoadError for every failure this file reports.
constexpr const char* kChunk = "TMLN";

// Moments running now, and the event records released while one runs.
int g_momentDepth = 0;
// Records waiting for the outermost moment scope to end; the list grows by one per deferred
// record.
CEvent** g_pDeferred = nullptr;
int g_nDeferred = 0;

// Empty and script entries own nothing, so only a pointer entry (low bit 0) is deleted or
// deferred.
void ReleaseEntry(uintptr_t entry) {
  if (entry == 0 || (entry & 1u) != 0) return;
  auto* event = reinterpret_cast<CEvent*>(entry);
  if (g_momentDepth == 0) {
    delete event;
    return;
  }
  void* grown = MemoryManager::ReAlloc(g_pDeferred, sizeof(CEvent*) * static_cast<size_t>(g_nDeferred + 1),
                                       MX_TAG, false);
  // A refused list (reported by the manager) keeps the record alive rather than free it under running code.
  if (grown == nullptr) return;
  g_pDeferred = static_cast<CEvent**>(grown);
  g_pDeferred[g_nDeferred++] = event;
}

// The script index shifted left with the low bit set, which is how entries are told apart from
// event pointers: script 5 gives 11, and GetEvent recovers 5 with v >> 1.
uintptr_t ScriptEntry(int script) { return (static_cast<uintptr_t>(static_cast<uint32_t>(script)) << 1) | 1u; }

}  // namespace

// The name is freed only when this time line holds its own copy; TimeLine_Add sets that flag.
CTimeLine::~CTimeLine() {
  Clear();
  if (m_ownsName) QJStrFree(m_pName);
}

// index must lie in 0..m_count. Capacity doubles from 4 (4, 8, 16, ...). With 3 moments, inserting
// at 1 moves moments 1 and 2 up one slot. A false return means nothing was added.
bool CTimeLine::Insert(int index, int step, uintptr_t entry) {
  if (m_count >= m_capacity) {
    // Computed in 64 bits so doubling a large capacity cannot overflow before the size check.
    const int64_t capacity = m_capacity == 0 ? 4 : int64_t{m_capacity} * 2;
    // A refused block (reported by the manager) keeps the old moments and capacity; the moment is not added.
    void* grown = static_cast<uint64_t>(capacity) * sizeof(Moment) <= kMemoryManagerLargestBlock
                      ? MemoryManager::ReAlloc(m_pMoments, sizeof(Moment) * static_cast<size_t>(capacity),
                                               MX_TAG, false)
                      : nullptr;
    if (grown == nullptr) return false;
    m_pMoments = static_cast<Moment*>(grown);
    m_capacity = static_cast<int>(capacity);
  }
  std::memmove(m_pMoments + index + 1, m_pMoments + index, sizeof(Moment) * static_cast<size_t>(m_count - index));
  m_pMoments[index] = Moment{step, entry};
  ++m_count;
  return true;
}

// Appends without sorting; moments keep the order the caller adds them in.
bool CTimeLine::AddMoment(int step, uintptr_t entry) { return Insert(m_count, step, entry); }

// An out-of-range moment gives 0, the same as a real step 0.
int CTimeLine::GetStep(int moment) const { return moment >= 0 && moment < m_count ? m_pMoments[moment].step : 0; }

uintptr_t CTimeLine::GetEntry(int moment) const {
  return moment >= 0 && moment < m_count ? m_pMoments[moment].entry : 0;
}

// An empty moment returns the handler as default-constructed; otherwise the tag bit decides
// whether script or event is filled.
CTimeLineHandler CTimeLine::GetEvent(int moment) const {
  CTimeLineHandler h;
  const uintptr_t v = GetEntry(moment);
  if (v == 0) return h;
  if ((v & 1u) != 0)
    h.script = static_cast<int>(v >> 1);
  else
    h.event = reinterpret_cast<CEvent*>(v);
  return h;
}

// First moment with exactly this step, by linear scan.
int CTimeLine::Find(int step) const {
  for (int i = 0; i < m_count; ++i)
    if (m_pMoments[i].step == step) return i;
  return -1;
}

// First moment whose step is not below t, or m_count when there is none; meaningful only when
// steps ascend. With steps 0, 10, 20: t 10 gives 1, t 10.5 gives 2, t 25 gives 3.
int CTimeLine::FindLarger(double t) const {
  int i = 0;
  while (i < m_count && static_cast<double>(m_pMoments[i].step) < t) ++i;
  return i;
}

// Last moment whose step is not above t, or -1; with steps 0, 10, 20, t 10.5 gives 1 and t -1
// gives -1.
int CTimeLine::FindSmaller(double t) const {
  int i = m_count - 1;
  while (i >= 0 && static_cast<double>(m_pMoments[i].step) > t) --i;
  return i;
}

// An existing step is left as it is (MakeMomentScript replaces one). Otherwise the moment goes
// before the first larger step, keeping ascending order. A refused growth drops it silently.
void CTimeLine::AddMomentScript(int step, int script) {
  if (Find(step) >= 0) return;
  int at = 0;
  while (at < m_count && m_pMoments[at].step < step) ++at;
  Insert(at, step, ScriptEntry(script));
}

// Acts only on an existing step. Its old event is released before the script entry replaces it,
// and that release is deferred while a moment runs.
void CTimeLine::MakeMomentScript(int step, int script) {
  const int i = Find(step);
  if (i < 0) return;
  ReleaseEntry(m_pMoments[i].entry);
  m_pMoments[i].entry = ScriptEntry(script);
}

// Later moments move down one slot; the capacity stays.
void CTimeLine::DeleteMoment(int step) {
  const int i = Find(step);
  if (i < 0) return;
  ReleaseEntry(m_pMoments[i].entry);
  std::memmove(m_pMoments + i, m_pMoments + i + 1, sizeof(Moment) * static_cast<size_t>(m_count - i - 1));
  --m_count;
}

// Releases every entry, then the block; the name is kept, so the destructor frees it afterwards.
void CTimeLine::Clear() {
  for (int i = 0; i < m_count; ++i) ReleaseEntry(m_pMoments[i].entry);
  MemoryManager::Free(m_pMoments);
  m_pMoments = nullptr;
  m_count = m_capacity = 0;
}

// Each moment's step is set in Current_Event_Type/Number before its event compiles, so that
// compile runs with them naming this moment. Empty and script moments are skipped, and the first
// failure stops the loop. The globals are left at the last moment tried.
bool CTimeLine::Compile() {
  for (int i = 0; i < m_count; ++i) {
    Current_Event_Type = EVENT_TYPE_TIMELINE;
    Current_Event_Number = m_pMoments[i].step;
    const CTimeLineHandler h = GetEvent(i);
    if (h.event != nullptr && !h.event->Compile()) return false;
  }
  return true;
}

// Reads a count at at+4 (the first 4 bytes are not read here), then count pairs of 8 bytes. Each
// pair is a signed step and the image offset of its event record, 0 for an empty moment. Moments
// loaded before a failure stay.
bool CTimeLine::LoadFromChunk(const uint8_t* image, int64_t imageSize, int64_t at) {
  Clear();
  if (at < 0 || at + 8 > imageSize) return LoadError(kChunk, at);
  const uint32_t count = ImageRead<uint32_t>(image, at + 4);
  // Ensures every pair fits: a 100-byte image with at 20 allows (100-20-8)/8 = 9 moments.
  if (count > static_cast<uint64_t>((imageSize - at - 8) / 8)) return LoadError(kChunk, at + 4);
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t moment = at + 8 + 8 * int64_t{i};
    const int32_t step = ImageRead<int32_t>(image, moment);
    const uint32_t record = ImageRead<uint32_t>(image, moment + 4);
    if (record == 0) {
      if (!AddMoment(step, 0)) return LoadError(kChunk, moment);
      continue;
    }
    // Only the record's first 4 bytes are checked here. CEvent::LoadFromChunk checks the rest, and
    // its failure is returned without a LoadError from this file.
    if (record + int64_t{4} > imageSize) return LoadError(kChunk, moment + 4);
    auto* event = new CEvent();
    if (!event->LoadFromChunk(image, imageSize, record, kChunk)) {
      delete event;
      return false;
    }
    // A failed append deletes the event, since the time line does not own it yet.
    if (!AddMoment(step, reinterpret_cast<uintptr_t>(event))) {
      delete event;
      return LoadError(kChunk, moment);
    }
  }
  return true;
}

// Each running moment holds one scope; nested moments raise the depth further.
TimeLineMomentScope::TimeLineMomentScope() { ++g_momentDepth; }

TimeLineMomentScope::~TimeLineMomentScope() {
  // Deferred records are freed only when the outermost scope ends, since an outer moment may still
  // be running one of them.
  if (--g_momentDepth > 0) return;
  for (int i = 0; i < g_nDeferred; ++i) delete g_pDeferred[i];
  MemoryManager::Free(g_pDeferred);
  g_pDeferred = nullptr;
  g_nDeferred = 0;
}

int TimeLine_Number() { return g_nTimeLines; }

bool TimeLine_Exists(int index) { return TimeLine_Data(index) != nullptr; }

CTimeLine* TimeLine_Data(int index) { return index >= 0 && index < g_nTimeLines ? g_pTimeLines[index] : nullptr; }

// The table owns the line from this call on: on refusal it is deleted, and one already at the
// index is destroyed and replaced. New slots in between start null.
bool TimeLine_Insert(int index, CTimeLine* line) {
  if (index < 0) return false;
  if (index >= g_nTimeLines) {
    // A refused table (reported by the manager) keeps the old one; the time line is not kept.
    void* grown = MemoryManager::ReAlloc(g_pTimeLines, sizeof(CTimeLine*) * static_cast<size_t>(index + 1),
                                         MX_TAG, true);
    if (grown == nullptr) {
      delete line;
      return false;
    }
    g_pTimeLines = static_cast<CTimeLine**>(grown);
    for (int i = g_nTimeLines; i <= index; ++i) g_pTimeLines[i] = nullptr;
    g_nTimeLines = index + 1;
  }
  delete g_pTimeLines[index];
  g_pTimeLines[index] = line;
  return true;
}

void TimeLine_FreeAll() {
  for (int i = 0; i < g_nTimeLines; ++i) delete g_pTimeLines[i];
  MemoryManager::Free(g_pTimeLines);
  g_pTimeLines = nullptr;
  g_nTimeLines = 0;
}

// A null name, empty slots and nameless lines never match; the first exact match wins.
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

// The index is the current slot count, so a new time line always goes after every slot and deleted
// slots are never reused.
int TimeLine_Add() {
  const int index = g_nTimeLines;
  char name[40];
  snprintf(name, sizeof name, "__newtimeline%d", index);
  auto* line = new CTimeLine();
  line->m_pName = QJStrDup(name);
  line->m_ownsName = true;
  return TimeLine_Insert(index, line) ? index : -1;
}

// The slot stays as null and the slot count is unchanged.
bool TimeLine_Delete(int index) {
  CTimeLine* line = TimeLine_Data(index);
  if (line == nullptr) return false;
  delete line;
  g_pTimeLines[index] = nullptr;
  return true;
}

// Counts filled slots, which differ from TimeLine_Number once any are deleted.
int CountTimelines() {
  int count = 0;
  for (int i = 0; i < g_nTimeLines; ++i) count += g_pTimeLines[i] != nullptr ? 1 : 0;
  return count;
}
