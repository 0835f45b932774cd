// Ini documents: the parser, the lists, and the writer.
#include "data/ini_file.h"

#include <cstdlib>
#include <cstring>

#include "core/memory_manager.h"
#include "core/text_block.h"
#include "data/load_save.h"

namespace {

// Tab, line feed, carriage return and space count as blanks, so skipping blanks also crosses line
// ends unless the caller asks SkipBlanks to report them.
bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The text must not be null, because its length comes from strlen; SetKey and SetText turn null
// into "" before calling it.
char* Copy(const char* text) { return NewTextBlock(text, std::strlen(text)); }

// The position of the first `c` in text[from, length), or -1.
int Find(const char* text, int from, int length, char c) {
  // Returning early when `from` is at or past `length` keeps memchr from being given a zero or
  // negative size. For example, Find("a=b", 0, 3, '=') gives 1, and Find("a=b", 3, 3, '=') gives
  // -1.
  if (from >= length) return -1;
  const void* at = std::memchr(text + from, c, static_cast<size_t>(length - from));
  return at != nullptr ? static_cast<int>(static_cast<const char*>(at) - text) : -1;
}

void FreeKey(IniFile::Key* key) {
  MemoryManager::Free(key->name);
  MemoryManager::Free(key->value);
  MemoryManager::Free(key);
}

// A section's keys are popped and freed one at a time, before its own name and node are freed.
void FreeSection(IniFile::Section* section) {
  while (IniFile::Key* key = section->keys) {
    section->keys = key->next;
    FreeKey(key);
  }
  MemoryManager::Free(section->name);
  MemoryManager::Free(section);
}

template <typename T>
T* NewNode() {
  // Nodes come from the memory manager rather than from new, so FreeKey and FreeSection release
  // them with MemoryManager::Free.
  return static_cast<T*>(MemoryManager::Alloc(sizeof(T), MX_TAG, true));
}

// Writes no terminator. The caller must have room for the text and must end the buffer itself, as
// WriteIniFile does after its last Append.
void Append(char*& cursor, const char* text) {
  const size_t n = std::strlen(text);
  std::memcpy(cursor, text, n);
  cursor += n;
}

}  // namespace

void* IniFile::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void IniFile::operator delete(void* p) { MemoryManager::Free(p); }

IniFile::IniFile()
    : m_pFilename(nullptr),
      m_pText(nullptr),
      m_Length(0),
      m_Position(0),
      m_Line(0),
      m_pSections(nullptr),
      m_bDirty(false) {}

// The bool is ignored. The name is copied, so the caller keeps ownership of its own string, and
// the file is read and parsed at once.
IniFile::IniFile(const char* name, bool) : IniFile() {
  m_pFilename = name != nullptr ? Copy(name) : nullptr;
  ReadIniFile();
}

IniFile::~IniFile() {
  Clear();
  if (m_pFilename != nullptr) MemoryManager::Free(m_pFilename);
  if (m_pText != nullptr) MemoryManager::Free(m_pText);
}

void IniFile::Clear() {
  while (Section* section = m_pSections) {
    m_pSections = section->next;
    FreeSection(section);
  }
}

// Parse consumes the copied text and frees it. Sections found in the text are pushed onto whatever
// the document already holds.
void IniFile::SetText(const char* text) {
  if (m_pText != nullptr) MemoryManager::Free(m_pText);
  if (text == nullptr) text = "";
  m_Length = static_cast<int32_t>(std::strlen(text));
  m_pText = NewTextBlock(text, static_cast<size_t>(m_Length));
  Parse();
}

// When the read returns null, the length stays 0 and m_pText stays null, so Parse adds nothing and
// the document is left empty.
void IniFile::ReadIniFile() {
  if (m_pText == nullptr && m_pFilename != nullptr) {
    int length = 0;
    m_pText = _sysReadIniFile(m_pFilename, &length);
    m_Length = m_pText != nullptr ? length : 0;
  }
  Parse();
}

// The parse begins past a leading UTF-8 byte-order mark. The first ReadSectionHeader looks for the
// first '[' anywhere in the text, so key lines before the first header are never stored. Keys are
// read only after a header has succeeded, which means ReadKey can always push onto m_pSections. A
// None result continues the parse only when the text stands at a new '['.
void IniFile::Parse() {
  if (m_pText != nullptr) {
    m_Position = 0;
    m_Line = 0;
    if (m_Length > 2 && std::memcmp(m_pText, "\xEF\xBB\xBF", 3) == 0) m_Position = 3;
    bool more = ReadSectionHeader();
    while (more) {
      if (ReadKey() != KeyResult::None) continue;
      more = m_Position < m_Length && m_pText[m_Position] == '[' && ReadSectionHeader();
    }
  }
  // Section and key names are copies, so the source text can be dropped once parsing ends.
  if (m_pText != nullptr) MemoryManager::Free(m_pText);
  m_pText = nullptr;
  m_Length = 0;
}

