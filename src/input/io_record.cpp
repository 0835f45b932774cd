/*
 * Turns the latched input state into fixed-size records and back, so a run can be written to a
 * file and later fed from it. Both directions walk the same kFields table in file order, so they
 * cannot disagree on the layout. IO_Record_Open sets g_hIOFile. After that, each IO_Record call
 * appends one record, or each IO_Playback_Update call reads one, and both do nothing while no file
 * is open.
 */
#include "input/io_record.h"

#include <bit>
#include <cstring>

#include "core/console.h"
#include "input/io_feed.h"
#include "input/io_state.h"
#include "input/mouse_position.h"
#include "runner/run/startup_flags.h"

FILE* g_hIOFile = nullptr;

namespace {
// One field of the record: its variable and byte size. A null `data` is the spare pair: written as zeros,
// skipped when read.
struct RecordField {
  void* data;
  size_t size;
  constexpr size_t Size() const { return size; }
};

// The address and sizeof come from the variable itself, so a field's byte count follows its
// declared type.
#define MX_FIELD(variable) RecordField{&(variable), sizeof(variable)}
// The one field list of both directions, in file order.
constexpr RecordField kFields[] = {
    MX_FIELD(_IO_LastChar),      MX_FIELD(_IO_InputString),    MX_FIELD(_IO_LastKey),
    MX_FIELD(_IO_CurrentKey),    MX_FIELD(_IO_KeyDown),        MX_FIELD(_IO_KeyReleased),
    MX_FIELD(_IO_KeyPressed),    MX_FIELD(_IO_LastButton),     MX_FIELD(_IO_CurrentButton),
    MX_FIELD(_IO_ButtonDown),    MX_FIELD(_IO_ButtonReleased), MX_FIELD(_IO_ButtonPressed),
    MX_FIELD(_IO_WheelUp),       MX_FIELD(_IO_WheelDown),      RecordField{nullptr, 2 * sizeof(int32_t)},
    MX_FIELD(g_MouseX),          MX_FIELD(g_MouseY),
};
#undef MX_FIELD

constexpr size_t FieldsSize() {
  size_t total = 0;
  for (const RecordField& f : kFields) total += f.Size();
  return total;
}
// Adding or resizing a state variable without also changing IO_RECORD_SIZE stops the build here.
static_assert(FieldsSize() == IO_RECORD_SIZE, "the record's fields must fill it exactly");

// The record's integers are little-endian: on this host the fields are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the record file is written by copying the fields");
}  // namespace

void IO_Record_Assemble(uint8_t* out) {
  for (const RecordField& f : kFields) {
    if (f.data != nullptr) {
      std::memcpy(out, f.data, f.Size());
    } else {
      std::memset(out, 0, f.Size());
    }
    out += f.Size();
  }
}

bool IO_Record_Apply(const uint8_t* record, size_t size) {
  size_t offset = 0;
  bool pointer = false;
  for (const RecordField& f : kFields) {
    // The first field that does not fit ends the loop, and it and every later field keep their
    // current values.
    if (offset + f.Size() > size) break;
    if (f.data != nullptr) std::memcpy(f.data, record + offset, f.Size());
    offset += f.Size();
    // g_MouseY is the last field, so this is reached only when the whole record was read. With
    // 3,030 bytes, g_MouseX (3,026..3,030) is taken, but g_MouseY needs 3,034, so the result is
    // false.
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
  // feof turns true only after a read came up short, so one read past the last record still
  // happens and applies no fields.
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
