#pragma once
// Time lines and the time-line table. A time line lists moments in increasing step order, each with an entry
// word: 0 (nothing to perform), an odd word (a script: index x 2 + 1) or an owned event record's address.
// Instances reach moments by comparing their position with the steps, never by remembered indices.
//
// The table only appends: the TMLN chunk's slots first, then the time lines scripts add ("__newtimeline%d").
// A deleted time line leaves an empty slot; the following time lines keep their indices. Names read from the
// file point into the file image and are never released; names of added time lines are owned copies.
#include <cstdint>

class CEvent;

// A moment's entry decoded: a script (index >= 0) or an event record; neither when the moment has none.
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

  // Appends a moment as it stands (the file's order); `entry` is a script index x 2 + 1, an event record's
  // address (owned), or 0. False, the moments unchanged and the entry not taken, when the memory manager
  // refuses their growth.
  bool AddMoment(int step, uintptr_t entry);
  int GetCount() const { return m_count; }
  // The moment's step (0 outside the moments).
  int GetStep(int moment) const;
  // The moment's entry word (0 outside the moments).
  uintptr_t GetEntry(int moment) const;
  // The moment's entry decoded (the one reading of the entry word).
  CTimeLineHandler GetEvent(int moment) const;
  // The moment whose step is exactly `step`, or -1.
  int Find(int step) const;
  // The first moment whose step is at least t (the moment count when none; 0 without moments).
  int FindLarger(double t) const;
  // The last moment whose step is at most t (-1 when none).
  int FindSmaller(double t) const;

  // With no moment at `step`, inserts one after the moments of smaller steps running the script; an existing
  // moment is left as it is, as is everything when the growth is refused.
  void AddMomentScript(int step, int script);
  // The moment at `step` runs the script instead of what it held (its event is released).
  void MakeMomentScript(int step, int script);
  // Removes the moment at exactly `step` (releasing its event); nothing when there is none.
  void DeleteMoment(int step);
  // Releases every event and removes every moment.
  void Clear();
  // Prepares each moment's event in order with the error context of a moment (event type 100000, number the
  // step); false at the first failure.
  bool Compile();
  // Reads a time-line record at image offset `at` of an image of `imageSize` bytes: the moments' steps and
  // event records (an event offset of 0 leaves the entry 0). Damage is the load error "TMLN" and false.
  bool LoadFromChunk(const uint8_t* image, int64_t imageSize, int64_t at);

  // The name: owned when m_ownsName, else a text in the file image.
  const char* m_pName = nullptr;
  bool m_ownsName = true;

 private:
  struct Moment {
    int32_t step;
    uintptr_t entry;
  };
  bool Insert(int index, int step, uintptr_t entry);
  Moment* m_pMoments = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Marks a moment's code as running for its lifetime. A moment may clear, delete or replace the moment that is
// running (its own time line's): event records released meanwhile are destroyed when the outermost scope ends,
// not under the running code.
class TimeLineMomentScope {
 public:
  TimeLineMomentScope();
  ~TimeLineMomentScope();
  TimeLineMomentScope(const TimeLineMomentScope&) = delete;
  TimeLineMomentScope& operator=(const TimeLineMomentScope&) = delete;
};

// The number of time-line slots; whether a slot holds a time line.
int TimeLine_Number();
bool TimeLine_Exists(int index);
// The time line of an index, or null.
CTimeLine* TimeLine_Data(int index);
// Enters a time line under an index (the table owns it; one already there is destroyed). False, the line
// destroyed, when the index is negative or the grown table is refused.
bool TimeLine_Insert(int index, CTimeLine* line);
// Destroys every time line (releasing owned names) and empties the table.
void TimeLine_FreeAll();
// Index of the first time line whose name equals the text exactly, or -1.
int TimeLine_Find(char const* name);
// The time line's name, "<undefined>" for an empty or out-of-range index.
const char* TimeLine_Name(int index);
// Appends a new empty time line named "__newtimeline<index>"; returns its index (-1 when refused).
int TimeLine_Add();
// Destroys the time line and empties its slot; false when it does not exist.
bool TimeLine_Delete(int index);
// The number of table slots holding a time line.
int CountTimelines();
