// The script functions of asynchronous buffer saves and loads, their group and its options.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "code/builtin_result.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer.h"
#include "core/load_save_whitelist.h"
#include "data/buffer_table.h"
#include "data/load_save.h"
#include "runner/async/async_buffer.h"

SAsyncBuffer* g_pAsyncSaveBuffers = nullptr;
SAsyncBuffer* g_pAsyncLoadBuffers = nullptr;
char* g_pAsyncGroup = nullptr;
char* g_SaveSubTitle = nullptr;
char* g_SaveSlotTitle = nullptr;
bool g_ShowSaveDialogs = true;
int32_t g_PadSaveIndex = 0;
int32_t g_SaveSlotSize = 0;
int32_t g_AccountId = -1;
int32_t g_PSNOutofspaceMessage = 0;

namespace {

constexpr const char* kMixing = "mixing async save and loads in the same group";

// The buffer named by argument 0, or null after the fatal "Illegal Buffer Index %d".
IBuffer* RequireBuffer(RValue* args, int* index) {
  *index = QJGetInt32(args, 0);
  IBuffer* buffer = GetIBuffer(*index);
  if (buffer == nullptr) QJError("Illegal Buffer Index %d", *index);
  return buffer;
}

SAsyncBuffer* NewEntry(const char* name, int buffer, int offset, int size) {
  auto* entry = static_cast<SAsyncBuffer*>(MemoryManager::Alloc(sizeof(SAsyncBuffer), MX_TAG, true));
  entry->m_pFilename = QJStrDup(name != nullptr ? name : "");
  entry->m_buffer = buffer;
  entry->m_offset = offset;
  entry->m_size = size;
  return entry;
}

// Outside a group the call starts its own request in the folder "default": its id.
int StartUnlessGrouped(bool save) {
  if (g_pAsyncGroup != nullptr) return -1;
  return KickAsyncBuffer(save, save ? g_pAsyncSaveBuffers : g_pAsyncLoadBuffers, "default", false);
}

void ReplaceText(char** slot, const char* text) {
  MemoryManager::Free(*slot);
  *slot = QJStrDup(text != nullptr ? text : "");
}

MX_BUILTIN(F_BUFFER_Save_Async) {
  Result_SetReal(result, -1);
  int index = -1;
  IBuffer* buffer = RequireBuffer(args, &index);
  if (buffer == nullptr) return;
  if (g_pAsyncLoadBuffers != nullptr) QJError("%s", kMixing);
  const char* name = QJGetString(args, 1);
  const int64_t offset = QJGetInt32(args, 2);
  const int64_t size = QJGetInt32(args, 3);
  // Only the part of the range that lies in the buffer is copied, as it is at the call.
  const int64_t start = std::clamp<int64_t>(offset, 0, buffer->m_Size);
  const int64_t end = std::clamp<int64_t>(offset + size, start, buffer->m_Size);
  SAsyncBuffer* entry = NewEntry(name, index, 0, static_cast<int>(end - start));
  if (entry->m_size > 0) {
    entry->m_pData = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<size_t>(entry->m_size), MX_TAG, false));
    std::memcpy(entry->m_pData, buffer->m_pData + start, static_cast<size_t>(entry->m_size));
  }
  entry->m_pNext = g_pAsyncSaveBuffers;
  g_pAsyncSaveBuffers = entry;
  Result_SetReal(result, StartUnlessGrouped(true));
}

MX_BUILTIN(F_BUFFER_Load_Async) {
  Result_SetReal(result, -1);
  int index = -1;
  if (RequireBuffer(args, &index) == nullptr) return;
  if (g_pAsyncSaveBuffers != nullptr) {
    QJError("%s", kMixing);
    return;
  }
  SAsyncBuffer* entry = NewEntry(QJGetString(args, 1), index, QJGetInt32(args, 2), QJGetInt32(args, 3));
  entry->m_pNext = g_pAsyncLoadBuffers;
  g_pAsyncLoadBuffers = entry;
  Result_SetReal(result, StartUnlessGrouped(false));
}

