/*
 * Keeps the finder and dump-line arrays the runner registers and walks them in order. A name
 * lookup asks each finder until one returns a non-negative index; the dump prints each label with
 * its live count.
 */
#include "code/resource_counts.h"

#include "core/console.h"

namespace {
ResourceFinder const* s_finders = nullptr;
int s_finderCount = 0;
ResourceCountLine const* s_lines = nullptr;
int s_lineCount = 0;
}  // namespace

void SetResourceFinders(ResourceFinder const* finders, int count) {
  // A null list or a count of zero or less leaves the pointer null and the count 0, so the loops
  // below run zero times.
  s_finders = count > 0 ? finders : nullptr;
  s_finderCount = finders != nullptr && count > 0 ? count : 0;
}

void SetResourceCountLines(ResourceCountLine const* lines, int count) {
  s_lines = count > 0 ? lines : nullptr;
  s_lineCount = lines != nullptr && count > 0 ? count : 0;
}

int FindResourceByName(char const* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < s_finderCount; ++i) {
    const int index = s_finders[i](name);
    if (index >= 0) return index;
  }
  return -1;
}

void DumpResourceCounts() {
  dbg_csol->Output("Resource Counts\n");
  for (int i = 0; i < s_lineCount; ++i) dbg_csol->Output("%s: %d\n", s_lines[i].label, s_lines[i].count());
}
