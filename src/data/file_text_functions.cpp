// The file_text_* built-ins: text files held whole in memory (QJFILE) and written back when closed.
#include <cstdio>
#include <cstring>
#include <string>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "data/buffer.h"
#include "data/file_functions.h"
#include "data/file_open.h"
#include "data/file_slots.h"
#include "data/load_save.h"

namespace {

constexpr int kReading = 1;
constexpr int kWriting = 2;

const char* NameArg(RValue* args, int i) {
  const char* name = QJGetString(args, i);
  return name != nullptr ? name : "";
}

// The slot named by argument i when its status is `status`, or null after the action error `message`.
TextFileSlot* SlotWithStatus(RValue* args, int i, int status, const char* message) {
  const int handle = QJGetInt32(args, i);
  if (handle >= 1 && handle < FILE_SLOTS && g_TextFiles[handle].status == status) return &g_TextFiles[handle];
  Error_Show_Action(message, false);
  return nullptr;
}

TextFileSlot* Reading(RValue* args) {
  return SlotWithStatus(args, 0, kReading, "File is not opened for reading.");
}
TextFileSlot* Writing(RValue* args) {
  return SlotWithStatus(args, 0, kWriting, "File not opened for writing.");
}

void ReportOpenFailure(const char* nameOrPath) {
  dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", nameOrPath);
}

// Occupies `slot` with an open file; the result becomes the handle.
void Occupy(RValue& result, int slot, int status, const std::string& name, QJFILE* file) {
  TextFileSlot& s = g_TextFiles[slot];
  ReplaceName(s.name, name);
  s.file = file;
  s.status = status;
  Result_SetReal(result, slot);
}

// A read-only text file holding a copy of `length` bytes.
QJFILE* MemoryFile(const char* data, int length) {
  QJFILE* file = new QJFILE{};
  file->buffer = new Buffer_Standard(length, eBuffer_Grow, 1);
  if (length > 0) std::memcpy(file->buffer->m_pData, data, static_cast<size_t>(length));
  file->text = true;
  return file;
}

// Copies a file present only in the bundle area to the save path `path`, so that appending keeps it.
void CopyBundleFileToSaveArea(const char* name, const std::string& path) {
  QJFILE* source = LoadSave::fopen(name, "rb");
  if (source == nullptr) return;
  QJFILE* copy = LoadSave::fopen(path.c_str(), "wb");
  LoadSave::fwrite(source->buffer->m_pData, 1, source->buffer->m_UsedSize, copy);
  LoadSave::fclose(copy);
  LoadSave::fclose(source);
}

// Opens the save-area file of a name for writing with `mode` ("w" or "a+").
void OpenForWriting(RValue& result, const char* name, const char* mode, bool copyFromBundle) {
  Result_SetReal(result, -1);
  const int slot = FindFreeTextSlot();
  if (slot < 0) return;
  const std::string path = LoadSave::_GetSaveFileName(name);
  if (path.empty()) {
    ReportOpenFailure(name);
    return;
  }
  EnsureDirectoryIsCreated(path.c_str());
  if (copyFromBundle && !LoadSave::SaveFileExists(name) && LoadSave::BundleFileExists(name)) {
    CopyBundleFileToSaveArea(name, path);
  }
  QJFILE* file = LoadSave::fopen(path.c_str(), mode);
  if (file == nullptr) {
    ReportOpenFailure(path.c_str());
    return;
  }
  Occupy(result, slot, kWriting, path, file);
}

}  // namespace

MX_BUILTIN(F_FileTextOpenRead) {
  Result_SetReal(result, -1);
  const int slot = FindFreeTextSlot();
  if (slot < 0) return;
  const char* name = NameArg(args, 0);
  const std::string path = MapExistingFile(name, false);
  if (path.empty()) {
    ReportOpenFailure(name);
    return;
  }
  QJFILE* file = LoadSave::fopen(path.c_str(), "rt");
  if (file == nullptr) {
    ReportOpenFailure(path.c_str());
    return;
  }
  Occupy(result, slot, kReading, path, file);
}

MX_BUILTIN(F_FileTextSet) {
  Result_SetReal(result, -1);
  const int slot = FindFreeTextSlot();
  if (slot < 0) return;
  if (KindOf(&args[0]) != VALUE_STRING) {
    dbg_csol->Output("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const char* text = args[0].pRefString != nullptr ? args[0].pRefString->get() : nullptr;
  if (text == nullptr) text = "";
  Occupy(result, slot, kReading, "FileFromString", MemoryFile(text, static_cast<int>(std::strlen(text))));
}

MX_BUILTIN(F_FileTextOpenWrite) { OpenForWriting(result, NameArg(args, 0), "w", false); }
MX_BUILTIN(F_FileTextOpenAppend) { OpenForWriting(result, NameArg(args, 0), "a+", true); }

MX_BUILTIN(F_FileTextClose) {
  const int handle = QJGetInt32(args, 0);
  if (handle < 1 || handle >= FILE_SLOTS) {
    Error_Show_Action("Trying to close text file that has not been opened.", false);
    return;
  }
  TextFileSlot& s = g_TextFiles[handle];
  if (s.status == kReading || s.status == kWriting) {
    MemoryManager::Free(s.name);
    LoadSave::fclose(s.file);
  }
  s = TextFileSlot{};
}

MX_BUILTIN(F_FileTextEof) {
  if (TextFileSlot* s = Reading(args)) Result_SetReal(result, LoadSave::qjfeof(s->file) ? 1 : 0);
}

MX_BUILTIN(F_FileTextEoln) {
  if (TextFileSlot* s = Reading(args)) Result_SetReal(result, LoadSave::qjfeoln(s->file) ? 1 : 0);
}

// Bytes up to a line break or the end; the line break stays unread. A 0xFF byte ends it like the end does.
MX_BUILTIN(F_FileTextReadString) {
  TextFileSlot* s = Reading(args);
  if (s == nullptr) return;
  std::string text;
  text.reserve(1024);
  for (int c = LoadSave::fgetc(s->file); c != -1; c = LoadSave::fgetc(s->file)) {
    if (c == '\r' || c == '\n') {
      LoadSave::fseek(s->file, -1, 1);
      break;
    }
    text += static_cast<char>(c);
  }
  QJCreateString(&result, text.c_str());
}

MX_BUILTIN(F_FileTextReadReal) {
  TextFileSlot* s = Reading(args);
  if (s == nullptr) return;
  double value = 0;
  LoadSave::freadreal(s->file, &value);
  Result_SetReal(result, value);
}

// Bytes up to and including the next LF, or to the end.
MX_BUILTIN(F_FileTextReadLn) {
  TextFileSlot* s = Reading(args);
  if (s == nullptr) return;
  std::string text;
  for (int c = LoadSave::fgetc(s->file); c != -1; c = LoadSave::fgetc(s->file)) {
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  QJCreateString(&result, text.c_str());
}

MX_BUILTIN(F_FileTextWriteString) {
  TextFileSlot* s = Writing(args);
  if (s != nullptr) LoadSave::fputs(s->file, NameArg(args, 1));
}

MX_BUILTIN(F_FileTextWriteReal) {
  TextFileSlot* s = Writing(args);
  if (s == nullptr) return;
  char text[64];
  std::snprintf(text, sizeof text, "%g ", QJGetReal(args, 1));
  LoadSave::fputs(s->file, text);
}

MX_BUILTIN(F_FileTextWriteLn) {
  TextFileSlot* s = Writing(args);
  if (s != nullptr) LoadSave::fputs(s->file, "\n");
}
