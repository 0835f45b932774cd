#pragma once
// Paths and the path table. A path is a list of control points (each with a speed factor in percent, 100 =
// normal), a kind (1 smooth, anything else straight), a closed flag and a smoothing precision; from these it
// derives a polyline of internal points with their distance from the start, its length and its time.
// Everything that samples a path asks for a position 0..1 of its length.
//
// The table only appends: the PATH chunk's slots first, then the paths scripts add or duplicate ("__newpath%d"
// with the new index). A deleted path leaves an empty slot that is never reused.
#include <cstdint>

// A control point; the speed is a factor in percent.
struct CPathPoint {
  float x, y, speed;
};

// An internal point: a control point of the polyline with its distance along the polyline from point 0.
struct CPathInternalPoint {
  float x, y, speed, distance;
};

// The point GetPoint hands out for an index out of range.
extern const CPathPoint g_wayPoint;

class CPath {
 public:
  CPath() = default;
  ~CPath();
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  // Releases both point lists; length and time become 0 (kind, closed and precision stay).
  void Clear();
  // Clears the path and deletes it.
  void Free();
  // Reads a path record at image offset `at` (kind, closed, precision, point count, the points), then
  // computes the polyline. The caller has checked that the record lies inside the image.
  void LoadFromChunk(const uint8_t* image, int64_t at);

  // Control point i, or g_wayPoint when i is out of range.
  const CPathPoint& GetPoint(int i) const;
  // 0 and 1 are kept, every other value becomes 0.
  void SetKind(int kind);
  void SetClosed(bool closed);
  // Clamped to 0..8.
  void SetPrecision(int precision);

  // Appends a point; returns its index (-1, the path unchanged, when the memory manager refuses the growth).
  // Only the end of the polyline that the point changes is computed again, so a path built point by point
  // costs time in proportion to its points. Every growth of the points keeps the path as it was when refused.
  int AddPoint(float x, float y, float speed);
  // Appends `count` points at once, computing the polyline once (long generated routes).
  void AppendPoints(const CPathPoint* points, int count);
  // Ignored unless 0 <= n <= count; the new point becomes point n.
  void InsertPoint(int n, float x, float y, float speed);
  // Ignored unless 0 <= n < count.
  void ChangePoint(int n, float x, float y, float speed);
  void DeletePoint(int n);

  // The point and speed factor at position t (0..1 of the length; clamped, NaN counts as 0); (0, 0, 100)
  // for a path without internal points.
  void GetPosition(float t, float* x, float* y, float* speed) const;
  float XPosition(float t) const;
  float YPosition(float t) const;
  float Speed(float t) const;
  // The centre of the control points' bounding box ((0, 0) without points).
  void Center(float* cx, float* cy) const;

  // The transformations about the centre (Shift moves); speeds are untouched.
  void Reverse();
  void Mirror();
  void Flip();
  void Shift(float dx, float dy);
  // Degrees; a positive angle turns the path counter-clockwise on the screen.
  void Rotate(float angle);
  void Scale(float xscale, float yscale);
  // Appends copies of the other path's control points (itself: the list doubles); null changes nothing.
  void Append(const CPath* other);
  // Copies kind, closed, precision and the control points (not the name); false, the path unchanged, for
  // null, itself or a refused block.
  bool Assign(const CPath* other);

  // A line strip in the draw colour of round(length / 4) points (one more when closed) at equal steps of the
  // position from 0, never reaching 1; unless absolute, moved so that the path's start lies at (x, y).
  void Draw(float x, float y, bool absolute) const;

  float GetPathLength() const { return m_length; }
  float GetPathTime() const { return m_time; }
  int GetCount() const { return m_count; }
  int GetKind() const { return m_kind; }
  bool GetClosed() const { return m_closed; }
  int GetPrecision() const { return m_precision; }
  int GetInternalCount() const { return m_intcount; }
  const CPathInternalPoint* GetInternalPoints() const { return m_pIntPoints; }

  // The path's name (an owned copy), null for none.
  char* m_pName = nullptr;

 private:
  void ComputeInternal();
  // Computes the polyline again from internal point `keep` on (the points before it stand): from control
  // point `from` (straight) or piece `from` (smooth), then the length and time from there on.
  void Extend(int keep, int from);
  void ComputeLinear(int from);
  void ComputeCurved(int fromPiece, bool fromStart);
  void HandlePiece(int64_t depth, CPathPoint p1, CPathPoint p2, CPathPoint p3);
  void AddInternalPoint(float x, float y, float speed);
  void ComputeLength(int from);
  // Room for `count` control points; false, with the points and capacity unchanged, when refused.
  bool ReserveControl(int64_t count);

  int m_capacity = 0;
  CPathPoint* m_pPoints = nullptr;
  int m_intcapacity = 0;
  CPathInternalPoint* m_pIntPoints = nullptr;
  int m_count = 0;
  int m_kind = 0;
  bool m_closed = true;
  int m_precision = 4;
  int m_intcount = 0;
  float m_length = 0.0f;
  float m_time = 0.0f;
  // The internal points an appended control point leaves as they are (0: compute the whole polyline), and
  // the length and time up to the last of them.
  int m_keep = 0;
  float m_keepLength = 0.0f;
  float m_keepTime = 0.0f;
};

// The number of path slots; whether a slot holds a path; its name, "<undefined>" for an empty or
// out-of-range index (and for a path without a name).
int Path_Number();
bool Path_Exists(int index);
const char* Path_Name(int index);
// The path of an index, or null.
CPath* Path_Data(int index);
// Enters a path under an index (the table owns it; one already there is destroyed). The loader and tests.
// False, the path destroyed, when the index is negative or the grown table is refused.
bool Path_Insert(int index, CPath* path);
// Destroys every path and empties the table.
void Path_FreeAll();
// Index of the first path whose name equals the text exactly, or -1.
int Path_Find(char const* name);
// Appends a new empty path named "__newpath<index>"; returns its index (-1 when the table's growth is
// refused).
int Path_Add();
// Appends a copy of path `index` named "__newpath<new index>"; -1 when the path does not exist or memory is
// refused.
int Path_Duplicate(int index);
// Makes the target a copy of the source: false when the source does not exist, the target is out of range
// or equals the source ("ERROR: Can not assign a path to itself!"), or the points are refused. An empty
// target slot first gets a new path named "__newpath<target>".
bool Path_Assign(int target, int source);
// Frees the path and empties its slot; false when it does not exist.
bool Path_Delete(int index);
// The number of table slots holding a path.
int CountPaths();
