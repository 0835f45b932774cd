#pragma once
// The time-line table: per index a time line (a name and its moments in increasing step order, each with a
// handler). The chunk reader that fills it is not built yet; the table starts and stays empty unless a time
// line is entered with TimeLine_Insert.
#include <cstdint>

class CEvent;

// A moment's handler: a script (index >= 0) or an event record; neither when the moment has none.
struct CTimeLineHandler {
  int script = -1;
  CEvent* event = nullptr;
};

class CTimeLine {
 public:
  CTimeLine() = default;
  ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  // Appends a moment; `handler` is a script index x 2 + 1, or an event record's address (owned), or 0.
  void AddMoment(int step, uintptr_t handler);
  int GetCount() const { return m_count; }
  // The moment's step (0 outside the moments).
  int GetStep(int moment) const;
  CTimeLineHandler GetEvent(int moment) const;

  char* m_pName = nullptr;

 private:
  struct Moment {
    int32_t step;
    uintptr_t handler;
  };
  Moment* m_pMoments = nullptr;
  int m_count = 0;
};

// The number of time-line slots; whether a slot holds a time line.
int TimeLine_Number();
bool TimeLine_Exists(int index);
// The time line of an index, or null.
CTimeLine* TimeLine_Data(int index);
// Enters a time line under an index (the table owns it; one already there is destroyed).
void TimeLine_Insert(int index, CTimeLine* line);
// Destroys every time line.
void TimeLine_FreeAll();
// Index of the time line with this exact name, or a negative value.
int TimeLine_Find(char const* name);
// The time line's name (not owned), "<undefined>" for an empty or out-of-range index.
const char* TimeLine_Name(int index);
// The number of table slots holding a time line.
int CountTimelines();
