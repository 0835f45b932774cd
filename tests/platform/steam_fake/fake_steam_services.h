#pragma once
// The control interface of the stand-in library's user, friends, overlay, screenshot, cloud-file and
// user-content services (fake_steam_services.cpp). The library is loaded at run time, so tests reach these
// through Steam_Symbol by name: each alias names the function's type. Defaults, before any control call:
// logged on as user 0x0110000100000457 (account 1111), app 480, overlay enabled, cloud enabled, language
// "english" of "english,german", persona "Pilot", quota 1000000 of which 999000 free, an empty cloud, no
// items, every asynchronous call answered (result 1) at the next callback run.
#include <cstdint>

#include "platform/steam_records.h"

namespace fake_steam {

// Logged on or not.
using SetLoggedOn = void (*)(bool on);
// Every asynchronous method answers call handle 0 (and queues nothing) while set.
using SetZeroCalls = void (*)(bool on);
// Another user's persona name: known at once, or (known false) fetched first: RequestUserInformation
// answers true until the name becomes known through a second call with known true.
using SetPersona = void (*)(uint64_t user, char const* name, bool known);
// A cloud file's bytes; the text of a cloud file (null when it does not exist).
using SetCloudFile = void (*)(char const* name, void const* data, int32_t size);
using CloudFileText = char const* (*)(char const* name);
// The answers of shares, publishes, item creation, downloads and queries.
using SetShareAnswer = void (*)(int32_t result, bool ioFailure);
using SetPublishAnswer = void (*)(int32_t result);
using SetCreateAnswer = void (*)(int32_t result, uint64_t item, bool legalAgreement);
using SetDownloadAnswer = void (*)(int32_t result, char const* fileName);
// A query's answer: its result, how many results it returns and how many match.
using SetQueryAnswer = void (*)(int32_t result, uint32_t returned, uint32_t matching);
using SetUpdateProgress = void (*)(int32_t status, uint64_t processed, uint64_t total);
// An item: its details (query results and details requests), state bits, install folder (empty: none),
// size on disk, download counts, and whether the user is subscribed.
using AddItem = void (*)(SteamUGCDetails_t const* details, uint32_t state, char const* folder, uint64_t size,
                         uint64_t downloaded, uint64_t total, bool subscribed);
// How many queries were created and not yet released.
using OpenQueries = int (*)();

}  // namespace fake_steam