MX_BUILTIN(F_BUFFER_Async_Group_Begin) {
  if (g_pAsyncGroup != nullptr) {
    QJError("only one buffer group at a time");
    return;
  }
  const char* name = QJGetString(args, 0);
  if (name == nullptr) name = "";
  if (std::strpbrk(name, " \t\r\n\\/") != nullptr) {
    QJError("Group name should not contain whitespace or slash characters.");
    return;
  }
  g_pAsyncGroup = QJStrDup(name);
}

MX_BUILTIN(F_BUFFER_Async_Group_Option) {
  Result_SetReal(result, 0);
  const char* option = QJGetString(args, 0);
  if (option == nullptr) return;
  if (std::strcmp(option, "subtitle") == 0) {
    ReplaceText(&g_SaveSubTitle, QJGetString(args, 1));
    Result_SetReal(result, 1);
  } else if (std::strcmp(option, "slottitle") == 0) {
    ReplaceText(&g_SaveSlotTitle, QJGetString(args, 1));
    Result_SetReal(result, 1);
  } else if (std::strcmp(option, "showdialog") == 0) {
    g_ShowSaveDialogs = QJGetBool(args, 1);
    Result_SetReal(result, 1);
  } else if (std::strcmp(option, "temprloc") == 0) {
    // The folder is a game file name like any other: it is whitelisted as its place in the save area, and a
    // folder outside the save area is not whitelisted at all (a script cannot widen where it may write). The
    // entry keeps that place: a link planted at the name later does not carry it out of the area.
    const char* folder = QJGetString(args, 1);
    const std::string mapped = folder != nullptr ? LoadSave::_GetSaveFileName(folder) : std::string();
    if (!mapped.empty()) {
      AddToWhiteList(&g_pSaveWhitelist, mapped.c_str(), true);
    } else if (folder != nullptr) {
      dbg_csol->Output("temprloc: %s lies outside the save area and is ignored\n", folder);
    }
  } else if (std::strcmp(option, "savepadindex") == 0) {
    g_PadSaveIndex = QJGetInt32(args, 1);
  } else if (std::strcmp(option, "saveslotsize") == 0) {
    g_SaveSlotSize = QJGetInt32(args, 1);
  } else if (std::strcmp(option, "vita_outofspace_msg") == 0) {
    g_PSNOutofspaceMessage = QJGetInt32(args, 1);
  } else if (std::strcmp(option, "accountindex") == 0) {
    g_AccountId = QJGetInt32(args, 1);
  } else {
    dbg_csol->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", option);
  }
}

MX_BUILTIN(F_BUFFER_Async_Group_End) {
  Result_SetReal(result, -1);
  if (g_pAsyncGroup == nullptr) {
    QJError("no matching buffer_group_begin");
    return;
  }
  if (g_pAsyncLoadBuffers != nullptr)
    Result_SetReal(result, KickAsyncBuffer(false, g_pAsyncLoadBuffers, g_pAsyncGroup, true));
  else if (g_pAsyncSaveBuffers != nullptr)
    Result_SetReal(result, KickAsyncBuffer(true, g_pAsyncSaveBuffers, g_pAsyncGroup, true));
  else
    QJError("no content in group to save");
  g_AccountId = -1;
  MemoryManager::Free(g_pAsyncGroup);
  g_pAsyncGroup = nullptr;
}

}  // namespace

void InitAsyncBufferFunctions() {
  Function_Replace("buffer_save_async", F_BUFFER_Save_Async);
  Function_Replace("buffer_load_async", F_BUFFER_Load_Async);
  Function_Replace("buffer_async_group_begin", F_BUFFER_Async_Group_Begin);
  Function_Replace("buffer_async_group_end", F_BUFFER_Async_Group_End);
  Function_Replace("buffer_async_group_option", F_BUFFER_Async_Group_Option);
}
