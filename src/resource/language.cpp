/*
 * Loads the "LANG" chunk into CLangMan's static tables and chooses or reports the active language.
 * Language_Load reads every text offset into a temporary list and checks them all before dropping
 * the old tables, then copies pointers from that list into the owned id array and the per-language
 * string arrays. The texts themselves stay in the file image, so Language_Quit frees only those
 * arrays. SetActiveLanguage and GetActiveLanguage work through m_nActiveLanguage as an index into
 * m_pLanguages.
 */
#include "resource/language.h"

#include <cstring>
#include <vector>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "runner/load/game_data.h"
#include "runner/load/load_error.h"

int32_t CLangMan::m_NumLanguages = 0;
int32_t CLangMan::m_NumStrings = 0;
const char** CLangMan::m_StringIDs = nullptr;
CLangMan::Language* CLangMan::m_pLanguages = nullptr;
int32_t CLangMan::m_nActiveLanguage = -1;

namespace {

constexpr char kChunk[] = "LANG";

// The text of the u32 offset at `word` of the body: null for 0; false (a load error) when it does not end
// inside the image.
bool TextAt(const uint8_t* body, int64_t word, const uint8_t* image, const char** text) {
  const uint32_t offset = ImageRead<uint32_t>(body, word);
  *text = offset == 0 ? nullptr : ImageTextAt(image, g_nWADSize, offset);
  // The error names the word's position in the image, not in the chunk body.
  return offset == 0 || *text != nullptr || LoadError(kChunk, body - image + word);
}

bool Same(const char* a, const char* b) {
  // Null counts as "", so a null region matches an empty region.
  return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

const char** NewTextArray(size_t count) {
  return static_cast<const char**>(MemoryManager::Alloc(sizeof(const char*) * count, MX_TAG, true));
}

}  // namespace

bool CLangMan::Language_Load(const uint8_t* body, int64_t size, const uint8_t* image) {
  const int64_t at = body - image;
  if (size < 12) return LoadError(kChunk, at);
  const int32_t languages = ImageRead<int32_t>(body, 4);
  const int32_t strings = ImageRead<int32_t>(body, 8);
  // Non-positive counts are not an error: the old table is dropped and the load succeeds.
  if (languages <= 0 || strings <= 0) {
    Language_Quit();
    return true;
  }
  // The ids and every language record inside the chunk.
  const int64_t recordSize = 8 + 4 * int64_t{strings};
  const int64_t idsEnd = 12 + 4 * int64_t{strings};
  if (idsEnd > size || (size - idsEnd) / recordSize < languages) return LoadError(kChunk, at + 4);

  // Read and check everything first, so a damaged chunk leaves nothing half-filled.
  std::vector<const char*> texts(static_cast<size_t>(strings) +
                                 static_cast<size_t>(languages) * (2 + strings));
  // Ids and language records are contiguous, so word i lies at 12 + 4i; 3 strings and 2 languages
  // read 3 + 2 x 5 = 13 words.
  for (int64_t i = 0; i < static_cast<int64_t>(texts.size()); ++i)
    if (!TextAt(body, 12 + 4 * i, image, &texts[static_cast<size_t>(i)])) return false;

  // The old table is freed only once every text has been checked.
  Language_Quit();
  m_NumLanguages = languages;
  m_NumStrings = strings;
  m_StringIDs = NewTextArray(static_cast<size_t>(strings));
  std::memcpy(m_StringIDs, texts.data(), sizeof(const char*) * static_cast<size_t>(strings));
  m_pLanguages = static_cast<Language*>(
      MemoryManager::Alloc(sizeof(Language) * static_cast<size_t>(languages), MX_TAG, true));
  // Steps past the ids, then 2 + strings words per language: name, region, translations.
  const char** record = texts.data() + strings;
  for (int32_t i = 0; i < languages; ++i, record += 2 + strings) {
    Language& language = m_pLanguages[i];
    language.name = record[0];
    language.region = record[1];
    language.strings = NewTextArray(static_cast<size_t>(strings));
    std::memcpy(language.strings, record + 2, sizeof(const char*) * static_cast<size_t>(strings));
  }
  m_nActiveLanguage = 0;
  return true;
}

void CLangMan::SetActiveLanguage(const char* name, const char* region) {
  if (name == nullptr || region == nullptr || m_NumLanguages <= 0) return;
  int32_t chosen = -1;
  for (int32_t i = 0; i < m_NumLanguages; ++i) {
    const Language& language = m_pLanguages[i];
    if (language.name == nullptr || std::strcmp(language.name, name) != 0) continue;
    if (Same(language.region, region)) {
      chosen = i;
      break;
    }
    // E.g. with en/US at 0 and en/"" at 1, asking en/GB gives 1, while asking en/US stops at 0.
    if (chosen < 0 || Same(language.region, "")) chosen = i;
  }
  m_nActiveLanguage = chosen >= 0 ? chosen : 0;
}

void CLangMan::GetActiveLanguage(char** name, char** region) {
  *name = *region = nullptr;
  // An empty table (index -1) leaves both outputs null.
  if (m_nActiveLanguage < 0 || m_nActiveLanguage >= m_NumLanguages) return;
  const Language& language = m_pLanguages[m_nActiveLanguage];
  if (language.name != nullptr) *name = QJStrDup(language.name);
  if (language.region != nullptr) *region = QJStrDup(language.region);
}

void CLangMan::Language_Quit() {
  // Each language's translation array goes before the language array that holds its pointer.
  for (int32_t i = 0; i < m_NumLanguages; ++i) MemoryManager::Free(m_pLanguages[i].strings);
  MemoryManager::Free(m_pLanguages);
  MemoryManager::Free(m_StringIDs);
  m_pLanguages = nullptr;
  m_StringIDs = nullptr;
  m_NumLanguages = m_NumStrings = 0;
  m_nActiveLanguage = -1;
}
