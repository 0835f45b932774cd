/*
 * Keeps the ten-place score table in g_hiScores, whose names are owned through MemoryManager.
 * INITIALIZE_Score fills every place with a copy of the nobody text, and HighScore_InitLoad then
 * reads hiscore.dat through HighScore_ReadImage. HighScore_Add sets g_HighScore_Changed, and
 * FINALIZE_Score writes the file through HighScore_Write only while that flag is set. The file
 * holds "HISC", the total length, then for each place a name length, the name padded to four
 * bytes, and a score.
 */
#include "gameplay/high_score.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/memory_manager.h"
#include "data/load_save.h"
#include "data/safe_file_writer.h"
#include "gameplay/gameplay_lifecycle.h"

HighScoreEntry g_hiScores[HIGHSCORE_PLACES];
bool g_HighScore_Changed = false;
int32_t newind = 0;
const char* g_pHiScoreFilename = "hiscore.dat";

namespace {
constexpr const char* kNobody = "<nobody>";
constexpr const char* kCaption = "Top Ten Players";
constexpr const char* kFontname = "Times New Roman";
constexpr const char* kEsc = "press <Escape> to close";
constexpr int32_t kMaxNameLength = 256;
// This byte fills the padding after names when writing. The reader skips padding without looking
// at it.
constexpr uint8_t kPadding = 0xF0;
}  // namespace

// Made while the program loads, before any start-up code runs.
RefString* HighScore_Nobody = RefString::Create(kNobody);
RefString* HighScore_Caption = RefString::Create(kCaption);
RefString* HighScore_Fontname = RefString::Create(kFontname);
RefString* HighScore_Esc = RefString::Create(kEsc);
int32_t HighScore_Background = -1;
bool HighScore_Border = true;
int32_t HighScore_Fontsize = 12;
int32_t HighScore_BackColor = 0xF0FBFF;
int32_t HighScore_Color1 = 0x0000FF;
int32_t HighScore_Color2 = 0;

namespace {

void SetName(HighScoreEntry& entry, char* name) {
  // The old name is released before ownership of the new one, which may be null, is taken.
  MemoryManager::Free(entry.name);
  entry.name = name;
}

char* NobodyCopy() {
  const char* text = HighScore_Nobody != nullptr ? HighScore_Nobody->get() : nullptr;
  // A missing nobody text falls back to a copy of an empty string, so every place still gets its
  // own allocation.
  return QJStrDup(text != nullptr ? text : "");
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Writes the least significant byte first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void INITIALIZE_Score() {
  for (HighScoreEntry& e : g_hiScores) {
    SetName(e, NobodyCopy());
    e.score = 0;
  }
}

void HighScore_Clear() { INITIALIZE_Score(); }

void HighScore_Add(const char* name, int32_t score) {
  int place = 0;
  while (place < HIGHSCORE_PLACES && g_hiScores[place].score >= score) ++place;
  // When every place already holds an equal or higher score, nothing changes and no flag is set.
  if (place == HIGHSCORE_PLACES) return;
  // The last name drops off the table, so it is freed. The shift copies pointers down, so each
  // name still has exactly one owner, and the slot at place is then overwritten without being
  // freed.
  MemoryManager::Free(g_hiScores[HIGHSCORE_PLACES - 1].name);
  for (int i = HIGHSCORE_PLACES - 1; i > place; --i) g_hiScores[i] = g_hiScores[i - 1];
  g_hiScores[place].name = name != nullptr ? QJStrDup(name) : nullptr;
  g_hiScores[place].score = score;
  newind = place;
  g_HighScore_Changed = true;
}

int32_t HighScore_Value(int place) {
  if (place < 1 || place > HIGHSCORE_PLACES) return 0;
  return g_hiScores[place - 1].score;
}

void HighScore_Name(const char** out, int place) {
  *out = place < 1 || place > HIGHSCORE_PLACES ? nullptr : g_hiScores[place - 1].name;
}

void HighScore_Show(int) {}

void HighScore_ReadImage(const uint8_t* data, int64_t size) {
  g_HighScore_Changed = false;
  // Data that is short or has the wrong tag leaves every place as it was.
  if (data == nullptr || size < 8 || std::memcmp(data, "HISC", 4) != 0) return;
  uint32_t total = 0;
  std::memcpy(&total, data + 4, 4);
  // The stored length, taken unsigned, must lie inside what was read; it also bounds the records.
  if (static_cast<uint64_t>(total) > static_cast<uint64_t>(size)) return;
  const int64_t end = size;
  int64_t at = 8;
  for (HighScoreEntry& entry : g_hiScores) {
    if (end - at < 4) return;
    int32_t length = 0;
    std::memcpy(&length, data + at, 4);
    // A bad record stops the read. Places already read keep their new values, and later places
    // keep their old ones.
    if (length < 0 || length > kMaxNameLength) return;
    // For example, a length of 5 pads to 8 bytes.
    const int64_t padded = (static_cast<int64_t>(length) + 3) / 4 * 4;
    // The whole record (length, name with its padding, score) must be in the data.
    if (end - at < 4 + padded + 4) return;
    at += 4;
    if (length == 0) {
      // A zero length gives a null name.
      SetName(entry, nullptr);
    } else {
      auto* name = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 1, MX_TAG, false));
      std::memcpy(name, data + at, static_cast<size_t>(length));
      name[length] = '\0';
      SetName(entry, name);
    }
    at += padded;
    // The score is read in host byte order.
    std::memcpy(&entry.score, data + at, 4);
    at += 4;
  }
}

