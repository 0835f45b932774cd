#pragma once
// The path table. The chunk reader that fills it is not built yet; paths are entered with Path_Insert. A
// path here is a polyline through its points (each with a speed factor in percent, 100 = normal), walked by
// length.
#include <cstdint>

class CPath {
 public:
  CPath() = default;
  ~CPath();
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  // Appends a point with its speed factor.
  void AddPoint(float x, float y, float speed);
  float GetPathLength() const { return m_length; }
  // The point and speed factor at position p (0..1 of the length; outside clamped).
  void GetPosition(float p, float* x, float* y, float* speed) const;
  float XPosition(float p) const;
  // A line strip in the draw colour through lrintf(length / 4) points at equal steps of the position; unless
  // absolute, moved so that the first point lies at (x, y).
  void Draw(float x, float y, bool absolute) const;
  float YPosition(float p) const;

  char* m_pName = nullptr;

 private:
  struct Point {
    float x, y, speed, distance;  // distance along the path from the first point
  };
  Point* m_pPoints = nullptr;
  int m_count = 0;
  float m_length = 0.0f;
};

// The number of path slots; whether a slot holds a path; its name (not owned), "<undefined>" for an empty or
// out-of-range index.
int Path_Number();
bool Path_Exists(int index);
const char* Path_Name(int index);
// The path of an index, or null.
CPath* Path_Data(int index);
// Enters a path under an index (the table owns it; one already there is destroyed).
void Path_Insert(int index, CPath* path);
void Path_FreeAll();
// Index of the path with this exact name, or a negative value.
int Path_Find(char const* name);
// The number of table slots holding a path.
int CountPaths();