// A ';' or '#' reached while skipping starts a comment that runs to the line end. The line break
// after the comment is consumed and also reported through `crossedLineEnd`. m_Line counts only
// '\n', so a CRLF pair counts as one line.
void IniFile::SkipBlanks(bool* crossedLineEnd) {
  while (m_Position < m_Length) {
    const char c = m_pText[m_Position];
    if (IsBlank(c)) {
      if (IsLineEnd(c) && crossedLineEnd != nullptr) *crossedLineEnd = true;
      if (c == '\n') ++m_Line;
      ++m_Position;
    } else if (c == ';' || c == '#') {
      while (m_Position < m_Length && !IsLineEnd(m_pText[m_Position])) ++m_Position;
      if (m_Position < m_Length) {  // the comment's line break
        if (crossedLineEnd != nullptr) *crossedLineEnd = true;
        if (m_pText[m_Position] == '\n') ++m_Line;
        ++m_Position;
      }
    } else {
      break;
    }
  }
}

// The search for '[' starts at the current position and skips any text in front of it. The name
// between the brackets is not trimmed, so "[ a ]" is named " a ". Duplicate headers make two
// sections, and lookups find the later one in the file, because it sits nearer the front of the
// list.
bool IniFile::ReadSectionHeader() {
  SkipBlanks(nullptr);
  const int open = Find(m_pText, m_Position, m_Length, '[');
  const int close = open >= 0 ? Find(m_pText, open + 1, m_Length, ']') : -1;
  if (close < 0) {
    m_Position = m_Length;
    return false;
  }
  Section* section = NewNode<Section>();
  section->name = NewTextBlock(m_pText + open + 1, static_cast<size_t>(close - open - 1));
  section->next = m_pSections;
  m_pSections = section;
  m_Position = close + 1;
  return true;
}

IniFile::KeyResult IniFile::ReadKey() {
  SkipBlanks(nullptr);
  // None tells Parse either that the text has ended or that a header comes next.
  if (m_Position >= m_Length || m_pText[m_Position] == '[') return KeyResult::None;
  const int start = m_Position;
  const int equals = Find(m_pText, start, m_Length, '=');
  if (equals < 0) return KeyResult::None;
  int nameEnd = equals;
  while (nameEnd > start &&
         (IsBlank(m_pText[nameEnd - 1]) || m_pText[nameEnd - 1] == ';' || m_pText[nameEnd - 1] == '#')) {
    --nameEnd;
  }
  // Blanks, ';' and '#' directly before the '=' are trimmed from the name, so "k ; = 1" gives the
  // name "k".
  m_Position = equals + 1;
  bool crossed = false;
  SkipBlanks(&crossed);
  // Given "a=\n", the key is not stored and the parse goes on after the line break. Given "a=" at
  // the very end of the text, no line end is crossed, so the key is stored with an empty value.
  if (crossed) return KeyResult::Dropped;  // nothing but blanks or a comment before the line end

  int valueStart = m_Position;
  int valueEnd = m_Position;
  const char first = m_Position < m_Length ? m_pText[m_Position] : '\0';
  // A quoted value runs to the matching quote or to the line end. When the closing quote is found,
  // the rest of that line is dropped. For example, a = "x;y" # c gives x;y.
  if (first == '"' || first == '\'') {
    valueStart = valueEnd = m_Position + 1;
    while (valueEnd < m_Length && m_pText[valueEnd] != first && !IsLineEnd(m_pText[valueEnd])) ++valueEnd;
    m_Position = valueEnd;
    if (valueEnd < m_Length && m_pText[valueEnd] == first) {
      while (m_Position < m_Length && !IsLineEnd(m_pText[m_Position])) ++m_Position;
    }
  } else {
    // For an unquoted value, the position stops at ';' or '#' so the next SkipBlanks removes the
    // comment. For example, "a = 1 ; c" gives "1" once the trailing spaces are trimmed.
    while (valueEnd < m_Length) {
      const char c = m_pText[valueEnd];
      if (c == ';' || c == '#' || IsLineEnd(c)) break;
      ++valueEnd;
    }
    m_Position = valueEnd;
    while (valueEnd > valueStart && (m_pText[valueEnd - 1] == ' ' || m_pText[valueEnd - 1] == '\t'))
      --valueEnd;
  }

  Key* key = NewNode<Key>();
  key->name = NewTextBlock(m_pText + start, static_cast<size_t>(nameEnd - start));
  key->value = NewTextBlock(m_pText + valueStart, static_cast<size_t>(valueEnd - valueStart));
  // Each key goes to the front of the last header read. A duplicate key in one section is kept,
  // and GetKey returns the later one from the file.
  key->next = m_pSections->keys;
  m_pSections->keys = key;
  return KeyResult::Found;
}

