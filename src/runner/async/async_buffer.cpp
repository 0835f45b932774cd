// The asynchronous save and load requests: starting one, its file work and its event map.
#include "runner/async/async_buffer.h"

#include <string>

#include "code/error.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_native.h"
#include "data/load_save.h"

namespace {

constexpr int kSaveLoadEvent = 72;

void FreeEntries(SAsyncBuffer* entry) {
  while (entry != nullptr) {
    SAsyncBuffer* next = entry->m_pNext;
    MemoryManager::Free(entry->m_pFilename);
    MemoryManager::Free(entry->m_pData);
    MemoryManager::Free(entry);
    entry = next;
  }
}

// A whole file from the save area when it exists there, else from the bundle area; null when neither
// gives it. The block is freed by the caller.
char* ReadFromEitherArea(const std::string& name, int* length) {
  if (LoadSave::SaveFileExists(name.c_str())) return LoadSave::ReadSaveFile(name.c_str(), length);
  return LoadSave::ReadBundleFile(name.c_str(), length);
}

bool SaveEntry(const std::string& folder, const SAsyncBuffer& entry, ASYNC_SAVE_LOAD_REQ_CONTEXT* request) {
  if (folder.empty() || entry.m_pFilename == nullptr) return false;
  const std::string path = folder + "/" + entry.m_pFilename;
  return LoadSave::WriteFile(path.c_str(), entry.m_pData, entry.m_size, request);
}

// The group's file first, then the file name alone; the bytes go into the destination buffer if it still
// exists, growing it whatever its kind.
bool LoadEntry(const char* group, const SAsyncBuffer& entry) {
  if (entry.m_pFilename == nullptr) return false;
  int length = 0;
  char* data = ReadFromEitherArea(std::string(group) + "/" + entry.m_pFilename, &length);
  if (data == nullptr) data = ReadFromEitherArea(entry.m_pFilename, &length);
  if (data == nullptr) return false;
  IBuffer* buffer = GetIBuffer(entry.m_buffer);
  if (buffer != nullptr) {
    IBuffer::CopyMemoryToBuffer(buffer, reinterpret_cast<unsigned char*>(data), length, 0, entry.m_size,
                                entry.m_offset, true, buffer->m_Type == eBuffer_Wrap, false);
  }
  MemoryManager::Free(data);
  return buffer != nullptr;
}

// A load group must come wholly from the bundle or wholly from the save area.
bool LoadGroupIsConsistent(SAsyncBuffer* entries) {
  int files = 0;
  for (SAsyncBuffer* e = entries; e != nullptr; e = e->m_pNext) ++files;
  int inBundle = 0;
  if (files >= 2) {
    for (SAsyncBuffer* e = entries; e != nullptr; e = e->m_pNext) {
      const char* name = e->m_pFilename != nullptr ? e->m_pFilename : "";
      dbg_csol->Output("LOAD: checking file %s\n", name);
      if (LoadSave::BundleFileExists(name)) ++inBundle;
    }
  }
  dbg_csol->Output("LOAD: numFiles %d, numBundleFiles %d\n", files, inBundle);
  return inBundle == 0 || inBundle == files;
}

}  // namespace

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(SAsyncBuffer* entries, const char* group, bool save,
                                                         bool isGroup)
    : HTTP_REQ_CONTEXT(nullptr, 0, AsyncSaveLoadCreateUpdateMap, nullptr, nullptr, false),
      m_pEntries(entries),
      m_pGroupName(QJStrDup(group != nullptr ? group : "")),
      m_save(save),
      m_isGroup(isGroup) {
  m_pVisit = Process;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::~ASYNC_SAVE_LOAD_REQ_CONTEXT() {
  FreeEntries(m_pEntries);
  m_pEntries = nullptr;
  MemoryManager::Free(m_pGroupName);
  m_pGroupName = nullptr;
}

void ASYNC_SAVE_LOAD_REQ_CONTEXT::Process(HTTP_REQ_CONTEXT* record) {
  auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
  if (request->m_status == HTTP_STATUS_FINISHED) return;
  const std::string folder = request->m_save ? LoadSave::_GetSaveFileName(request->m_pGroupName) : "";
  for (SAsyncBuffer* entry = request->m_pEntries; entry != nullptr; entry = entry->m_pNext) {
    const bool done = request->m_save ? SaveEntry(folder, *entry, request) : LoadEntry(request->m_pGroupName, *entry);
    if (!done) request->m_result = 0;
  }
  request->m_status = HTTP_STATUS_FINISHED;
}

int AsyncSaveLoadCreateUpdateMap(HTTP_REQ_CONTEXT* record, void*, int* mapIndex) {
  const auto* request = static_cast<const ASYNC_SAVE_LOAD_REQ_CONTEXT*>(record);
  *mapIndex = CreateDsMap(3, "id", static_cast<double>(request->m_id), nullptr, "status",
                          static_cast<double>(request->m_result), nullptr, "error",
                          static_cast<double>(request->m_error), nullptr);
  return kSaveLoadEvent;
}

int KickAsyncBuffer(bool save, SAsyncBuffer* entries, const char* group, bool isGroup) {
  // The request owns the entries; a list of the other direction (queued only with errors suppressed) goes.
  FreeEntries(save ? g_pAsyncLoadBuffers : g_pAsyncSaveBuffers);
  g_pAsyncSaveBuffers = nullptr;
  g_pAsyncLoadBuffers = nullptr;
  if (!save && !LoadGroupIsConsistent(entries)) {
    FreeEntries(entries);
    QJError("Do not mix buffer loads from bundle and savedata in one group.");
    return -1;
  }
  HTTP_AutoMutex lock;
  auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(entries, group, save, isGroup);
  return request->m_id;
}

void FINALIZE_AsyncBuffer() {
  FreeEntries(g_pAsyncSaveBuffers);
  FreeEntries(g_pAsyncLoadBuffers);
  g_pAsyncSaveBuffers = nullptr;
  g_pAsyncLoadBuffers = nullptr;
  MemoryManager::Free(g_pAsyncGroup);
  MemoryManager::Free(g_SaveSubTitle);
  MemoryManager::Free(g_SaveSlotTitle);
  g_pAsyncGroup = g_SaveSubTitle = g_SaveSlotTitle = nullptr;
  g_ShowSaveDialogs = true;
  g_PadSaveIndex = 0;
  g_SaveSlotSize = 0;
  g_AccountId = -1;
  g_PSNOutofspaceMessage = 0;
}
