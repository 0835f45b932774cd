#pragma once
// The store's cloud files (names are the library's own, not file-layer paths; local files are looked up in
// the save area, then the bundle area) and the older workshop publishing path, which shares cloud files and
// then publishes them. Called only while the layer is up (steam_functions.cpp tests it). Log lines go to the
// debug console. Main thread only.
#include <cstdint>
#include <string>

bool Steam_RemoteStorage_IsCloudEnabledForApp();
bool Steam_RemoteStorage_IsCloudEnabledForAccount();
bool Steam_RemoteStorage_FilePersisted(char const* name);
// The quota's total and available bytes, as the library's 32-bit counts.
int32_t Steam_RemoteStorage_GetQuotaTotal();
int32_t Steam_RemoteStorage_GetQuotaFree();
// Forgets the cloud file, writes at most the text's byte length of it (a negative size writes nothing and
// fails), and on success lets it sync to every platform.
bool Steam_RemoteStorage_FileWrite(char const* name, char const* text, int32_t size);
// The same with the bytes of a local file.
bool Steam_RemoteStorage_FileWriteFile(char const* name, char const* local);
// The whole cloud file through `text`; false when it does not exist, is empty or cannot be read whole.
bool Steam_RemoteStorage_FileRead(char const* name, std::string& text);
bool Steam_RemoteStorage_FileDelete(char const* name);
bool Steam_RemoteStorage_FileExists(char const* name);
int32_t Steam_RemoteStorage_FileSize(char const* name);
// Starts sharing a cloud file (its answer is only logged): true when started.
bool Steam_RemoteStorage_FileShare(char const* name);
// Starts the older publishing path: shares the file (and the preview when named), then publishes them as a
// workshop item once every share has answered. 1 started, 0 refused.
int Steam_RemoteStorage_PublishWorkshopFile(char const* file, char const* preview, char const* title,
                                            char const* description);
// Whether a publish is under way (sharing or publishing).
bool Steam_RemoteStorage_PublishInProgress();

// Start and stop, called by the layer's start-up and shutdown.
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();

// The full path of a local file: the name mapped into the save area when a file is there, else into the
// bundle area when one is there; false (path empty) when neither holds it.
bool Steam_FindLocalFile(char const* name, std::string& path);
