#include "input/io_record.h"

#include <cstring>

#include "core/console.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/startup_flags.h"

FILE* g_hIOFile = nullptr;

namespace {
// One field of the record: `count` elements of `width` bytes each (1, 2 or 4), little-endian. A null
// `data` is the spare pair: written as zeros, skipped when read.
struct RecordField {
  void* data;
  int width;
  size_t count;
  constexpr size_t Size() const { return static_cast<size_t>(width) * count; }
};

// The one field list of both directions, in file order.
constexpr RecordField kFields[] = {
    {&_IO_LastChar, 2, 1},
    {_IO_InputString, 2, IO_INPUT_STRING_UNITS},
    {&_IO_LastKey, 4, 1},
    {&_IO_CurrentKey, 4, 1},
    {_IO_KeyDown, 1, IO_KEY_CODES},
    {_IO_KeyReleased, 1, IO_KEY_CODES},
    {_IO_KeyPressed, 1, IO_KEY_CODES},
    {_IO_LastButton, 4, IO_MOUSE_DEVICES},
    {_IO_CurrentButton, 4, IO_MOUSE_DEVICES},
    {_IO_ButtonDown, 1, IO_BUTTON_SLOTS},
    {_IO_ButtonReleased, 1, IO_BUTTON_SLOTS},
    {_IO_ButtonPressed, 1, IO_BUTTON_SLOTS},
    {_IO_WheelUp, 1, IO_MOUSE_DEVICES},
    {_IO_WheelDown, 1, IO_MOUSE_DEVICES},
    {nullptr, 4, 2},
    {&g_MouseX, 4, 1},
    {&g_MouseY, 4, 1},
};

constexpr size_t FieldsSize() {
  size_t total = 0;
  for (const RecordField& f : kFields) total += f.Size();
  return total;
}
static_assert(FieldsSize() == IO_RECORD_SIZE, "the record's fields must fill it exactly");

uint32_t Element(const RecordField& f, size_t i) {
  switch (f.width) {
    case 1: return static_cast<const uint8_t*>(f.data)[i];
    case 2: return static_cast<const uint16_t*>(f.data)[i];
    default: return static_cast<uint32_t>(static_cast<const int32_t*>(f.data)[i]);
  }
}

void SetElement(const RecordField& f, size_t i, uint32_t v) {
  switch (f.width) {
    case 1: static_cast<uint8_t*>(f.data)[i] = static_cast<uint8_t>(v); break;
    case 2: static_cast<uint16_t*>(f.data)[i] = static_cast<uint16_t>(v); break;
    default: static_cast<int32_t*>(f.data)[i] = static_cast<int32_t>(v); break;
  }
}
}  // namespace

void IO_Record_Assemble(uint8_t* out) {
  for (const RecordField& f : kFields) {
    for (size_t i = 0; i < f.count; ++i) {
      const uint32_t v = f.data != nullptr ? Element(f, i) : 0;
      for (int b = 0; b < f.width; ++b) *out++ = static_cast<uint8_t>(v >> (8 * b));
    }
  }
}

bool IO_Record_Apply(const uint8_t* record, size_t size) {
  size_t offset = 0;
  bool pointer = false;
  for (const RecordField& f : kFields) {
    if (offset + f.Size() > size) break;
    if (f.data != nullptr) {
      const uint8_t* in = record + offset;
      for (size_t i = 0; i < f.count; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < f.width; ++b) v |= static_cast<uint32_t>(*in++) << (8 * b);
        SetElement(f, i, v);
      }
    }
    offset += f.Size();
    if (f.data == &g_MouseY) pointer = true;
  }
  return pointer;
}

void IO_Record_Close() {
  if (g_hIOFile != nullptr) std::fclose(g_hIOFile);
  g_hIOFile = nullptr;
}

void IO_Record_Open() {
  IO_Record_Close();
  if (g_pIO_RecordFileName.empty() || (!g_IO_Record && !g_IO_Playback)) return;
  if (g_IO_Playback) g_IO_Record = false;
  const char* name = g_pIO_RecordFileName.c_str();
  g_hIOFile = std::fopen(name, g_IO_Playback ? "rb" : "w+b");
  if (g_hIOFile == nullptr) {
    dbg_csol->Output("Unable to open the input %s file \"%s\"\n", g_IO_Playback ? "playback" : "record", name);
    return;
  }
  std::setvbuf(g_hIOFile, nullptr, _IONBF, 0);
}

void IO_Record() {
  if (g_hIOFile == nullptr) return;
  uint8_t record[IO_RECORD_SIZE];
  IO_Record_Assemble(record);
  std::fwrite(record, 1, sizeof record, g_hIOFile);
  std::fflush(g_hIOFile);
}

void IO_Playback_Update() {
  if (g_hIOFile == nullptr || std::feof(g_hIOFile)) return;
  uint8_t record[IO_RECORD_SIZE];
  const size_t got = std::fread(record, 1, sizeof record, g_hIOFile);
  const bool pointer = IO_Record_Apply(record, got);
  // A recorded text need not hold its terminator.
  _IO_InputString[IO_INPUT_STRING_MAX] = 0;
  if (pointer) {
    g_MousePosX[0] = g_MouseX;
    g_MousePosY[0] = g_MouseY;
  }
}
