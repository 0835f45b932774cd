#pragma once
// The records the store library hands to callbacks and call results of the cloud, screenshot, overlay and
// user-content services, and the one it reads item tags from, in this runtime's declaration of the
// library's layout (plain structures, natural alignment). Text fields are fixed arrays that the library may
// fill completely, with no zero byte: read them with their array size as the bound (Steam_RecordText).
// The stand-in library of the tests builds its records from this same declaration.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using SteamResult = int32_t;  // the library's result code: 1 is success
using PublishedFileId_t = uint64_t;
using UGCHandle_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
using AppId_t = uint32_t;
using ScreenshotHandle = uint32_t;

constexpr SteamResult STEAM_RESULT_OK = 1;

// Text array sizes of the records.
constexpr size_t STEAM_FILENAME_MAX = 260;
constexpr size_t STEAM_UGC_TITLE_MAX = 129;
constexpr size_t STEAM_UGC_DESCRIPTION_MAX = 8000;
constexpr size_t STEAM_UGC_TAGS_MAX = 1025;
constexpr size_t STEAM_UGC_URL_MAX = 256;

// Item state bits (GetItemState).
enum : uint32_t {
  STEAM_ITEM_SUBSCRIBED = 1u << 0,
  STEAM_ITEM_LEGACY = 1u << 1,
  STEAM_ITEM_INSTALLED = 1u << 2,
  STEAM_ITEM_NEEDS_UPDATE = 1u << 3,
  STEAM_ITEM_DOWNLOADING = 1u << 4,
  STEAM_ITEM_DOWNLOAD_PENDING = 1u << 5,
};

// The text of a fixed array: its bytes up to the first zero byte or the array's end, never past it.
template <size_t N>
std::string Steam_RecordText(char const (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Broadcast callbacks.
struct GameOverlayActivated_t {
  static constexpr int k_iCallback = 331;
  uint8_t m_bActive;
};
struct ScreenshotRequested_t {
  static constexpr int k_iCallback = 2302;
  uint8_t m_unused;
};
struct RemoteStoragePublishedFileSubscribed_t {
  static constexpr int k_iCallback = 1321;
  PublishedFileId_t m_nPublishedFileId;
  AppId_t m_nAppID;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
  static constexpr int k_iCallback = 1322;
  PublishedFileId_t m_nPublishedFileId;
  AppId_t m_nAppID;
};
struct ItemInstalled_t {
  static constexpr int k_iCallback = 3405;
  AppId_t m_unAppID;
  PublishedFileId_t m_nPublishedFileId;
};

// Call results.
struct RemoteStorageFileShareResult_t {
  static constexpr int k_iCallback = 1307;
  SteamResult m_eResult;
  UGCHandle_t m_hFile;
  char m_rgchFilename[STEAM_FILENAME_MAX];
};
struct RemoteStoragePublishFileResult_t {
  static constexpr int k_iCallback = 1309;
  SteamResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
  bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct RemoteStorageSubscribePublishedFileResult_t {
  static constexpr int k_iCallback = 1313;
  SteamResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};
struct RemoteStorageUnsubscribePublishedFileResult_t {
  static constexpr int k_iCallback = 1315;
  SteamResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};
struct RemoteStorageDownloadUGCResult_t {
  static constexpr int k_iCallback = 1317;
  SteamResult m_eResult;
  UGCHandle_t m_hFile;
  AppId_t m_nAppID;
  int32_t m_nSizeInBytes;
  char m_pchFileName[STEAM_FILENAME_MAX];
  uint64_t m_ulSteamIDOwner;
};

// One item's details (a details request's answer and each query result).
struct SteamUGCDetails_t {
  PublishedFileId_t m_nPublishedFileId;
  SteamResult m_eResult;
  int32_t m_eFileType;
  AppId_t m_nCreatorAppID;
  AppId_t m_nConsumerAppID;
  char m_rgchTitle[STEAM_UGC_TITLE_MAX];
  char m_rgchDescription[STEAM_UGC_DESCRIPTION_MAX];
  uint64_t m_ulSteamIDOwner;
  uint32_t m_rtimeCreated;
  uint32_t m_rtimeUpdated;
  uint32_t m_rtimeAddedToUserList;
  int32_t m_eVisibility;
  bool m_bBanned;
  bool m_bAcceptedForUse;
  bool m_bTagsTruncated;
  char m_rgchTags[STEAM_UGC_TAGS_MAX];
  UGCHandle_t m_hFile;
  UGCHandle_t m_hPreviewFile;
  char m_pchFileName[STEAM_FILENAME_MAX];
  int32_t m_nFileSize;
  int32_t m_nPreviewFileSize;
  char m_rgchURL[STEAM_UGC_URL_MAX];
  uint32_t m_unVotesUp;
  uint32_t m_unVotesDown;
  float m_flScore;
  uint32_t m_unNumChildren;
};

struct SteamUGCQueryCompleted_t {
  static constexpr int k_iCallback = 3401;
  UGCQueryHandle_t m_handle;
  SteamResult m_eResult;
  uint32_t m_unNumResultsReturned;
  uint32_t m_unTotalMatchingResults;
  bool m_bCachedData;
};
struct SteamUGCRequestUGCDetailsResult_t {
  static constexpr int k_iCallback = 3402;
  SteamUGCDetails_t m_details;
  bool m_bCachedData;
};
struct CreateItemResult_t {
  static constexpr int k_iCallback = 3403;
  SteamResult m_eResult;
  PublishedFileId_t m_nPublishedFileId;
  bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct SubmitItemUpdateResult_t {
  static constexpr int k_iCallback = 3404;
  SteamResult m_eResult;
  bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

// The tag list given to SetItemTags.
struct SteamParamStringArray_t {
  char const** m_ppStrings;
  int32_t m_nNumStrings;
};
