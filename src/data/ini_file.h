#pragma once
// Ini documents: sections in square brackets holding key = value lines, with ";" and "#" comments. Sections
// and keys are kept in singly linked lists with new entries pushed at the front, so a document read from a
// file holds (and writes back) its sections and keys in the reverse of the file's order. Names compare byte
// for byte. A named document is read through the file-access layer (save area first, then the bundle) and
// written only to the save area, only when something was set or deleted (the dirty flag).
#include <cstddef>
#include <cstdint>

class IniFile {
 public:
  struct Key {
    Key* next;
    char* name;
    char* value;
  };
  struct Section {
    Section* next;
    Key* keys;
    char* name;
  };

  // An empty document without a file name.
  IniFile();
  // A document for a file name, read and parsed at once (the flag does not change the result).
  IniFile(const char* name, bool readTextFirst);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Parses a text into the document (ini_open_from_string).
  void SetText(const char* text);
  // Loads the file's text when none is present (no file: an empty document), parses it, releases the text.
  void ReadIniFile();

  Section* GetSection(const char* section);
  Key* GetKey(const char* section, const char* key);
  // atoi / atof of the stored value, or the default.
  int ReadInt(const char* section, const char* key, int defaultValue);
  float ReadFloat(const char* section, const char* key, float defaultValue);
  // The stored value (not a copy), or the default pointer.
  const char* ReadString(const char* section, const char* key, const char* defaultValue);

  // Sets the dirty flag, then stores a copy of the value ("" for null), creating section and key as needed;
  // false for a null section or key. Section "SYSTEM_COMMAND" stores nothing: its key "INI_FILE_FLUSH" with
  // value "NOW" writes the document.
  bool SetKey(const char* section, const char* key, const char* value);
  // Unlink and free the entry and set the dirty flag; false (flag unchanged) when it does not exist.
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);

  // A new memory-manager text of the whole document (freed by the caller); when the document is dirty and
  // has a file name it is first written to the save area. Clears the dirty flag.
  char* WriteIniFile();
  // The byte length of WriteIniFile's text.
  int CalcFileSize() const;

  const char* FileName() const { return m_pFilename; }
  Section* Sections() const { return m_pSections; }
  bool IsDirty() const { return m_bDirty; }

 private:
  enum class KeyResult { Found, Dropped, None };

  void Parse();
  void SkipBlanks(bool* crossedLineEnd);
  bool ReadSectionHeader();
  KeyResult ReadKey();
  void Clear();
  // Unlinks and releases the node named `name` from a list, setting the dirty flag: false when none.
  template <typename Node>
  bool Unlink(Node** list, const char* name, void (*release)(Node*));

  char* m_pFilename;
  char* m_pText;
  int32_t m_Length;
  int32_t m_Position;
  int32_t m_Line;
  Section* m_pSections;
  bool m_bDirty;
};

// The platform read (save area first, then the bundle: a new memory-manager text and its length, or null)
// and write (the save area) of ini files.
char* _sysReadIniFile(const char* name, int* length);
bool _sysWriteIniFile(const char* name, const char* text, int length);
