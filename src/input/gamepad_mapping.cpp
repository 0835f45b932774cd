/*
 * Parses, stores and prints controller mapping lines. CreateFromString splits a line into GUID,
 * name and key:value fields, and resolves each key through g_GPName2Id before
 * SGamepadEntry::FromString decodes the value. Finished mappings are pushed onto the front of one
 * global singly linked list, and every addition or clearing raises s_databaseChanges. FindFromGUID
 * turns a device's sixteen GUID bytes into hexadecimal text and returns the first list entry that
 * matches both that text and this system's platform; ToString writes an entry back as a line.
 * Start-up loading adds the built-in text, then the file, then the environment variable, so the
 * later sources are found first.
 */
#include "input/gamepad_mapping.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "core/environment.h"
#include "core/memory_manager.h"
#include "data/load_save.h"
#include "input/gamepad.h"
#include "platform/platform_state.h"

// Each row's id equals its position, so ToString can index by id to get the name. The null-named
// final row stops the ControlId scan.
const GamepadNameId g_GPName2Id[GAMEPAD_CONTROL_COUNT + 1] = {
    {"a", 0},          {"b", 1},          {"x", 2},           {"y", 3},
    {"leftshoulder", 4}, {"rightshoulder", 5}, {"lefttrigger", 6}, {"righttrigger", 7},
    {"guide", 8},      {"start", 9},      {"leftstick", 10},  {"rightstick", 11},
    {"dpup", 12},      {"dpdown", 13},    {"dpleft", 14},     {"dpright", 15},
    {"leftx", 16},     {"lefty", 17},     {"rightx", 18},     {"righty", 19},
    {"back", 20},      {nullptr, 21},
};

SGamepadMapping* SGamepadMapping::s_pGPDatabaseEntries = nullptr;
uint32_t SGamepadMapping::s_databaseChanges = 0;

namespace {

// The copy is made with new[], so the destructor and ToString's callers free it with delete[].
char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// The decimal number at the start of `text` (leading blanks and a sign allowed, as atoi), held within the
// 32-bit range: outside data may carry any number of digits.
int32_t ReadDecimal(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  // Only one sign is taken; "+" and "-" are both consumed, and only "-" negates.
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value at INT_MAX+1 stops further digits from overflowing. "-99999999999" ends as
    // INT_MIN after negation, and "99999999999" is cut to INT_MAX below.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int32_t>(value);
}

int32_t ControlId(const char* name) {
  for (const GamepadNameId* row = g_GPName2Id; row->name != nullptr; ++row) {
    if (strcasecmp(row->name, name) == 0) return row->id;
  }
  // An unknown key gives -1, and CreateFromString then ignores that field.
  return -1;
}

int32_t PlatformFromName(const char* value) {
  if (strcasecmp(value, "windows") == 0) return GAMEPAD_PLATFORM_WINDOWS;
  if (strcasecmp(value, "mac os x") == 0) return GAMEPAD_PLATFORM_MACOS;
  if (strcasecmp(value, "linux") == 0) return GAMEPAD_PLATFORM_LINUX;
  if (strcasecmp(value, "android") == 0) return GAMEPAD_PLATFORM_ANDROID;
  // Any unrecognised platform name is taken as Windows.
  return GAMEPAD_PLATFORM_WINDOWS;
}

const char* PlatformName(int32_t platform) {
  switch (platform) {
    case GAMEPAD_PLATFORM_MACOS: return "Mac OS X";
    case GAMEPAD_PLATFORM_ANDROID: return "android";
    case GAMEPAD_PLATFORM_LINUX: return "linux";
    // Ids not listed here are written as "Windows", so a later parse of the line gives id 0.
    default: return "Windows";
  }
}

}  // namespace

