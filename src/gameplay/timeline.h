#pragma once
// Time lines by index.

// The time line's name (not owned), "<undefined>" for an empty or out-of-range index.
const char* TimeLine_Name(int index);
