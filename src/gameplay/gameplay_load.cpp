#include "gameplay/gameplay_load.h"

#include "core/rvalue.h"
#include "gameplay/path.h"
#include "gameplay/timeline.h"
#include "runner/event_context.h"
#include "runner/game_data.h"
#include "runner/load_error.h"

namespace {

constexpr int64_t kPathRecordFields = 20;  // name offset, kind, closed, precision, point count
constexpr int64_t kPathPointSize = 12;     // x, y, speed

// The name at `offset` (0: none) into `*name`; false when the offset names no text inside the image.
bool NameAt(const uint8_t* image, int64_t imageSize, uint32_t offset, const char** name) {
  *name = ImageTextAt(image, imageSize, offset);
  return offset == 0 || *name != nullptr;
}

}  // namespace

void Path_Init() { Path_FreeAll(); }

bool Path_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const int64_t imageSize = g_nWADSize;
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("PATH", body, size, at, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slot = at + 4 + 4 * int64_t{i};
    const int64_t record = ImageRead<uint32_t>(image, slot);
    if (record == 0) {
      Path_Insert(static_cast<int>(i), nullptr);
      continue;
    }
    if (record + kPathRecordFields > imageSize) return LoadError("PATH", slot);
    const char* name = nullptr;
    if (!NameAt(image, imageSize, ImageRead<uint32_t>(image, record), &name)) return LoadError("PATH", record);
    const uint32_t points = ImageRead<uint32_t>(image, record + 16);
    if (points > static_cast<uint64_t>((imageSize - record - kPathRecordFields) / kPathPointSize))
      return LoadError("PATH", record + 16);
    auto* path = new CPath();
    path->m_pName = name != nullptr ? QJStrDup(name) : nullptr;
    path->LoadFromChunk(image, record);
    Path_Insert(static_cast<int>(i), path);
  }
  return true;
}

void Path_Quit() { Path_FreeAll(); }

void TimeLine_Init() { TimeLine_FreeAll(); }

bool TimeLine_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const int64_t imageSize = g_nWADSize;
  const int64_t at = body - image;
  uint32_t count = 0;
  if (!ReadTableCount("TMLN", body, size, at, 4, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t slot = at + 4 + 4 * int64_t{i};
    const int64_t record = ImageRead<uint32_t>(image, slot);
    if (record == 0) {
      TimeLine_Insert(static_cast<int>(i), nullptr);
      continue;
    }
    if (record + 8 > imageSize) return LoadError("TMLN", slot);
    const char* name = nullptr;
    if (!NameAt(image, imageSize, ImageRead<uint32_t>(image, record), &name)) return LoadError("TMLN", record);
    auto* line = new CTimeLine();
    line->m_pName = name;  // points into the image: never released
    line->m_ownsName = false;
    TimeLine_Insert(static_cast<int>(i), line);
    if (!line->LoadFromChunk(image, imageSize, record)) return false;
  }
  return true;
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
