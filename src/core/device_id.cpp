/*
 * Derives a per-machine identifier: PrimaryAddress picks, in name order, the first physical
 * network interface with a usable hardware address, DeviceIdentifierSource falls back to the
 * trimmed machine-id text, and Sha1Hex hashes the chosen text. GetUDID and QJUDID hand the hash
 * out in malloc and memory-manager blocks, or the text stored by SetUDIDOverride while one is set.
 */
#include "core/device_id.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/memory_manager.h"
#include "core/sha1.h"

namespace {

// Kept apart from the text so that an override of "" is still returned instead of falling back to
// the device's own identifier.
bool g_hasOverride = false;
std::string g_override;

// Reads the bytes unchanged, trailing newline included; a file that cannot be opened gives "",
// which callers treat as no source.
std::string ReadWholeText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Six bytes "aa:bb:cc:dd:ee:ff" (either case, trailing blanks allowed) in the upper-case text form; "" when
// the text is not an address or the address is all zeros.
std::string AddressText(const std::string& raw) {
  unsigned int b[6];
  char tail = 0;
  // Seven conversions when a character follows the sixth byte, six when the text ends there; e.g.
  // "00:1a:2b:3c:4d:5e\n" scans six bytes with tail '\n' and becomes "00:1A:2B:3C:4D:5E".
  if (std::sscanf(raw.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &tail) <
      6)
    return std::string();
  if (tail != 0 && !std::isspace(static_cast<unsigned char>(tail))) return std::string();
  if ((b[0] | b[1] | b[2] | b[3] | b[4] | b[5]) == 0) return std::string();
  char text[18];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return text;
}

std::string PrimaryAddress(const char* netRoot) {
  if (netRoot == nullptr) return std::string();
  DIR* dir = opendir(netRoot);
  if (dir == nullptr) return std::string();
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // Sorted so the chosen interface does not depend on the order readdir returns names.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string base = std::string(netRoot) + "/" + name;
    struct stat st;
    if (stat((base + "/device").c_str(), &st) != 0) continue;
    std::string address = AddressText(ReadWholeText(base + "/address"));
    if (!address.empty()) return address;
  }
  return std::string();
}

}  // namespace

std::string Sha1Hex(const std::string& text) {
  SHA1Context ctx;
  SHA1Reset(&ctx);
  SHA1Input(&ctx, reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size()));
  SHA1Result(&ctx);
  char hex[41];
  // Each call writes eight digits and a terminator that the next call overwrites; the last
  // terminator lands at index 40.
  for (int i = 0; i < 5; ++i) std::snprintf(hex + 8 * i, 9, "%08x", ctx.Message_Digest[i]);
  return std::string(hex, 40);
}

std::string DeviceIdentifierSource(const char* netRoot, const char* machineIdFile) {
  std::string address = PrimaryAddress(netRoot);
  if (!address.empty()) return address;
  // The machine id loses its trailing whitespace, so a final newline does not change the hash.
  if (machineIdFile != nullptr) {
    std::string id = ReadWholeText(machineIdFile);
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    return id;
  }
  return std::string();
}

std::string ComputeDeviceIdentifier(const char* netRoot, const char* machineIdFile) {
  const std::string source = DeviceIdentifierSource(netRoot, machineIdFile);
  return source.empty() ? std::string() : Sha1Hex(source);
}

std::string UDIDWithSalt(const char* salt, const char* netRoot, const char* machineIdFile) {
  const std::string source = DeviceIdentifierSource(netRoot, machineIdFile);
  // A null salt hashes the plain source, giving the same value as ComputeDeviceIdentifier.
  return source.empty() ? std::string() : Sha1Hex(source + (salt != nullptr ? salt : ""));
}

void SetUDIDOverride(const char* identifier) {
  g_hasOverride = identifier != nullptr;
  g_override = identifier != nullptr ? identifier : "";
}

char* GetUDID() {
  const std::string id =
      g_hasOverride ? g_override : ComputeDeviceIdentifier("/sys/class/net", "/etc/machine-id");
  char* out = static_cast<char*>(std::malloc(id.size() + 1));
  if (out != nullptr) std::memcpy(out, id.c_str(), id.size() + 1);
  return out;
}

void QJUDID(char** out) {
  if (out == nullptr) return;
  char* id = GetUDID();
  const size_t n = id != nullptr ? std::strlen(id) : 0;
  *out = static_cast<char*>(MemoryManager::Alloc(n + 1, MX_TAG, true));
  if (id != nullptr) std::memcpy(*out, id, n);
  std::free(id);
}