IniFile::Section* IniFile::GetSection(const char* section) {
  if (section == nullptr) return nullptr;
  for (Section* s = m_pSections; s != nullptr; s = s->next) {
    if (std::strcmp(s->name, section) == 0) return s;
  }
  return nullptr;
}

IniFile::Key* IniFile::GetKey(const char* section, const char* key) {
  Section* s = GetSection(section);
  if (s == nullptr || key == nullptr) return nullptr;
  for (Key* k = s->keys; k != nullptr; k = k->next) {
    if (std::strcmp(k->name, key) == 0) return k;
  }
  return nullptr;
}

// A stored value that is not a number gives 0 from atoi, not the default.
int IniFile::ReadInt(const char* section, const char* key, int defaultValue) {
  Key* k = GetKey(section, key);
  return k != nullptr ? std::atoi(k->value) : defaultValue;
}

float IniFile::ReadFloat(const char* section, const char* key, float defaultValue) {
  Key* k = GetKey(section, key);
  return k != nullptr ? static_cast<float>(std::atof(k->value)) : defaultValue;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* defaultValue) {
  Key* k = GetKey(section, key);
  return k != nullptr ? k->value : defaultValue;
}

bool IniFile::SetKey(const char* section, const char* key, const char* value) {
  // The flag is set even when the call returns false or stores the same value again.
  m_bDirty = true;
  if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
    if (key != nullptr && value != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 &&
        std::strcmp(value, "NOW") == 0) {
      // The flag set just above makes WriteIniFile write the file. Its returned text is not
      // needed, so it is freed here.
      MemoryManager::Free(WriteIniFile());
    }
    return false;
  }
  if (section == nullptr || key == nullptr) return false;
  Section* s = GetSection(section);
  if (s == nullptr) {
    s = NewNode<Section>();
    s->name = Copy(section);
    s->next = m_pSections;
    m_pSections = s;
  }
  Key* k = GetKey(section, key);
  if (k == nullptr) {
    k = NewNode<Key>();
    k->name = Copy(key);
    k->next = s->keys;
    s->keys = k;
  }
  if (k->value != nullptr) MemoryManager::Free(k->value);
  k->value = Copy(value != nullptr ? value : "");
  return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
  Section* s = GetSection(section);
  return s != nullptr && Unlink(&s->keys, key, FreeKey);
}

bool IniFile::DeleteSection(const char* section) { return Unlink(&m_pSections, section, FreeSection); }

template <typename Node>
bool IniFile::Unlink(Node** list, const char* name, void (*release)(Node*)) {
  if (name == nullptr) return false;
  // Walking the links by address lets a node at the head or in the middle be unlinked the same
  // way. Only the first match from the front is removed, so an older duplicate stays in the list.
  for (Node** link = list; *link != nullptr; link = &(*link)->next) {
    if (std::strcmp((*link)->name, name) == 0) {
      Node* gone = *link;
      *link = gone->next;
      release(gone);
      m_bDirty = true;
      return true;
    }
  }
  return false;
}

// Each section takes "[", its name and "]\r\n" (name + 4 bytes), and each key takes name, "=\"",
// value and "\"\r\n" (name + value + 5). For example, section "a" with k=v gives 5 + 7 = 12. The
// terminator is not counted, so WriteIniFile allocates size + 1.
int IniFile::CalcFileSize() const {
  size_t size = 0;
  for (const Section* s = m_pSections; s != nullptr; s = s->next) {
    size += std::strlen(s->name) + 4;
    for (const Key* k = s->keys; k != nullptr; k = k->next)
      size += std::strlen(k->name) + std::strlen(k->value) + 5;
  }
  return static_cast<int>(size);
}

char* IniFile::WriteIniFile() {
  const int size = CalcFileSize();
  char* text = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(size) + 1, MX_TAG, true));
  // When the block is refused, the function returns before the flag is cleared, so the document
  // stays dirty.
  if (text == nullptr) return nullptr;
  char* cursor = text;
  for (const Section* s = m_pSections; s != nullptr; s = s->next) {
    Append(cursor, "[");
    Append(cursor, s->name);
    Append(cursor, "]\r\n");
    for (const Key* k = s->keys; k != nullptr; k = k->next) {
      Append(cursor, k->name);
      Append(cursor, "=\"");
      Append(cursor, k->value);
      Append(cursor, "\"\r\n");
    }
  }
  *cursor = '\0';
  // The save area's folders are created by the write itself.
  if (m_bDirty && m_pFilename != nullptr) _sysWriteIniFile(m_pFilename, text, size);
  m_bDirty = false;
  return text;
}

char* _sysReadIniFile(const char* name, int* length) {
  // A save-area copy of the name takes priority over the bundle's copy.
  return LoadSave::SaveFileExists(name) ? LoadSave::ReadSaveFile(name, length)
                                        : LoadSave::ReadBundleFile(name, length);
}

bool _sysWriteIniFile(const char* name, const char* text, int length) {
  return LoadSave::WriteFile(name, text, length, nullptr);
}
