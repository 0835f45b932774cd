// The oldest file family: one current file (text slot 0), a platform stream opened on the name unchanged,
// relative to the process's current directory.
#include <cstdio>
#include <string>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/file_support.h"
#include "data/file_functions.h"
#include "data/file_slots.h"

namespace {

constexpr int kReading = 1;
constexpr int kWriting = 2;
// Reads of this family stop after this many bytes.
constexpr int kLineLimit = 1023;

TextFileSlot& Current() { return g_TextFiles[0]; }

void CloseCurrent() {
  if (g_LegacyFile != nullptr) std::fclose(g_LegacyFile);
  g_LegacyFile = nullptr;
  Current().status = 0;
}

void Open(const char* name, const char* mode, int status) {
  CloseCurrent();
  g_LegacyFile = std::fopen(name, mode);
  Current().status = g_LegacyFile != nullptr ? status : 0;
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
void OpenForWriting(RValue* args, const char* mode, const char* message) {
  const char* name = StringArg(args, 0);
  if (name == nullptr) {
    Error_Show_Action(message, false);
    return;
  }
  Open(name, mode, kWriting);
}

}  // namespace

MX_BUILTIN(F_FileOpenRead) {
  CloseCurrent();
  const char* name = QJGetString(args, 0);
  if (name != nullptr && FileExists(name)) Open(name, "rt", kReading);
}

MX_BUILTIN(F_FileOpenWrite) { OpenForWriting(args, "w+", "Error opening file for writing."); }
MX_BUILTIN(F_FileOpenAppend) { OpenForWriting(args, "a+", "Error opening file for appending."); }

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
