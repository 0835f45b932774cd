#pragma once
// Asynchronous buffer saves and loads: buffer_save_async and buffer_load_async queue files (gathered in an
// optional named group, which becomes a folder in the save area), a request on the asynchronous request
// list does the file work when the step's asynchronous pass first visits it, and event 72 reports the
// outcome with the map {"id", "status", "error"}. Everything here runs on the main thread.
#include <cstdint>

#include "runner/async/async_request.h"

// One file of a request.
struct SAsyncBuffer {
  SAsyncBuffer* m_pNext;
  int32_t m_buffer;    // loads: the destination buffer's handle, looked up when the file is read
  char* m_pFilename;   // own copy
  uint8_t* m_pData;    // saves: own copy of the bytes taken at the call; loads: null
  int32_t m_size;      // saves: bytes in m_pData; loads: bytes to copy (-1 all)
  int32_t m_offset;    // loads: where the bytes go in the destination
};

// The pending files of the open group (or of the call being made), newest first. At most one is non-empty.
extern SAsyncBuffer* g_pAsyncSaveBuffers;
extern SAsyncBuffer* g_pAsyncLoadBuffers;
// The open group's name (own copy), or null.
extern char* g_pAsyncGroup;

// Group options: stored and otherwise unused.
extern char* g_SaveSubTitle;
extern char* g_SaveSlotTitle;
extern bool g_ShowSaveDialogs;
extern int32_t g_PadSaveIndex;
extern int32_t g_SaveSlotSize;
extern int32_t g_AccountId;
extern int32_t g_PSNOutofspaceMessage;

// A save or load request: the base record made at the head of the request list with no url and no result
// area, AsyncSaveLoadCreateUpdateMap as its process callback and Process as its visit callback.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  // Takes ownership of the entries; copies the group name.
  ASYNC_SAVE_LOAD_REQ_CONTEXT(SAsyncBuffer* entries, const char* group, bool save, bool isGroup);
  ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

  // Does every file of the request, newest first, on its first call and marks the record finished.
  static void Process(HTTP_REQ_CONTEXT* record);

  SAsyncBuffer* m_pEntries;
  char* m_pGroupName;
  bool m_save;
  int32_t m_result = 1;  // 1, or 0 once any file failed
  int32_t m_error = 0;
  bool m_isGroup;
};

// Starts a request with the entries (the pending lists are emptied; the request owns the entries): its id,
// or -1 when a load group mixes files of the bundle and of the save area (fatal error; no request).
int KickAsyncBuffer(bool save, SAsyncBuffer* entries, const char* group, bool isGroup);
// Process callback of the requests: a new map {"id", "status", "error" = 0} through `mapIndex`; event 72.
int AsyncSaveLoadCreateUpdateMap(HTTP_REQ_CONTEXT* record, void* data, int* mapIndex);

// Puts the five asynchronous buffer functions in place of the buffer family's placeholders (the buffer
// family must be registered).
void InitAsyncBufferFunctions();
// Frees the pending entries, the group and the titles and restores every option (shutdown and tests).
void FINALIZE_AsyncBuffer();
