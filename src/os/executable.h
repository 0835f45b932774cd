#pragma once
// The running program's own file.

// The executable's full path, fetched once; the empty text when it cannot be found.
char const* GetExeName();
