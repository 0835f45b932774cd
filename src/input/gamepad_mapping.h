#pragma once
// The controller mapping database: for one model of controller (its GUID), which raw button, axis or hat of
// the device stands for each of the 21 standard controls. One mapping per text line, as
// "guid,name,control:value,...,platform:name,". Mapping texts come from outside the program (a file, the
// environment, scripts): every reader here is bounds checked and reports what it cannot parse on the console.
#include <cstdint>

// The binding of one control.
struct SGamepadEntry {
  int32_t kind = 0;       // 0 none, 1 axis, 2 button, 3 hat
  int32_t index = -1;     // the device's axis, button or hat number
  int32_t hatMask = -1;   // hat direction bits (1 up, 2 right, 4 down, 8 left)
  int32_t flags = 0;      // GAMEPAD_ENTRY_* bits

  // Parses one binding value ("b3", "a1~", "-a0", "h0.4") into the entry. A value whose kind letter is not
  // a, b or h, or a hat value too short to hold its mask, prints "Unable to parse gamepad mapping value - %s"
  // and keeps the entry's kind and index.
  void FromString(const char* text);
};

constexpr int32_t GAMEPAD_ENTRY_NONE = 0;
constexpr int32_t GAMEPAD_ENTRY_AXIS = 1;
constexpr int32_t GAMEPAD_ENTRY_BUTTON = 2;
constexpr int32_t GAMEPAD_ENTRY_HAT = 3;
constexpr int32_t GAMEPAD_ENTRY_POSITIVE = 1;  // "+": the positive half of the axis
constexpr int32_t GAMEPAD_ENTRY_NEGATIVE = 2;  // "-": the negative half
constexpr int32_t GAMEPAD_ENTRY_INVERTED = 4;  // "~": an inverted axis

// Control ids and their names, looked up without regard to case; the row of id 21 (no name) ends the table.
constexpr int GAMEPAD_CONTROL_COUNT = 21;
struct GamepadNameId {
  const char* name;
  int32_t id;
};
extern const GamepadNameId g_GPName2Id[GAMEPAD_CONTROL_COUNT + 1];

// Platform ids of mappings.
constexpr int32_t GAMEPAD_PLATFORM_WINDOWS = 0;
constexpr int32_t GAMEPAD_PLATFORM_MACOS = 1;
constexpr int32_t GAMEPAD_PLATFORM_ANDROID = 4;
constexpr int32_t GAMEPAD_PLATFORM_LINUX = 6;

struct SGamepadMapping {
  SGamepadMapping* next = nullptr;  // the database link
  char* guid = nullptr;             // as written in the text (compared without regard to case)
  char* name = nullptr;
  int32_t platform = 0;  // this system's platform id at creation
  bool inDatabase = false;  // a database entry is never deleted by a pad
  SGamepadEntry bindings[GAMEPAD_CONTROL_COUNT];

  SGamepadMapping(const char* guidText, const char* nameText);
  ~SGamepadMapping();
  SGamepadMapping(const SGamepadMapping&) = delete;
  SGamepadMapping& operator=(const SGamepadMapping&) = delete;

  // The database, newest first; mappings are never removed while the program runs.
  static SGamepadMapping* s_pGPDatabaseEntries;
  // Counts the database's changes (additions and clearing), so a reader knows when to look again.
  static uint32_t s_databaseChanges;

  // One mapping line: a new mapping (not in the database), or null when the text has fewer than two commas.
  static SGamepadMapping* CreateFromString(const char* text);
  // Adds every mapping line of a block (CR/LF separated, '#' comments) to the front of the database; a line
  // that gives no mapping prints "Unable to parse mapping string - %s\n". Returns the number added.
  static int CreateFromFileAsString(const char* data, int length);
  // The block of a file read from the save area when it is there, else from the bundle; 0 when missing.
  static int CreateFromFile(const char* name);
  // The first database mapping of this system's platform whose GUID equals the sixteen bytes written as 32
  // lower-case hexadecimal digits; null when none. Traces the search on the console.
  static SGamepadMapping* FindFromGUID(const uint8_t* bytes);
  // Links a mapping at the front of the database and marks it as the database's.
  static void AddToDatabase(SGamepadMapping* mapping);
  // Deletes every database mapping (pads holding one drop it first): for tests and the fuzz replay.
  static void ClearDatabase();

  // The mapping as one line (sign and inversion flags are not written), a new string freed with delete[].
  char* ToString() const;
};

// The built-in mapping text loaded first at start-up.
extern const char g_GamepadBuiltinMappings[];

// Start-up loading: the built-in text, then "gamecontrollerdb.txt" (save area, else bundle), then the
// environment variable "SDL_GAMECONTROLLERCONFIG" as one mapping line. Later sources win for a GUID.
void GamepadMappings_LoadAtStartup();

// The sixteen bytes as 32 lower-case hexadecimal digits and a terminator.
void GamepadGuidText(const uint8_t* bytes, char (&out)[33]);
