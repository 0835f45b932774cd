// QJFILE: whole files held in a grow buffer, read at open and written back (to the save area) at close.
// The end of the data is the buffer's used size; the buffer's capacity grows by doubling on writes.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory_manager.h"
#include "core/text_block.h"
#include "data/buffer.h"
#include "data/load_save.h"

namespace {

// Reads stop at the used size, not at the capacity.
int EndOf(const QJFILE* file) { return file->buffer->m_UsedSize; }

void SetPosition(QJFILE* file, int64_t position) {
  // Clamping keeps seeks before the start at 0 and large positions within int32.
  file->buffer->m_Position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX));
}

// Characters strtod can take as part of a number (digits, signs, the point, exponents, hexadecimal digits,
// "inf", "nan(...)"): copying the run of them is enough to parse without reading past the data.
bool MayBeInNumber(unsigned char c) {
  // Taking too much is harmless, because strtod stops at the first character it cannot use and
  // freadreal advances only by what it took.
  return std::isalnum(c) || c == '.' || c == '+' || c == '-' || c == '(' || c == ')' || c == '_';
}

// Appends bytes at the position (the buffer grows): the bytes written.
int WriteBytes(QJFILE* file, const void* bytes, int64_t count) {
  // A count above INT32_MAX writes nothing, as does a failed WriteArray; either way callers see 0.
  if (count <= 0 || count > INT32_MAX || bytes == nullptr) return 0;
  const int n = static_cast<int>(count);
  return file->buffer->WriteArray(eBuffer_U8, static_cast<const unsigned char*>(bytes), n) == 0 ? n : 0;
}

}  // namespace

void* QJFILE::operator new(size_t size) { return MemoryManager::Alloc(size, MX_TAG, true); }
void QJFILE::operator delete(void* p) { MemoryManager::Free(p); }

QJFILE* LoadSave::fopen(const char* name, const char* mode) {
  if (mode == nullptr) mode = "";
  // Each mode letter is looked for anywhere in the string, so "rw" and "wr" behave alike.
  const bool text = std::strchr(mode, 't') != nullptr;
  const bool read = std::strchr(mode, 'r') != nullptr;
  const bool write = std::strchr(mode, 'w') != nullptr;
  const bool append = std::strchr(mode, 'a') != nullptr;
  const bool update = std::strchr(mode, '+') != nullptr;

  char* data = nullptr;
  int length = 0;
  // Bundle data is tried before save data; modes with only w or + start empty and do not read any
  // existing file.
  if (read || append) {
    data = ReadBundleFile(name, &length);
    if (data == nullptr) data = ReadSaveFile(name, &length);
  }
  // Reading a missing file fails; any mode that can write gives an empty file instead.
  if (data == nullptr && !append && !write && !update) return nullptr;

  QJFILE* file = new QJFILE{};
  if (data != nullptr) {
    file->buffer = new Buffer_Standard(length, eBuffer_Grow, 1);
    if (file->buffer->HasFailed()) {
      // The memory manager has reported the size it could not give.
      MemoryManager::Free(data);
      delete file->buffer;
      delete file;
      return nullptr;
    }
    if (length > 0) std::memcpy(file->buffer->m_pData, data, static_cast<size_t>(length));
    static const unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    // In text mode the three mark bytes stay in the buffer and are only skipped by starting the
    // position past them.
    if (text && length >= 3 && std::memcmp(data, kByteOrderMark, 3) == 0) file->buffer->m_Position = 3;
    MemoryManager::Free(data);
  } else {
    file->buffer = new Buffer_Standard();
  }
  if (append || write || update) {
    // Append mode starts writing after the existing data.
    if (append) file->buffer->m_Position = EndOf(file);
    // Only writable files keep a path, which is what makes fclose save them.
    file->path = name != nullptr ? NewTextBlock(name, std::strlen(name)) : nullptr;
    file->write = true;
  }
  file->text = text;
  return file;
}

