#pragma once
// The resource tables a constant can name, and the resource count dump of debug_event("ResourceCounts").
// The tables live in the folders above this one, so the runner registers both lists at start-up
// (runner/hooks/resource_families.cpp); until then a name finds no resource and the dump has only its heading.

// The index of the resource of this name in one table, or -1.
using ResourceFinder = int (*)(char const* name);
// One line of the dump: its label and the live count.
struct ResourceCountLine {
  char const* label;
  int (*count)();
};

// The finders in the order names are searched (the first table that has the name answers); the list is kept,
// not copied. An empty list (or null) clears it.
void SetResourceFinders(ResourceFinder const* finders, int count);
// The dump's lines in order; kept, not copied.
void SetResourceCountLines(ResourceCountLine const* lines, int count);

// The index of the first registered table's resource of this name; -1 when no table has one.
int FindResourceByName(char const* name);

// Writes "Resource Counts" and one line per kind of live resource to the debug console.
void DumpResourceCounts();
