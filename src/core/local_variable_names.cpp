// The local name tables of functions, read from the functions chunk of the game data file.
#include <cstring>

#include "core/code_variable.h"
#include "core/error_report.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"

CLocalVariableNames* g_localVariableNamesForFunctions = nullptr;
int g_numFunctionsForLocalVars = 0;

namespace {

// A reader over the file image that refuses everything outside it.
class ImageReader {
 public:
  ImageReader(const uint8_t* image, size_t length, size_t pos) : m_image(image), m_length(length), m_pos(pos) {}

  bool ReadU32(uint32_t* out) {
    if (m_pos > m_length || m_length - m_pos < 4) return false;
    std::memcpy(out, m_image + m_pos, 4);  // little-endian host
    m_pos += 4;
    return true;
  }
  bool ReadI32(int32_t* out) {
    uint32_t u;
    if (!ReadU32(&u)) return false;
    std::memcpy(out, &u, 4);
    return true;
  }
  size_t Remaining() const { return m_pos > m_length ? 0 : m_length - m_pos; }

  // An owned copy of the NUL-terminated text at an image offset; offset 0 gives null. False when the offset
  // or the text's end lies outside the image.
  bool NameAt(uint32_t offset, char** out) const {
    *out = nullptr;
    if (offset == 0) return true;
    if (offset >= m_length) return false;
    if (std::memchr(m_image + offset, 0, m_length - offset) == nullptr) return false;
    *out = QJStrDup(reinterpret_cast<const char*>(m_image + offset));
    return true;
  }

 private:
  const uint8_t* m_image;
  size_t m_length;
  size_t m_pos;
};

void FreeTables(CLocalVariableNames* tables, int count) {
  if (tables == nullptr) return;
  for (int i = 0; i < count; ++i) {
    QJStrFree(tables[i].pName);
    for (int j = 0; j < tables[i].count; ++j) QJStrFree(tables[i].ppNames[j]);
    MemoryManager::Free(tables[i].ppNames);
  }
  MemoryManager::Free(tables);
}

// Reads one record into `record` (zeroed by the caller); false on anything outside the image.
bool ReadRecord(ImageReader& reader, CLocalVariableNames& record) {
  int32_t count;
  uint32_t nameOffset;
  if (!reader.ReadI32(&count) || !reader.ReadU32(&nameOffset)) return false;
  if (count < 0 || static_cast<size_t>(count) > reader.Remaining() / 8) return false;
  if (!reader.NameAt(nameOffset, &record.pName)) return false;
  if (count > 0)
    record.ppNames = static_cast<char**>(MemoryManager::Alloc(sizeof(char*) * static_cast<size_t>(count), MX_TAG, true));
  for (int j = 0; j < count; ++j) {
    int32_t unused;
    uint32_t offset;
    if (!reader.ReadI32(&unused) || !reader.ReadU32(&offset)) return false;
    if (!reader.NameAt(offset, &record.ppNames[j])) return false;
    record.count = j + 1;  // so that a failure frees the names read so far
  }
  record.count = count;
  return true;
}

}  // namespace

bool Code_Variable_Read_Local_Names(const uint8_t* image, size_t length, const uint8_t* block) {
  bool inside = image != nullptr && block >= image && static_cast<size_t>(block - image) <= length;
  ImageReader reader(image, length, inside ? static_cast<size_t>(block - image) : length + 1);
  int32_t functions = 0;
  // Each record takes at least 8 bytes, which bounds the count by the bytes left.
  bool ok = inside && reader.ReadI32(&functions) && functions >= 0 &&
            static_cast<size_t>(functions) <= reader.Remaining() / 8;
  CLocalVariableNames* tables = nullptr;
  int done = 0;
  if (ok && functions > 0) {
    tables = static_cast<CLocalVariableNames*>(
        MemoryManager::Alloc(sizeof(CLocalVariableNames) * static_cast<size_t>(functions), MX_TAG, true));
    for (; done < functions; ++done) {
      if (!ReadRecord(reader, tables[done])) {
        ++done;  // the partly read record is freed too
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    FreeTables(tables, done);
    QJError("Error on load\nLocal variable names lie outside the game data\n");
    return false;
  }
  // A later reading replaces the tables; the earlier ones stay allocated, so names handed out stay valid.
  g_localVariableNamesForFunctions = tables;
  g_numFunctionsForLocalVars = functions;
  return true;
}

const CLocalVariableNames* Code_Variable_Local_Names_Of(const char* functionName) {
  if (functionName == nullptr) return nullptr;
  for (int i = 0; i < g_numFunctionsForLocalVars; ++i) {
    const char* name = g_localVariableNamesForFunctions[i].pName;
    if (name != nullptr && std::strcmp(name, functionName) == 0) return &g_localVariableNamesForFunctions[i];
  }
  return nullptr;
}

void Code_Variable_Free_Local_Names() {
  FreeTables(g_localVariableNamesForFunctions, g_numFunctionsForLocalVars);
  g_localVariableNamesForFunctions = nullptr;
  g_numFunctionsForLocalVars = 0;
}