bool LoadSave::fclose(QJFILE* file) {
  if (file == nullptr) return true;
  bool saved = true;
  // Even when the save fails, everything is still freed, and false is returned.
  if (file->write && file->path != nullptr) saved = file->buffer->Save(file->path, 0, -1);
  if (file->path != nullptr) MemoryManager::Free(file->path);
  delete file->buffer;
  delete file;
  return saved;
}

int LoadSave::ftell(QJFILE* file) { return file->buffer->m_Position; }

int LoadSave::fseek(QJFILE* file, int offset, int whence) {
  const int64_t position = file->buffer->m_Position;
  const int end = EndOf(file);
  switch (whence) {
    case 0:
      SetPosition(file, offset);
      break;
    case 1:
      SetPosition(file, position + offset);
      break;
    case 2:
      // End-relative offsets count backward and are clamped into 0..end; with end 100, offset 30
      // gives 70, negative offsets give 100, and 500 gives 0.
      SetPosition(file, end - std::min(std::max(offset, 0), end));
      break;
    default:
      break;
  }
  // An unknown whence leaves the position as it is and still returns it.
  return file->buffer->m_Position;
}

bool LoadSave::qjfeof(QJFILE* file) { return file->buffer->m_Position >= EndOf(file); }

bool LoadSave::qjfeoln(QJFILE* file) {
  if (qjfeof(file)) return true;
  // The qjfeof check above ensures the position is inside the used data.
  const uint8_t c = file->buffer->m_pData[file->buffer->m_Position];
  return c == '\r' || c == '\n';
}

int LoadSave::fgetc(QJFILE* file) {
  const int64_t position = file->buffer->m_Position;
  // The position advances even at the end, so each read past the end keeps moving it forward.
  SetPosition(file, position + 1);
  if (position >= EndOf(file)) return -1;
  return static_cast<int8_t>(file->buffer->m_pData[position]);
}

int LoadSave::freadreal(QJFILE* file, double* value) {
  const uint8_t* data = file->buffer->m_pData;
  const int end = EndOf(file);
  int position = file->buffer->m_Position;
  while (position < end && std::isspace(data[position])) ++position;
  std::string number;
  for (int i = position; i < end && MayBeInNumber(data[i]); ++i) number += static_cast<char>(data[i]);
  char* stop = nullptr;
  const double parsed = std::strtod(number.c_str(), &stop);
  const int used = static_cast<int>(stop - number.c_str());
  // For data "  12.5,3", two spaces are skipped, "12.5" is collected, strtod uses 4 characters,
  // the position moves 6, and 4 is returned.
  if (value != nullptr) *value = used > 0 ? parsed : 0.0;
  SetPosition(file, static_cast<int64_t>(position) + used);
  return used;
}

int LoadSave::fread(void* dst, int size, int count, QJFILE* file) {
  const int64_t wanted = static_cast<int64_t>(size) * count;
  const int64_t position = file->buffer->m_Position;
  const int64_t available = EndOf(file) - position;
  // A short read copies what is left; asking for 10 bytes with 4 left copies 4 and returns a byte
  // count, not an element count.
  const int64_t n = std::min(wanted, available);
  if (n <= 0 || dst == nullptr) return 0;
  std::memcpy(dst, file->buffer->m_pData + position, static_cast<size_t>(n));
  SetPosition(file, position + n);
  return static_cast<int>(n);
}

int LoadSave::fwrite(const void* src, int size, int count, QJFILE* file) {
  return WriteBytes(file, src, static_cast<int64_t>(size) * count);
}

int LoadSave::fputs(QJFILE* file, const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  std::string out;
  for (size_t i = 0; text[i] != '\0'; ++i) {
    // A CR is inserted before each LF that does not already follow one, so "a\nb\r\n" becomes
    // "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  // The count returned includes any inserted CR bytes.
  return WriteBytes(file, out.data(), static_cast<int64_t>(out.size()));
}
