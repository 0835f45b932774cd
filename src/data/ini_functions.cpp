// The ini_* built-ins and their fast entries.
#include "data/ini_functions.h"

#include <cstdio>
#include <cstdlib>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"
#include "data/ini_file.h"

// The single document shared by all the ini_* entries. Opening another document, or opening from a
// string, replaces it only after CloseDocument has written and deleted the old one.
IniFile* g_IniFile = nullptr;

namespace {

constexpr const char* kNoDocumentToRead = "Trying to read from undefined INI file";
constexpr const char* kNoDocumentToChange = "Trying to change undefined INI file";

// Reports the action error when no document is open.
bool RequireDocument(const char* message) {
  if (g_IniFile != nullptr) return true;
  Error_Show_Action(message, false);
  return false;
}

const char* TextArg(RValue* args, int i) {
  const char* text = QJGetString(args, i);
  return text != nullptr ? text : "";
}

// Text of a string value; null for any other kind.
const char* StringOf(const RValue* value) {
  // A string value whose reference is null gives "" rather than null, so ini_open on such a value
  // still opens a document named "".
  if (value == nullptr || KindOf(value) != VALUE_STRING) return nullptr;
  const char* text = value->pRefString != nullptr ? value->pRefString->get() : nullptr;
  return text != nullptr ? text : "";
}

// Writes the open document when it changed, and closes it.
void CloseDocument() {
  if (g_IniFile == nullptr) return;
  // WriteIniFile writes the file only when the document is dirty. The text it returns is always
  // built, and here it is dropped.
  MemoryManager::Free(g_IniFile->WriteIniFile());
  delete g_IniFile;
  g_IniFile = nullptr;
}

void SetBool(RValue& result, bool value) { Result_SetReal(result, value ? 1.0 : 0.0); }

}  // namespace

void QJZSL_ini_open(const RValue* name) {
  const char* text = StringOf(name);
  // A name that is not a string returns before CloseDocument, so the open document stays open.
  if (text == nullptr) return;
  CloseDocument();
  g_IniFile = new IniFile(text, true);
}

void QJZSL_ini_open_from_string(const RValue* text) {
  CloseDocument();
  const char* source = StringOf(text);
  g_IniFile = new IniFile();
  g_IniFile->SetText(source != nullptr ? source : "");
}

void QJZSL_ini_close(RValue* result) {
  if (g_IniFile == nullptr) {
    QJCreateString(result, "");
    return;
  }
  // The text is built and returned even when nothing changed, in which case no file is written.
  char* text = g_IniFile->WriteIniFile();
  QJCreateString(result, text != nullptr ? text : "");
  MemoryManager::Free(text);
  delete g_IniFile;
  g_IniFile = nullptr;
}

double QJZSL_ini_read_real(const char* section, const char* key, double defaultValue) {
  if (!RequireDocument(kNoDocumentToRead)) return defaultValue;
  IniFile::Key* found = g_IniFile->GetKey(section, key);
  return found != nullptr ? std::atof(found->value) : defaultValue;
}

void QJZSL_ini_write_real(const char* section, const char* key, double value) {
  if (!RequireDocument(kNoDocumentToRead)) return;
  char text[512];
  // "%f" gives six decimals, so 1.5 is stored as "1.500000". Even the largest double, at 309
  // integer digits plus ".000000", fits in 512 bytes.
  std::snprintf(text, sizeof text, "%f", value);
  g_IniFile->SetKey(section, key, text);
}

MX_BUILTIN(F_IniOpenFromString) { QJZSL_ini_open_from_string(&args[0]); }
MX_BUILTIN(F_IniOpen) { QJZSL_ini_open(&args[0]); }
MX_BUILTIN(F_IniClose) { QJZSL_ini_close(&result); }

MX_BUILTIN(F_IniReadString) {
  if (!RequireDocument(kNoDocumentToRead)) return;
  IniFile::Key* found = g_IniFile->GetKey(TextArg(args, 0), TextArg(args, 1));
  if (found != nullptr) {
    QJCreateString(&result, found->value);
    return;
  }
  // The cursor, buffer and capacity are passed by address, so the block freed afterwards is
  // whatever STRING_RValue left in `buffer`.
  int capacity = 64;
  char* buffer = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(capacity), MX_TAG, true));
  char* cursor = buffer;
  STRING_RValue(&cursor, &buffer, &capacity, &args[2]);
  QJCreateString(&result, buffer);
  MemoryManager::Free(buffer);
}

MX_BUILTIN(F_IniReadReal) {
  // Without a document, the default comes back after the action error is shown.
  Result_SetReal(result, QJZSL_ini_read_real(TextArg(args, 0), TextArg(args, 1), QJGetReal(args, 2)));
}

MX_BUILTIN(F_IniWriteString) {
  if (RequireDocument(kNoDocumentToRead))
    g_IniFile->SetKey(TextArg(args, 0), TextArg(args, 1), TextArg(args, 2));
}

MX_BUILTIN(F_IniWriteReal) { QJZSL_ini_write_real(TextArg(args, 0), TextArg(args, 1), QJGetReal(args, 2)); }

MX_BUILTIN(F_IniKeyExists) {
  // Without a document, the result is left as it was.
  if (RequireDocument(kNoDocumentToRead))
    SetBool(result, g_IniFile->GetKey(TextArg(args, 0), TextArg(args, 1)) != nullptr);
}

MX_BUILTIN(F_IniSectionExists) {
  if (RequireDocument(kNoDocumentToRead)) SetBool(result, g_IniFile->GetSection(TextArg(args, 0)) != nullptr);
}

MX_BUILTIN(F_IniKeyDelete) {
  if (RequireDocument(kNoDocumentToChange)) g_IniFile->DeleteKey(TextArg(args, 0), TextArg(args, 1));
}

MX_BUILTIN(F_IniSectionDelete) {
  if (RequireDocument(kNoDocumentToChange)) g_IniFile->DeleteSection(TextArg(args, 0));
}

void FINALIZE_IniFunctions() {
  // The document is deleted without calling WriteIniFile, so unsaved changes are lost.
  delete g_IniFile;
  g_IniFile = nullptr;
}
