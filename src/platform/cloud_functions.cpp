#include "platform/cloud_functions.h"

#include <cstdio>
#include <cstring>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "data/ds_native.h"
#include "data/load_save.h"
#include "platform/achievement_service.h"
#include "platform/registration.h"

namespace {

constexpr int kCloudEvent = 67;
constexpr int kPathSize = 1024;

// The common checks: exactly two arguments, at least one of them a string. Misuse is reported without
// ending the game.
bool CheckCloudArguments(int argc, RValue* args) {
  if (argc != 2) {
    Error_Show_Action("Illegal argument count", false);
    return false;
  }
  if (KindOf(&args[0]) != VALUE_STRING && KindOf(&args[1]) != VALUE_STRING) {
    Error_Show_Action("Illegal argument type", false);
    return false;
  }
  return true;
}

// The request id the service's request will take: read before the service is asked.
int NextRequestId() {
  HTTP_AutoMutex lock;
  return g_HTTP_ID;
}

// The whole file at `path` with a zero byte after it (a new block), or null when it cannot be read.
char* ReadWholeFile(char const* path) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return nullptr;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || size >= INT32_MAX || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  auto* data = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(size) + 1, MX_TAG, true));
  if (data == nullptr) {  // refused (reported): the file cannot be read
    std::fclose(f);
    return nullptr;
  }
  size_t const got = std::fread(data, 1, static_cast<size_t>(size), f);
  std::fclose(f);
  if (got != static_cast<size_t>(size)) {
    MemoryManager::Free(data);
    return nullptr;
  }
  data[size] = '\0';
  return data;
}

}  // namespace

MX_BUILTIN(F_Wexo_CloudFileSave) {
  Result_SetReal(result, 0.0);
  if (!CheckCloudArguments(argc, args)) return;
  char const* name = QJGetString(args, 0);
  char path[kPathSize] = "";
  bool found = false;
  if (LoadSave::SaveFileExists(name))
    found = LoadSave::_GetSaveFileName(path, sizeof path, name);
  else if (LoadSave::BundleFileExists(name))
    found = LoadSave::_GetBundleFileName(path, sizeof path, name);
  if (!found) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
    return;
  }
  char* text = ReadWholeFile(path);
  if (text == nullptr) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", path);
    return;
  }
  char const* description = QJGetString(args, 1);
  Result_SetReal(result, NextRequestId());
  Achievement_Service()->CloudStringSave(text, description, CloudFuncAsync);
  MemoryManager::Free(text);
}

MX_BUILTIN(F_Wexo_CloudStringSave) {
  Result_SetReal(result, 0.0);
  if (!CheckCloudArguments(argc, args)) return;
  char const* text = QJGetString(args, 0);
  char const* description = QJGetString(args, 1);
  Result_SetReal(result, NextRequestId());
  Achievement_Service()->CloudStringSave(text, description, CloudFuncAsync);
}

MX_BUILTIN(F_Wexo_CloudSynchronise) {
  Result_SetReal(result, NextRequestId());
  Achievement_Service()->CloudSynchronise(CloudFuncAsync);
}

int CloudFuncAsync(HTTP_REQ_CONTEXT* request, void*, int* map) {
  int length = request->m_pBuffer != nullptr ? request->m_received : 0;
  if (length > request->m_bufferSize) length = request->m_bufferSize;
  if (length < 0) length = 0;
  // Two zero bytes behind the data: the first ends the first text, the second ends an empty second text when
  // the data holds no zero byte.
  auto* block = static_cast<char*>(MemoryManager::Alloc(static_cast<size_t>(length) + 2, MX_TAG, true));
  char none[2] = {};
  char* copy = block != nullptr ? block : none;  // refused (reported): the texts are empty
  if (block != nullptr && length > 0) std::memcpy(copy, request->m_pBuffer, static_cast<size_t>(length));
  int const status = request->m_httpStatus;
  char const* errorText = nullptr;
  char const* resultText = nullptr;
  char const* descriptionText = nullptr;
  if (status < 0) {
    errorText = copy;
  } else if (status == 0) {
    descriptionText = copy;
    resultText = copy + std::strlen(copy) + 1;
  } else {
    resultText = copy;
  }
  *map = CreateDsMap(5, "id", static_cast<double>(request->m_id), nullptr, "status", static_cast<double>(status),
                     nullptr, "errorString", 0.0, errorText, "resultString", 0.0, resultText, "description", 0.0,
                     descriptionText);
  MemoryManager::Free(block);
  return kCloudEvent;
}

namespace {
BuiltinRegistration const kCloudFunctions[] = {
    {"cloud_file_save", F_Wexo_CloudFileSave, 2, true},
    {"cloud_string_save", F_Wexo_CloudStringSave, 2, true},
    {"cloud_synchronise", F_Wexo_CloudSynchronise, 0, true},
};
}  // namespace

void Wexo_RegisterCloudFunctions() { Wexo_AddRows(kCloudFunctions); }
