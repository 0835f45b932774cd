#include "gameplay/gameplay_load.h"

#include "core/rvalue.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "runner/event/event_context.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

namespace {

constexpr int64_t kPathRecordFields = 20;  // name offset, kind, closed, precision, point count
constexpr int64_t kPathPointSize = 12;     // x, y, speed

// The name at `offset` (0: none) into `*name`; false when the offset names no text inside the image.
bool NameAt(const uint8_t* image, int64_t imageSize, uint32_t offset, const char** name) {
  *name = ImageTextAt(image, imageSize, offset);
  return offset == 0 || *name != nullptr;
}

// Reads a table chunk of `what`: the slot count, then per slot the offset of its record (0: an empty slot,
// entered with `insert(index, nullptr)`). A record must hold its `fixed` leading bytes and a name offset
// naming a text or 0; `read(index, record, name)` loads the rest. False after a load error.
template <typename Insert, typename Read>
bool ReadSlots(const char* what, const uint8_t* body, int64_t size, const uint8_t* image, int64_t fixed,
               Insert insert, Read read) {
  const int64_t imageSize = g_nWADSize;
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount(what, body, size, at, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slot = at + 4 + 4 * int64_t{i};
    const int64_t record = ImageRead<uint32_t>(image, slot);
    if (record == 0) {
      insert(static_cast<int>(i), nullptr);
      continue;
    }
    if (record + fixed > imageSize) return LoadError(what, slot);
    const char* name = nullptr;
    if (!NameAt(image, imageSize, ImageRead<uint32_t>(image, record), &name)) return LoadError(what, record);
    if (!read(static_cast<int>(i), record, name)) return false;
  }
  return true;
}

}  // namespace

void Path_Init() { Path_FreeAll(); }

bool Path_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  return ReadSlots("PATH", body, size, image, kPathRecordFields, Path_Insert,
                   [image](int index, int64_t record, const char* name) {
                     const uint32_t points = ImageRead<uint32_t>(image, record + 16);
                     if (points > static_cast<uint64_t>((g_nWADSize - record - kPathRecordFields) / kPathPointSize))
                       return LoadError("PATH", record + 16);
                     auto* path = new CPath();
                     path->m_pName = name != nullptr ? QJStrDup(name) : nullptr;
                     path->LoadFromChunk(image, record);
                     return Path_Insert(index, path);
                   });
}

void Path_Quit() { Path_FreeAll(); }

void TimeLine_Init() { TimeLine_FreeAll(); }

bool TimeLine_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  return ReadSlots("TMLN", body, size, image, 8, TimeLine_Insert,
                   [image](int index, int64_t record, const char* name) {
                     auto* line = new CTimeLine();
                     line->m_pName = name;  // points into the image: never released
                     line->m_ownsName = false;
                     if (!TimeLine_Insert(index, line)) return false;
                     return line->LoadFromChunk(image, g_nWADSize, record);
                   });
}

bool TimeLine_Prepare() {
  for (int i = 0; i < TimeLine_Number(); ++i) {
    CTimeLine* line = TimeLine_Data(i);
    if (line == nullptr) continue;
    Current_Object = i;
    if (!line->Compile()) return false;
  }
  return true;
}

void TimeLine_Quit() { TimeLine_FreeAll(); }
