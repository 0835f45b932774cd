#include "runner/hooks/resource_families.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "code/js_startup.h"
#include "code/resource_counts.h"
#include "runner/module_table.h"

namespace {

// The kinds a constant can name, in the order a name is searched (the first table that has it answers).
constexpr char const* kFinderOrder[] = {"sprite", "sound", "object", "audio",  "background", "path",
                                        "font",   "timeline", "script", "room", "shader"};

// The lines of debug_event("ResourceCounts"), in their printed order.
constexpr char const* kCountOrder[] = {
    "ds list",  "ds map",  "ds queue", "ds grid", "ds priority",   "ds stack",        "mp grid",
    "instance", "sprite",  "surface",  "path",    "buffer",        "font",            "room",
    "timeline", "audio emitter", "particle system", "particle type", "particle emitter",
};

// The kinds of every record in table order, those the order names first (in its order), then the others.
template <size_t N>
std::vector<ResourceKind const*> Ordered(char const* const (&order)[N]) {
  std::vector<ResourceKind const*> kinds;
  std::vector<ResourceKind const*> rest;
  for (char const* name : order)
    for (ModuleRecord const* record : ModuleTable())
      for (ResourceKind const& kind : record->kinds)
        if (std::strcmp(kind.name, name) == 0) kinds.push_back(&kind);
  for (ModuleRecord const* record : ModuleTable())
    for (ResourceKind const& kind : record->kinds) {
      bool named = false;
      for (char const* name : order) named = named || std::strcmp(kind.name, name) == 0;
      if (!named) kinds.push_back(&kind);
    }
  return kinds;
}

std::vector<ResourceFinder> s_finders;
std::vector<ResourceCountLine> s_countLines;
std::vector<JSResourceFamily> s_appendedFamilies;

}  // namespace

void INITIALIZE_ResourceFamilies() {
  s_finders.clear();
  for (ResourceKind const* kind : Ordered(kFinderOrder))
    if (kind->find != nullptr) s_finders.push_back(kind->find);
  SetResourceFinders(s_finders.data(), static_cast<int>(s_finders.size()));

  s_countLines.clear();
  for (ResourceKind const* kind : Ordered(kCountOrder))
    if (kind->countLabel != nullptr && kind->liveCount != nullptr)
      s_countLines.push_back({kind->countLabel, kind->liveCount});
  SetResourceCountLines(s_countLines.data(), static_cast<int>(s_countLines.size()));

  // The object model's families: each kind with names fills its slot; kinds beyond the fixed slots follow them.
  s_appendedFamilies.clear();
  for (ModuleRecord const* record : ModuleTable())
    for (ResourceKind const& kind : record->kinds) {
      if (kind.number == nullptr || kind.nameOf == nullptr) continue;
      JSResourceFamily family = {kind.number, kind.nameOf, kind.exists};
      if (kind.family >= 0 && kind.family < eJSRes_Count)
        g_JSResourceFamilies[kind.family] = family;
      else if (kind.family == kAppendedFamily)
        s_appendedFamilies.push_back(family);
    }
  SetAppendedResourceFamilies(s_appendedFamilies.data(), static_cast<int>(s_appendedFamilies.size()));
}