void SGamepadEntry::FromString(const char* text) {
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  size_t at = 0;
  // The sign flags are reset on every call, while kind and index keep their old values unless a
  // valid letter follows.
  flags = 0;
  if (text[0] == '+') {
    flags = GAMEPAD_ENTRY_POSITIVE;
    at = 1;
  } else if (text[0] == '-') {
    flags = GAMEPAD_ENTRY_NEGATIVE;
    at = 1;
  }
  const char letter = at < length ? text[at] : '\0';
  // For example, "-h0.4" has at 1 and length 5, so remaining is 4.
  const size_t remaining = length - at;  // characters from the kind letter on
  switch (letter) {
    case 'h':
      // The mask starts three characters after the letter ("h0.4"); a shorter value has none.
      if (remaining <= 3) break;
      kind = GAMEPAD_ENTRY_HAT;
      // For "h0.4", the index is read from "0.4" and stops at the dot, giving 0; the mask is read
      // from "4", giving 4.
      index = ReadDecimal(text + at + 1);
      hatMask = ReadDecimal(text + at + 3);
      return;
    case 'b':
      kind = GAMEPAD_ENTRY_BUTTON;
      index = ReadDecimal(text + at + 1);
      return;
    case 'a':
      kind = GAMEPAD_ENTRY_AXIS;
      index = ReadDecimal(text + at + 1);
      // '~' is looked for at one position only, two after the letter ("a3~"), and only inside the value.
      if (remaining > 2 && text[at + 2] == '~') flags |= GAMEPAD_ENTRY_INVERTED;
      return;
    default:
      break;
  }
  // This is reached by an unknown letter, an empty value after a sign, or a hat value of three
  // characters or fewer.
  dbg_csol->Output("Unable to parse gamepad mapping value - %s", text);
}

SGamepadMapping::SGamepadMapping(const char* guidText, const char* nameText)
    : guid(CopyText(guidText != nullptr ? guidText : "")),
      name(CopyText(nameText != nullptr ? nameText : "")),
      platform(Wexo_GetPlatform_DoWork()) {}

SGamepadMapping::~SGamepadMapping() {
  delete[] guid;
  delete[] name;
}

SGamepadMapping* SGamepadMapping::CreateFromString(const char* text) {
  if (text == nullptr) return nullptr;
  const std::string line(text);
  const size_t firstComma = line.find(',');
  if (firstComma == std::string::npos) return nullptr;
  const size_t secondComma = line.find(',', firstComma + 1);
  // "guid,name" with only one comma gives null, and nothing is allocated.
  if (secondComma == std::string::npos) return nullptr;

  auto* mapping = new SGamepadMapping(line.substr(0, firstComma).c_str(),
                                      line.substr(firstComma + 1, secondComma - firstComma - 1).c_str());
  size_t start = secondComma + 1;
  // The <= test lets an empty last field be read after a trailing comma. That field has no colon,
  // so the loop ends there; any field without a colon also drops every field after it.
  while (start <= line.size()) {
    size_t end = line.find(',', start);
    if (end == std::string::npos) end = line.size();
    const std::string field = line.substr(start, end - start);
    const size_t colon = field.find(':');
    if (colon == std::string::npos) break;  // a trailing comma ends the line this way
    const std::string key = field.substr(0, colon);
    const std::string value = field.substr(colon + 1);
    if (strcasecmp(key.c_str(), "platform") == 0) {
      // The platform key is matched without regard to case, and its value replaces the
      // creation-time platform.
      mapping->platform = PlatformFromName(value.c_str());
    } else if (!value.empty()) {
      const int32_t id = ControlId(key.c_str());
      // A repeated key is parsed again into the same entry, so the last one written decides.
      if (id >= 0) mapping->bindings[id].FromString(value.c_str());
    }
    start = end + 1;
  }
  return mapping;
}

void SGamepadMapping::AddToDatabase(SGamepadMapping* mapping) {
  // The counter is raised first, so a reader comparing its last seen count knows to hand the
  // database to SDL again.
  ++s_databaseChanges;
  // Pushing to the front makes the newest mapping for a GUID the one FindFromGUID returns.
  mapping->next = s_pGPDatabaseEntries;
  mapping->inDatabase = true;
  s_pGPDatabaseEntries = mapping;
}

void SGamepadMapping::ClearDatabase() {
  ++s_databaseChanges;
  // Pads let go of database mappings before the entries are deleted, so no pad is left pointing at
  // a freed mapping.
  GamePads_DropDatabaseMappings();
  while (s_pGPDatabaseEntries != nullptr) {
    SGamepadMapping* next = s_pGPDatabaseEntries->next;
    delete s_pGPDatabaseEntries;
    s_pGPDatabaseEntries = next;
  }
}

