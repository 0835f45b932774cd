// The oldest file family: one current file (text slot 0), a platform stream. Names go through the file
// layer like every other game file name: reads open the save area's copy, else the bundle's, and writes
// land in the save area (an absolute name or one leading out of the areas opens nothing). A file opened
// for writing streams into a safe save that replaces the file when it is closed.
#include <cstdio>
#include <string>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "data/file_functions.h"
#include "core/safe_file_writer.h"
#include "data/file_slots.h"
#include "data/load_save.h"

namespace {

constexpr int kReading = 1;
constexpr int kWriting = 2;
// Reads of this family stop after this many bytes.
constexpr int kLineLimit = 1023;

TextFileSlot& Current() { return g_TextFiles[0]; }

// The save behind a file open for writing: g_LegacyFile is then its stream, and closing commits it.
SafeFileWriter& LegacyWriter() {
  static SafeFileWriter writer;
  return writer;
}

void CloseCurrent() {
  SafeFileWriter& writer = LegacyWriter();
  if (writer.active()) {
    writer.Commit();  // a failed save is reported by the writer and leaves the old file
  } else if (g_LegacyFile != nullptr) {
    std::fclose(g_LegacyFile);
  }
  g_LegacyFile = nullptr;
  Current().status = 0;
}

// The mapped path of an existing file: the save area's copy, else the bundle's, else "".
std::string ExistingPath(const char* name) {
  if (LoadSave::SaveFileExists(name)) return LoadSave::_GetSaveFileName(name);
  if (LoadSave::BundleFileExists(name)) return LoadSave::_GetBundleFileName(name);
  return std::string();
}

void OpenForReading(const char* name) {
  CloseCurrent();
  const std::string path = ExistingPath(name);
  g_LegacyFile = path.empty() ? nullptr : std::fopen(path.c_str(), "rt");
  Current().status = g_LegacyFile != nullptr ? kReading : 0;
}

// Streams the new file into the writer's temporary file; appending starts from a copy of the old file (the
// save area's, else the bundle's).
void OpenForWriting(const char* name, bool append) {
  CloseCurrent();
  const std::string path = LoadSave::_GetSaveFileName(name);
  if (path.empty()) {
    dbg_csol->Output("Unable to open %s: the name leads outside the save area\n", name);
    return;
  }
  EnsureDirectoryIsCreated(path.c_str());
  SafeFileWriter& writer = LegacyWriter();
  bool ok = writer.Begin(path.c_str());
  const std::string oldPath = append ? ExistingPath(name) : std::string();
  if (ok && !oldPath.empty()) {
    if (std::FILE* old = std::fopen(oldPath.c_str(), "rb")) {
      ok = writer.CopyFrom(old);
      std::fclose(old);
    }
  }
  if (!ok) {
    writer.Abandon();
    return;
  }
  g_LegacyFile = writer.stream();
  Current().status = kWriting;
}

// The current file when its status is `status`, or null after the action error `message`.
FILE* CurrentWithStatus(int status, const char* message) {
  if (Current().status == status && g_LegacyFile != nullptr) return g_LegacyFile;
  Error_Show_Action(message, false);
  return nullptr;
}

FILE* Reading() { return CurrentWithStatus(kReading, "File not opened for reading."); }
FILE* Writing() { return CurrentWithStatus(kWriting, "File not opened for writing."); }

const char* StringArg(RValue* args, int i) {
  if (KindOf(&args[i]) != VALUE_STRING) return nullptr;
  const char* text = args[i].pRefString != nullptr ? args[i].pRefString->get() : nullptr;
  return text != nullptr ? text : "";
}

// Opens the name argument (which must be a string, else the action error `message`) for writing.
void OpenNameForWriting(RValue* args, bool append, const char* message) {
  const char* name = StringArg(args, 0);
  if (name == nullptr) {
    Error_Show_Action(message, false);
    return;
  }
  OpenForWriting(name, append);
}

}  // namespace

MX_BUILTIN(F_FileOpenRead) {
  CloseCurrent();
  const char* name = QJGetString(args, 0);
  if (name != nullptr) OpenForReading(name);
}

MX_BUILTIN(F_FileOpenWrite) { OpenNameForWriting(args, false, "Error opening file for writing."); }
MX_BUILTIN(F_FileOpenAppend) { OpenNameForWriting(args, true, "Error opening file for appending."); }

void CloseLegacyFile() { CloseCurrent(); }

MX_BUILTIN(F_FileClose) { CloseCurrent(); }

// True when no byte is left (the next read would find the end).
MX_BUILTIN(F_FileEof) {
  FILE* f = CurrentWithStatus(kReading, "File is not opened for reading.");
  if (f == nullptr) return;
  const int c = std::fgetc(f);
  if (c != EOF) std::ungetc(c, f);
  Result_SetReal(result, c == EOF ? 1 : 0);
}

// Bytes up to the first CR or LF (consumed, not kept) or the end.
MX_BUILTIN(F_FileReadString) {
  FILE* f = Reading();
  if (f == nullptr) return;
  std::string text;
  while (static_cast<int>(text.size()) < kLineLimit) {
    const int c = std::fgetc(f);
    if (c == EOF || c == '\r' || c == '\n') break;
    text += static_cast<char>(c);
  }
  QJCreateString(&result, text.c_str());
}

MX_BUILTIN(F_FileReadReal) {
  FILE* f = Reading();
  if (f == nullptr) return;
  double value = 0;
  if (std::fscanf(f, "%lf", &value) == 1) Result_SetReal(result, value);
}

// Bytes up to and including the next LF, or to the end.
MX_BUILTIN(F_FileReadLn) {
  FILE* f = Reading();
  if (f == nullptr) return;
  char line[kLineLimit + 1];
  if (std::fgets(line, sizeof line, f) == nullptr) line[0] = '\0';
  QJCreateString(&result, line);
}

MX_BUILTIN(F_FileWriteString) {
  FILE* f = Writing();
  const char* text = f != nullptr ? QJGetString(args, 0) : nullptr;
  if (f != nullptr) std::fprintf(f, "%s", text != nullptr ? text : "");
}

MX_BUILTIN(F_FileWriteReal) {
  FILE* f = Writing();
  if (f != nullptr) std::fprintf(f, "%10.4f", QJGetReal(args, 0));
}

MX_BUILTIN(F_FileWriteLn) {
  FILE* f = Writing();
  if (f != nullptr) std::fprintf(f, "\n");
}