void HighScore_InitLoad() {
  g_HighScore_Changed = false;
  // A missing file is the usual first start: nothing to read and nothing to report.
  if (!LoadSave::SaveFileExists(g_pHiScoreFilename)) return;
  int length = 0;
  char* data = LoadSave::ReadSaveFile(g_pHiScoreFilename, &length);
  // A failed read passes size 0, which HighScore_ReadImage rejects.
  HighScore_ReadImage(reinterpret_cast<const uint8_t*>(data), data != nullptr ? length : 0);
  MemoryManager::Free(data);
  // The flag is cleared again after reading, so a loaded table never counts as changed.
  g_HighScore_Changed = false;
}

bool HighScore_Write() {
  // The four zero bytes hold the place for the total length, which is filled in once the size is
  // known.
  std::vector<uint8_t> out = {'H', 'I', 'S', 'C', 0, 0, 0, 0};
  for (const HighScoreEntry& e : g_hiScores) {
    if (e.name == nullptr) {
      // A null name is written as length 0 with score 0, whatever the entry's score.
      Put32(out, 0);
      Put32(out, 0);
      continue;
    }
    const size_t length = std::strlen(e.name);
    Put32(out, static_cast<uint32_t>(length));
    out.insert(out.end(), e.name, e.name + length);
    // For example, a name of length 5 gets 3 padding bytes.
    out.insert(out.end(), (4 - length % 4) % 4, kPadding);
    Put32(out, static_cast<uint32_t>(e.score));
  }
  const auto total = static_cast<uint32_t>(out.size());
  std::memcpy(out.data() + 4, &total, 4);
  const std::string path = LoadSave::_GetSaveFileName(g_pHiScoreFilename);
  // When no save path is available, nothing is written and the result is false.
  if (path.empty()) return false;
  EnsureDirectoryIsCreated(path.c_str());
  return SafeFileWriter::Save(path.c_str(), out.data(), out.size());
}

void FINALIZE_Score() {
  if (!g_HighScore_Changed) return;
  HighScore_Write();
  // The flag is cleared whatever HighScore_Write returned.
  g_HighScore_Changed = false;
}

void HighScore_Reset() {
  for (HighScoreEntry& e : g_hiScores) {
    // Names become null here, not copies of the nobody text.
    SetName(e, nullptr);
    e.score = 0;
  }
  g_HighScore_Changed = false;
  newind = 0;
  const std::pair<RefString**, const char*> texts[] = {
      {&HighScore_Nobody, kNobody}, {&HighScore_Caption, kCaption}, {&HighScore_Fontname, kFontname}, {&HighScore_Esc, kEsc}};
  for (const auto& [slot, text] : texts) {
    // A text that already matches its default is kept. Otherwise the old one is released and a
    // fresh default is created.
    if (*slot != nullptr && (*slot)->get() != nullptr && std::strcmp((*slot)->get(), text) == 0) continue;
    if (*slot != nullptr) (*slot)->dec();
    *slot = RefString::Create(text);
  }
  HighScore_Background = -1;
  HighScore_Border = true;
  HighScore_Fontsize = 12;
  HighScore_BackColor = 0xF0FBFF;
  HighScore_Color1 = 0x0000FF;
  HighScore_Color2 = 0;
}