int SGamepadMapping::CreateFromFileAsString(const char* data, int length) {
  if (data == nullptr || length <= 0) return 0;
  // A copy of exactly `length` bytes: the block need not be terminated.
  const std::string block(data, static_cast<size_t>(length));
  int added = 0;
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find_first_of("\r\n", start);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(start, end - start);
    // The whole run of line breaks goes with the line, so blank lines are skipped.
    const size_t next = block.find_first_not_of("\r\n", end);
    // "a\r\n\r\nb" yields the two lines "a" and "b".
    start = next == std::string::npos ? block.size() : next;
    if (!line.empty() && line[0] == '#') continue;
    SGamepadMapping* mapping = CreateFromString(line.c_str());
    if (mapping == nullptr) {
      dbg_csol->Output("Unable to parse mapping string - %s\n", line.c_str());
      continue;
    }
    AddToDatabase(mapping);
    ++added;
  }
  return added;
}

int SGamepadMapping::CreateFromFile(const char* name) {
  if (name == nullptr) return 0;
  int length = 0;
  char* data = nullptr;
  // The save area is checked first, so a copy there shadows the bundled one; the data is released
  // with MemoryManager::Free.
  if (LoadSave::SaveFileExists(name)) {
    data = LoadSave::ReadSaveFile(name, &length);
  } else if (LoadSave::BundleFileExists(name)) {
    data = LoadSave::ReadBundleFile(name, &length);
  }
  if (data == nullptr) return 0;
  const int added = CreateFromFileAsString(data, length);
  MemoryManager::Free(data);
  return added;
}

void GamepadGuidText(const uint8_t* bytes, char (&out)[33]) {
  // Each two-digit write also writes a terminator, which the next pair overwrites; the last one is
  // set explicitly.
  for (int i = 0; i < 16; ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
  out[32] = '\0';
}

SGamepadMapping* SGamepadMapping::FindFromGUID(const uint8_t* bytes) {
  if (bytes == nullptr) return nullptr;
  char digits[33];
  GamepadGuidText(bytes, digits);
  const int32_t platform = Wexo_GetPlatform_DoWork();
  dbg_csol->Output("checking for mapping for %s on %d\n", digits, platform);
  for (SGamepadMapping* mapping = s_pGPDatabaseEntries; mapping != nullptr; mapping = mapping->next) {
    dbg_csol->Output("checking against os=%d, guid=%s\n", mapping->platform, mapping->guid);
    // Both the platform and the GUID must match; the GUID is compared without regard to case.
    if (mapping->platform == platform && strcasecmp(mapping->guid, digits) == 0) return mapping;
  }
  return nullptr;
}

char* SGamepadMapping::ToString() const {
  // The platform is written before the bindings, and each field ends with a comma, so a button-0
  // "a" binding adds "a:b0,".
  std::string line = std::string(guid) + "," + name + ",platform:" + PlatformName(platform) + ",";
  char value[40];
  for (int id = 0; id < GAMEPAD_CONTROL_COUNT; ++id) {
    const SGamepadEntry& entry = bindings[id];
    switch (entry.kind) {
      case GAMEPAD_ENTRY_AXIS: std::snprintf(value, sizeof value, "a%d", entry.index); break;
      case GAMEPAD_ENTRY_BUTTON: std::snprintf(value, sizeof value, "b%d", entry.index); break;
      case GAMEPAD_ENTRY_HAT: std::snprintf(value, sizeof value, "h%d.%d", entry.index, entry.hatMask); break;
      // Unbound controls are skipped, and sign and inversion flags are not written.
      default: continue;
    }
    // The name lookup by id is valid because id stays below 21 and the table's rows are in id
    // order.
    line += g_GPName2Id[id].name;
    line += ':';
    line += value;
    line += ',';
  }
  return CopyText(line.c_str());
}

void GamepadMappings_LoadAtStartup() {
  // The built-in text goes in first, so file and environment mappings end up in front of it and
  // win a GUID lookup.
  SGamepadMapping::CreateFromFileAsString(g_GamepadBuiltinMappings,
                                          static_cast<int>(std::strlen(g_GamepadBuiltinMappings)));
  SGamepadMapping::CreateFromFile("gamecontrollerdb.txt");
  char variable[] = "SDL_GAMECONTROLLERCONFIG";
  if (char* value = EnvironmentGetVariable(variable)) {
    // The whole value is one mapping line.
    if (SGamepadMapping* mapping = SGamepadMapping::CreateFromString(value)) SGamepadMapping::AddToDatabase(mapping);
    // The variable's value is released with MemoryManager::Free, whether or not it parsed.
    MemoryManager::Free(value);
  }
}
