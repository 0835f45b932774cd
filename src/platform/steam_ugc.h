#pragma once
// The store's user-generated content: items created and updated, queried, subscribed and unsubscribed,
// their details, install state and download progress, and content files downloaded into the save area.
// The install folders of subscribed items are added to the save-area whitelist so the game can read them.
// Asynchronous operations answer a request id (the shared request counter's) and post their result as the
// store's event 69 with "event_type" "ugc_*"; a request the library gives no call handle for is never
// answered. 64-bit ids and handles are unsigned here and int64 values for the scripts. Called only while the
// layer is up (steam_functions.cpp tests it). Log lines go to the debug console. Main thread only.
#include <cstdint>

#include "core/rvalue.h"

int Steam_Ugc_CreateItem(uint32_t consumerApp, int32_t fileType);
uint64_t Steam_Ugc_StartItemUpdate(uint32_t consumerApp, uint64_t item);
bool Steam_Ugc_SetItemTitle(uint64_t update, char const* title);
bool Steam_Ugc_SetItemDesc(uint64_t update, char const* description);
bool Steam_Ugc_SetItemVis(uint64_t update, int32_t visibility);
// The texts among the first row of an array, in order, become the item's tags; a value that is not an
// array, or one with no text, sets nothing and answers false.
bool Steam_Ugc_SetItemTags(uint64_t update, RValue const* tags);
// The folder is looked for in the save area, then in the bundle area; the preview file likewise.
bool Steam_Ugc_SetItemContent(uint64_t update, char const* folder);
bool Steam_Ugc_SetItemPreview(uint64_t update, char const* file);
int Steam_Ugc_SubmitItemUpdate(uint64_t update, char const* note);
// Fills the map (when its index is 0 or more) with the update's status and byte counts; always 1.
int Steam_Ugc_GetItemUpdateProgress(uint64_t update, int map);
int Steam_Ugc_SubscribeItem(uint64_t item);
int Steam_Ugc_UnsubscribeItem(uint64_t item);
uint32_t Steam_Ugc_NumSubscribedItems();
// Clears the list and appends the subscribed items' ids: how many (0 for a negative list index).
int Steam_Ugc_GetSubscribedItems(int list);
// Fill the map (when its index is 0 or more) with the item's install or download information: 1 when the
// library had it, else 0.
int Steam_Ugc_GetItemInstallInfo(uint64_t item, int map);
int Steam_Ugc_GetItemUpdateInfo(uint64_t item, int map);
int Steam_Ugc_RequestItemDetails(uint64_t item, uint32_t maxAgeSeconds);

uint64_t Steam_Ugc_CreateQueryUser(int32_t listType, int32_t matchingType, int32_t sortOrder, uint32_t page);
uint64_t Steam_Ugc_CreateQueryUserEx(int32_t listType, int32_t matchingType, int32_t sortOrder, uint32_t page,
                                     uint32_t account, uint32_t creatorApp, uint32_t consumerApp);
uint64_t Steam_Ugc_CreateQueryAll(int32_t queryType, int32_t matchingType, uint32_t page);
uint64_t Steam_Ugc_CreateQueryAllEx(int32_t queryType, int32_t matchingType, uint32_t page,
                                    uint32_t creatorApp, uint32_t consumerApp);
bool Steam_Ugc_QuerySetCloudFileFilter(uint64_t query, char const* name);
bool Steam_Ugc_QuerySetSearchText(uint64_t query, char const* text);
bool Steam_Ugc_QueryAddRequiredTag(uint64_t query, char const* tag);
bool Steam_Ugc_QueryAddExcludedTag(uint64_t query, char const* tag);
bool Steam_Ugc_QuerySetMatchAnyTag(uint64_t query, bool on);
bool Steam_Ugc_QuerySetReturnLongDesc(uint64_t query, bool on);
bool Steam_Ugc_QuerySetReturnTotalOnly(uint64_t query, bool on);
bool Steam_Ugc_QuerySetRankedByTrendDays(uint64_t query, uint32_t days);
bool Steam_Ugc_QuerySetAllowCachedResponse(uint64_t query, uint32_t maxAgeSeconds);
// Sends the query; it is released once its answer has arrived (or at once when it cannot be sent).
int Steam_Ugc_SendQuery(uint64_t query);
// Downloads a content file to a name in the save area (mapped by the file layer): the request id, or -1
// (nothing asked) when the file layer refuses the name.
int Steam_Ugc_Download(uint64_t content, char const* name);

// Adds the item's install folder (for an older item, whose install path is a file, the folder holding it) to
// the save-area whitelist unless a whitelisted folder already holds it.
void AddWorkshopItemToWhitelist(uint64_t item);

// Start and stop, called by the layer's start-up and shutdown.
void Steam_UGC_Init();
void Steam_UGC_Shutdown();
