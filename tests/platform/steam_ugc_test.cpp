// The store's user-generated content and the older workshop publishing path through the built-ins, against
// the stand-in library (each case in a child process: steam_services_child.h).
#include "platform/steam_ugc.h"

#include <cstring>
#include <string>

#include "core/load_save_whitelist.h"
#include "platform/steam_methods.h"
#include "platform/steam_records.h"
#include "steam_services_child.h"

namespace {

// An item's details with every text field filling its whole array (no zero byte) when `full`.
SteamUGCDetails_t Details(uint64_t id, bool full) {
  // The numeric fields are the same for every id, so CheckDetails can compare them with constants;
  // only the id and the texts vary. The record is value-initialised first, so with `full` false
  // the description, file name and URL stay all zero bytes and read back as empty texts.
  SteamUGCDetails_t d{};
  d.m_nPublishedFileId = id;
  d.m_eResult = 1;
  d.m_eFileType = 2;
  d.m_nCreatorAppID = 480;
  d.m_nConsumerAppID = 481;
  // With `full`, each memset fills its array to the last byte and leaves no terminating zero.
  // CheckDetails then expects texts exactly as long as the filled arrays (129, 8000, 1025, 260 and
  // 256 bytes), so the layer must bound each read by its array.
  if (full) {
    std::memset(d.m_rgchTitle, 'T', sizeof d.m_rgchTitle);
    std::memset(d.m_rgchDescription, 'D', sizeof d.m_rgchDescription);
    std::memset(d.m_rgchTags, 'G', sizeof d.m_rgchTags);
    std::memset(d.m_pchFileName, 'F', sizeof d.m_pchFileName);
    std::memset(d.m_rgchURL, 'U', sizeof d.m_rgchURL);
  } else {
    std::strcpy(d.m_rgchTitle, "Rock pack");
    std::strcpy(d.m_rgchTags, "rocks,ships");
  }
  // The low 32 bits, 0x4D2, are 1234, the value CheckDetails expects under account_id_owner; the
  // whole 64-bit value is expected under steam_id_owner.
  d.m_ulSteamIDOwner = 0x01100001000004D2ull;
  d.m_rtimeCreated = 4000000000u;  // past 2^31: read unsigned
  d.m_rtimeUpdated = 1700000001u;
  d.m_rtimeAddedToUserList = 1700000002u;
  d.m_eVisibility = 1;
  d.m_bBanned = false;
  d.m_bAcceptedForUse = true;
  d.m_bTagsTruncated = true;
  // The top bit is set, so read as a signed 64-bit number this is -9223372036854775807;
  // CheckDetails casts its expected value the same way before comparing.
  d.m_hFile = 0x8000000000000001ull;
  d.m_hPreviewFile = 77;
  d.m_nFileSize = 1234;
  d.m_nPreviewFileSize = 56;
  d.m_unVotesUp = 10;
  d.m_unVotesDown = 3;
  d.m_flScore = 0.75f;
  d.m_unNumChildren = 4;
  return d;
}

// The item-detail keys in the order the layer adds them to a details map. The details case appends
// them after the four event keys to predict a map's walk order, so a key added, dropped or moved
// in the layer needs the same change here.
char const* const kDetailKeys[] = {"published_file_id",
                                   "result",
                                   "file_type",
                                   "creator_app_id",
                                   "consumer_app_id",
                                   "title",
                                   "description",
                                   "steam_id_owner",
                                   "time_created",
                                   "time_updated",
                                   "time_added_to_user_list",
                                   "visibility",
                                   "banned",
                                   "accepted_for_use",
                                   "tags_truncated",
                                   "tags",
                                   "handle_file",
                                   "handle_preview_file",
                                   "filename",
                                   "file_size",
                                   "preview_file_size",
                                   "url",
                                   "votes_up",
                                   "votes_down",
                                   "score",
                                   "num_children",
                                   "account_id_owner"};
// Pins the table at 27 keys. The details case's erase at index 5 also counts on the table starting
// with published_file_id and then result.
static_assert(sizeof kDetailKeys / sizeof kDetailKeys[0] == 27);

// The keys a map filled with `keys` in this order walks in.
std::vector<std::string> WalkOrderOf(std::vector<std::string> const& keys) {
  // A throwaway map gets the same keys in the same order, each with value 0, and its walk is read
  // back. Comparing a real map's walk with this one makes the check depend only on the keys and
  // the order they were added, not on how the map arranges its walk. The map is destroyed before
  // returning, so each call leaves no map behind.
  int const map = dsMapCreate();
  for (std::string const& k : keys) dsMapAddDouble(map, k.c_str(), 0);
  std::vector<std::string> order = SteamServicesChild::Keys(map);
  DestroyDsMap(map);
  return order;
}

// Checks a map of item details made from Details(id, full).
void CheckDetails(SteamServicesChild const& child, int map, uint64_t id, bool full) {
  // Ids go through MapInt64 because a 64-bit id such as 0x1122334455667788 does not fit a double
  // exactly.
  CHECK(child.MapInt64(map, "published_file_id") == static_cast<int64_t>(id));
  CHECK(child.MapNumber(map, "result") == 1 && child.MapNumber(map, "file_type") == 2);
  CHECK(child.MapNumber(map, "creator_app_id") == 480 && child.MapNumber(map, "consumer_app_id") == 481);
  // Without `full`, the description, file name and URL were never written and must read back
  // empty; with it, every text must be exactly its array's length.
  CHECK(child.MapText(map, "title") == (full ? std::string(129, 'T') : std::string("Rock pack")));
  CHECK(child.MapText(map, "description") == (full ? std::string(8000, 'D') : std::string()));
  CHECK(child.MapText(map, "tags") == (full ? std::string(1025, 'G') : std::string("rocks,ships")));
  CHECK(child.MapText(map, "filename") == (full ? std::string(260, 'F') : std::string()));
  CHECK(child.MapText(map, "url") == (full ? std::string(256, 'U') : std::string()));
  CHECK(child.MapInt64(map, "steam_id_owner") == 0x01100001000004D2);
  CHECK(child.MapNumber(map, "account_id_owner") == 1234);
  // A signed 32-bit read of 4000000000 would give 4000000000 - 2^32 = -294967296, so this equality
  // holds only if the creation time is read as unsigned.
  CHECK(child.MapNumber(map, "time_created") == 4000000000.0);
  CHECK(child.MapNumber(map, "time_added_to_user_list") == 1700000002.0);
  CHECK(child.MapNumber(map, "banned") == 0 && child.MapNumber(map, "accepted_for_use") == 1 &&
        child.MapNumber(map, "tags_truncated") == 1);
  // Handles are compared as 64-bit integers. 0x8000000000000001 has its top bit set and comes back
  // equal only if the layer keeps all 64 bits.
  CHECK(child.MapInt64(map, "handle_file") == static_cast<int64_t>(0x8000000000000001ull));
  CHECK(child.MapInt64(map, "handle_preview_file") == 77);
  CHECK(child.MapNumber(map, "file_size") == 1234 && child.MapNumber(map, "preview_file_size") == 56);
  CHECK(child.MapNumber(map, "votes_up") == 10 && child.MapNumber(map, "votes_down") == 3);
  CHECK(child.MapNumber(map, "score") == 0.75 && child.MapNumber(map, "num_children") == 4);
}

// Creation, an update's submission and both subscription calls each return an id at once and post
// exactly one event in the following Steam_Process, never during the call itself. The create
// answer (1, 9001, true) comes back as result 1, published_file_id 9001 and
// legal_agreement_required 1. With g_HTTP_ID set to 10, the create call returns 10, so ids come
// from that shared counter. After every answer CSteamPendingResult::Count() is 0, so no answered
// call's record remains.
TEST(SteamUgc, AsynchronousOperationsPostTheirEventsOnce) {
  // In the last part the library hands back zero call handles. The create call still returns the
  // counter's current value and advances it by one, but it registers no pending record, and no
  // Steam_Process ever posts its event.
  IN_SERVICES_CHILD({
    child.Control<fake_steam::SetCreateAnswer>("FakeSteam_SetCreateAnswer")(1, 9001, true);
    g_HTTP_ID = 10;
    CHECK(child.Number("steam_ugc_create_item", {Real(480), Real(0)}) == 10);
    CHECK(child.Logged("CreateItem 480 0"));
    CHECK(child.Events().empty());
    Steam_Process();
    int map = child.OnlyEvent();
    CHECK(child.MapText(map, "event_type") == "ugc_create_item" && child.MapNumber(map, "id") == 10);
    CHECK(child.MapNumber(map, "result") == 1 && child.MapNumber(map, "legal_agreement_required") == 1);
    CHECK(child.MapInt64(map, "published_file_id") == 9001);
    child.ForgetEvents();

    int64_t const update = child.Int64Of("steam_ugc_start_item_update", {Real(480), Int64(9001)});
    CHECK(child.Logged("StartItemUpdate 480 9001 -> " + std::to_string(update)));
    double const submit = child.Number("steam_ugc_submit_item_update", {Int64(update), Str("first")});
    Steam_Process();
    map = child.OnlyEvent();
    CHECK(child.MapText(map, "event_type") == "ugc_update_item" && child.MapNumber(map, "id") == submit);
    CHECK(child.MapNumber(map, "legal_agreement_required") == 1);
    child.ForgetEvents();

    struct Case {
      // The built-in, called with one 64-bit published file id.
      char const* function;
      char const* eventType;
      // The result code the posted map must carry: 1 for the subscription, 2 for the
      // unsubscription.
      double result;
    } const cases[] = {{"steam_ugc_subscribe_item", "ugc_subscribe_item", 1},
                       {"steam_ugc_unsubscribe_item", "ugc_unsubscribe_item", 2}};
    for (Case const& c : cases) {
      // 0x7000000000000005 needs all 64 bits, so it is passed as Int64 and read back with
      // MapInt64.
      double const id = child.Number(c.function, {Int64(0x7000000000000005)});
      Steam_Process();
      map = child.OnlyEvent();
      CHECK(child.MapText(map, "event_type") == c.eventType && child.MapNumber(map, "id") == id);
      CHECK(child.MapNumber(map, "result") == c.result);
      CHECK(child.MapInt64(map, "published_file_id") == 0x7000000000000005);
      // Dropping the recorded events lets the next case start from none.
      child.ForgetEvents();
    }
    CHECK(CSteamPendingResult::Count() == 0);

    // A zero call handle: an id, and nothing ever answers it.
    child.Control<fake_steam::SetZeroCalls>("FakeSteam_SetZeroCalls")(true);
    int32_t const before = g_HTTP_ID;
    CHECK(child.Number("steam_ugc_create_item", {Real(480), Real(0)}) == before);
    CHECK(g_HTTP_ID == before + 1);
    CHECK(CSteamPendingResult::Count() == 0);
    Steam_Process();
    CHECK(child.Events().empty());
  });
}

// Each item-update setter passes the update handle and its value to the library and returns 1,
// while a handle the library refuses (3) returns 0. Tags come from an array whose string cells are
// sent in order and whose number cells are dropped, so space, 5, rocks becomes [space,rocks]. An
// array with no texts, a plain string and a number are each refused with 0 before the library is
// called, which the empty log shows.
TEST(SteamUgc, ItemUpdateSettings) {
  // Content folders are looked up in the save area first and then in the bundle. mod is found in
  // the save area and packs in the bundle, and each prints a found line and the library's result;
  // a name found in neither prints an ERROR line and returns 0. The preview is found in the save
  // area, and the library receives the full path, not the relative name given.
  IN_SERVICES_CHILD({
    int64_t const h = child.Int64Of("steam_ugc_start_item_update", {Real(480), Int64(1)});
    std::string const hs = std::to_string(h);
    CHECK(child.Number("steam_ugc_set_item_title", {Int64(h), Str("Title")}) == 1);
    CHECK(child.Number("steam_ugc_set_item_description", {Int64(h), Str("Desc")}) == 1);
    CHECK(child.Number("steam_ugc_set_item_visibility", {Int64(h), Real(2)}) == 1);
    CHECK(child.Number("steam_ugc_set_item_title", {Int64(3), Str("x")}) == 0);  // the library refuses
    CHECK(child.Logged("SetItemTitle " + hs + " Title") &&
          child.Logged("SetItemDescription " + hs + " Desc") &&
          child.Logged("SetItemVisibility " + hs + " 2"));

    // Tags: only the texts of the first row, in order.
    RValue tags = g_undefined;
    RValue cell = Str("space");
    SET_RValue(&tags, &cell, 0);
    FREE_RValue(&cell);
    cell = Real(5);
    SET_RValue(&tags, &cell, 1);
    cell = Str("rocks");
    SET_RValue(&tags, &cell, 2);
    FREE_RValue(&cell);
    RValue copy = g_undefined;
    COPY_RValue(&copy, &tags);
    CHECK(child.Number("steam_ugc_set_item_tags", {Int64(h), copy}) == 1);
    CHECK(child.Logged("SetItemTags " + hs + " [space,rocks]"));
    FREE_RValue(&tags);

    child.ClearFakeLog();
    RValue numbers = g_undefined;
    cell = Real(1);
    SET_RValue(&numbers, &cell, 0);
    CHECK(child.Number("steam_ugc_set_item_tags", {Int64(h), numbers}) == 0);
    CHECK(child.Number("steam_ugc_set_item_tags", {Int64(h), Str("space")}) == 0);
    CHECK(child.Number("steam_ugc_set_item_tags", {Int64(h), Real(3)}) == 0);
    CHECK(child.FakeLog().empty());

    // Content folders and previews: the save area, then the bundle.
    child.areas.WriteSave("mod/a.txt", "a");
    child.areas.WriteBundle("packs/b.txt", "b");
    child.areas.WriteSave("preview.png", "p");
    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_ugc_set_item_content", {Int64(h), Str("mod")}) == 1);
    CHECK(child.Number("steam_ugc_set_item_content", {Int64(h), Str("packs")}) == 1);
    CHECK(child.Number("steam_ugc_set_item_content", {Int64(h), Str("nowhere")}) == 0);
    CHECK(child.Number("steam_ugc_set_item_preview", {Int64(h), Str("preview.png")}) == 1);
    CHECK(child.Number("steam_ugc_set_item_preview", {Int64(h), Str("none.png")}) == 0);
    std::string const save = child.areas.save(), bundle = child.areas.bundle();
    CHECK(child.consoles.debug.messages ==
          (std::vector<std::string>{
              "Found content directory: " + save + "mod\n", "SetItemContent result=1\n",
              "Found content directory: " + bundle + "packs\n", "SetItemContent result=1\n",
              "ERROR:failed to find content directory nowhere\n",
              "found preview file: " + save + "preview.png\n", "SetItemPreview result=1\n",
              "ERROR:failed to find preview file none.png\n"}));
    CHECK(child.Logged("SetItemContent " + hs + " " + save + "mod"));
    CHECK(child.Logged("SetItemPreview " + hs + " " + save + "preview.png"));
  });
}

// The progress built-in writes four keys into the given map: the status code, its name and both
// byte counts. Codes 0, 3 and 5 get names, while 6 and -1 both get unknown. The counts 5000000000
// and 6000000000 exceed 2^32 = 4294967296, so they pass only if kept as 64-bit values. One map
// serves every case and stays at four keys, so each call rewrites the same keys.
TEST(SteamUgc, UpdateProgressFillsAMapOnlyWhenGiven) {
  // After a key named kept is added, a call with map -1 still returns 1 and the map stays at five
  // keys, so with no map given nothing is written.
  IN_SERVICES_CHILD({
    auto setProgress = child.Control<fake_steam::SetUpdateProgress>("FakeSteam_SetUpdateProgress");
    int const map = dsMapCreate();
    struct Case {
      int32_t status;
      char const* text;
    } const cases[] = {
        {0, "Invalid"}, {3, "UploadingContent"}, {5, "CommittingChanges"}, {6, "unknown"}, {-1, "unknown"}};
    for (Case const& c : cases) {
      setProgress(c.status, 5000000000ull, 6000000000ull);
      CHECK(child.Number("steam_ugc_get_item_update_progress", {Int64(5001), Real(map)}) == 1);
      CHECK(child.MapNumber(map, "status_code") == c.status);
      CHECK(child.MapText(map, "status_string") == c.text);
      CHECK(child.MapNumber(map, "bytes_processed") == 5000000000.0);
      CHECK(child.MapNumber(map, "bytes_total") == 6000000000.0);
      CHECK(SteamServicesChild::Keys(map).size() == 4);
    }
    dsMapAddDouble(map, "kept", 1);
    CHECK(child.Number("steam_ugc_get_item_update_progress", {Int64(5001), Real(-1)}) == 1);
    CHECK(SteamServicesChild::Keys(map).size() == 5);
  });
}

// Three items: one subscribed, installed and needing an update, whose folder is more than 600
// bytes deep; one subscribed legacy item installed as a single file; and one that is only
// downloading. Only the two subscribed items are counted and listed, as 64-bit values in the order
// added. The 99 already in the list is gone afterwards, so the list is cleared before it is
// filled, and list -1 returns 0. The deep folder comes back whole, past 512 bytes, and is
// whitelisted only once, since a second lookup prints nothing.
TEST(SteamUgc, SubscribedItemsTheirInstallFoldersAndTheWhitelist) {
  // For the legacy item the folder given back is the file's path, but the whitelist entry now at
  // the list's head is its parent folder, marked as a directory. A failed lookup (item 103 is not
  // installed, item 555 is unknown) returns 0 and leaves the given map empty, the stale key
  // included. Update info turns the state bits into five 0/1 keys and adds the two byte counts
  // given to AddItem, 10 and 20 for item 101.
  IN_SERVICES_CHILD({
    auto addItem = child.Control<fake_steam::AddItem>("FakeSteam_AddItem");
    // A folder longer than 512 bytes, an older item installed as a file, an item not installed.
    std::string const deep = child.areas.root() + "/workshop/" + std::string(600, 'd');
    std::string const legacyFile = child.areas.root() + "/legacy/item/file.bin";
    SteamUGCDetails_t const a = Details(101, false), b = Details(102, false), c = Details(103, false);
    addItem(&a, STEAM_ITEM_SUBSCRIBED | STEAM_ITEM_INSTALLED | STEAM_ITEM_NEEDS_UPDATE, deep.c_str(), 4096,
            10, 20, true);
    addItem(&b, STEAM_ITEM_SUBSCRIBED | STEAM_ITEM_LEGACY | STEAM_ITEM_DOWNLOAD_PENDING, legacyFile.c_str(),
            7, 0, 0, true);
    addItem(&c, STEAM_ITEM_DOWNLOADING, "", 0, 1, 2, false);

    CHECK(child.Number("steam_ugc_num_subscribed_items") == 2);
    int const list = dsListCreate();
    dsListAddDouble(list, 99);
    CHECK(child.Number("steam_ugc_get_subscribed_items", {Real(list)}) == 2);
    CDS_List* items = DsList_Get(list);
    CHECK(items->Size() == 2);
    CHECK(KindOf(items->GetValue(0)) == VALUE_INT64 && items->GetValue(0)->v64 == 101);
    CHECK(KindOf(items->GetValue(1)) == VALUE_INT64 && items->GetValue(1)->v64 == 102);
    CHECK(child.Number("steam_ugc_get_subscribed_items", {Real(-1)}) == 0);

    int const map = dsMapCreate();
    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_ugc_get_item_install_info", {Int64(101), Real(map)}) == 1);
    CHECK(child.MapNumber(map, "size_on_disk") == 4096 && child.MapNumber(map, "legacy_item") == 0);
    CHECK(child.MapText(map, "folder") == deep);
    CHECK(child.DebugHas("Adding Workshop Item to whitelist: " + deep + "\n"));
    CHECK(IsDirectoryInWhitelist(g_pSaveWhitelist, (deep + "/level.txt").c_str()));
    // Whitelisted once only.
    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_ugc_get_item_install_info", {Int64(101), Real(-1)}) == 1);
    CHECK(child.consoles.debug.messages.empty());

    CHECK(child.Number("steam_ugc_get_item_install_info", {Int64(102), Real(map)}) == 1);
    CHECK(child.MapNumber(map, "legacy_item") == 1 && child.MapText(map, "folder") == legacyFile);
    CHECK(g_pSaveWhitelist != nullptr &&
          std::string(g_pSaveWhitelist->path) == child.areas.root() + "/legacy/item");
    CHECK(g_pSaveWhitelist->isDirectory);

    dsMapAddDouble(map, "stale", 1);
    CHECK(child.Number("steam_ugc_get_item_install_info", {Int64(103), Real(map)}) == 0);
    CHECK(SteamServicesChild::Keys(map).empty());

    // Download information with the state's bits.
    CHECK(child.Number("steam_ugc_get_item_update_info", {Int64(101), Real(map)}) == 1);
    CHECK(child.MapNumber(map, "needs_update") == 1 && child.MapNumber(map, "is_downloading") == 0 &&
          child.MapNumber(map, "is_installed") == 1 && child.MapNumber(map, "is_legacy") == 0 &&
          child.MapNumber(map, "is_download_pending") == 0);
    CHECK(child.MapNumber(map, "bytes_downloaded") == 10 && child.MapNumber(map, "bytes_total") == 20);
    CHECK(child.Number("steam_ugc_get_item_update_info", {Int64(102), Real(map)}) == 1);
    CHECK(child.MapNumber(map, "is_legacy") == 1 && child.MapNumber(map, "is_download_pending") == 1);
    CHECK(child.Number("steam_ugc_get_item_update_info", {Int64(103), Real(map)}) == 1);
    CHECK(child.MapNumber(map, "is_downloading") == 1);
    CHECK(child.Number("steam_ugc_get_item_update_info", {Int64(555), Real(map)}) == 0);
    CHECK(SteamServicesChild::Keys(map).empty());
    CHECK(child.FakeLog().find("GetItemInstallInfo 101 4096\n") != std::string::npos);
  });
}

// After a shutdown and a fresh Steam_UGC_Init, start-up logs the user and the number of subscribed
// items, then whitelists each subscribed item's folder in the order added. A file under either
// folder is allowed afterwards, and the debug lines must be exactly these four, in this order.
TEST(SteamUgc, StartUpWhitelistsTheSubscribedItemsFolders) {
  // The items are added before the restart, so only start-up, and no install lookup, can whitelist
  // their folders.
  IN_SERVICES_CHILD({
    auto addItem = child.Control<fake_steam::AddItem>("FakeSteam_AddItem");
    std::string const one = child.areas.root() + "/ws/one", two = child.areas.root() + "/ws/two";
    SteamUGCDetails_t const a = Details(1, false), b = Details(2, false);
    addItem(&a, STEAM_ITEM_SUBSCRIBED | STEAM_ITEM_INSTALLED, one.c_str(), 1, 0, 0, true);
    addItem(&b, STEAM_ITEM_SUBSCRIBED | STEAM_ITEM_INSTALLED, two.c_str(), 1, 0, 0, true);
    Steam_UGC_Shutdown();
    child.consoles.debug.messages.clear();
    Steam_UGC_Init();
    CHECK(
        child.consoles.debug.messages ==
        (std::vector<std::string>{"Logged in steam user id 76561197960266839\n", "Found 2 subscribed items\n",
                                  "Adding Workshop Item to whitelist: " + one + "\n",
                                  "Adding Workshop Item to whitelist: " + two + "\n"}));
    CHECK(IsDirectoryInWhitelist(g_pSaveWhitelist, (one + "/x").c_str()));
    CHECK(IsDirectoryInWhitelist(g_pSaveWhitelist, (two + "/x").c_str()));
  });
}

// Subscription, unsubscription and install notifications carrying app id 999 make no event and no
// whitelist entry. The same three carrying 480, this app's id, each make an event of exactly two
// keys, event_type and the 64-bit published_file_id, in queue order. The subscription lines print
// the id 0x100000000 + 7 = 4294967303 in full, while the install line shows 7, its low 32 bits.
// Only the install whitelists the item's folder.
TEST(SteamUgc, NotificationsActOnlyForTheAppsOwnId) {
  // The item is installed but not subscribed, and that is enough for the install notification to
  // find its folder and whitelist it.
  IN_SERVICES_CHILD({
    auto addItem = child.Control<fake_steam::AddItem>("FakeSteam_AddItem");
    std::string const folder = child.areas.root() + "/ws/new";
    SteamUGCDetails_t const a = Details(0x100000000ull + 7, false);
    addItem(&a, STEAM_ITEM_INSTALLED, folder.c_str(), 1, 0, 0, false);

    child.QueueCallback(RemoteStoragePublishedFileSubscribed_t{0x100000000ull + 7, 999});
    child.QueueCallback(RemoteStoragePublishedFileUnsubscribed_t{0x100000000ull + 7, 999});
    child.QueueCallback(ItemInstalled_t{999, 0x100000000ull + 7});
    Steam_Process();
    CHECK(child.Events().empty() && g_pSaveWhitelist == nullptr);

    child.consoles.debug.messages.clear();
    child.QueueCallback(RemoteStoragePublishedFileSubscribed_t{0x100000000ull + 7, 480});
    child.QueueCallback(RemoteStoragePublishedFileUnsubscribed_t{0x100000000ull + 7, 480});
    child.QueueCallback(ItemInstalled_t{480, 0x100000000ull + 7});
    Steam_Process();
    std::vector<int> const maps = child.Events();
    CHECK(maps.size() == 3);
    char const* const types[] = {"ugc_item_subscribed", "ugc_item_unsubscribed", "ugc_item_installed"};
    for (size_t i = 0; i < 3; ++i) {
      CHECK(child.MapText(maps[i], "event_type") == types[i]);
      CHECK(child.MapInt64(maps[i], "published_file_id") == static_cast<int64_t>(0x100000000ull + 7));
      // Two keys only: no result or other field comes with these notifications.
      CHECK(SteamServicesChild::Keys(maps[i]).size() == 2);
    }
    CHECK(child.consoles.debug.messages ==
          (std::vector<std::string>{"Steam UGC - an item was subscribed (4294967303)\n",
                                    "Steam UGC - an item was unsubscribed (4294967303)\n",
                                    "SteamUGC - an item was installed (7)\n",
                                    "Adding Workshop Item to whitelist: " + folder + "\n"}));
    CHECK(IsDirectoryInWhitelist(g_pSaveWhitelist, (folder + "/f").c_str()));
  });
}

// A details request for 0x1122334455667788 is logged with the id in decimal, 1234605616436508552,
// and the maximum age 60. The answer's keys run event_type, id, result and cached_data, then the
// 27 detail keys without the detail's own result. keys[4] is published_file_id and keys[5] is the
// second result, so erasing begin() + 5 leaves result in once. Texts filled to the end read back
// at their arrays' lengths.
TEST(SteamUgc, ItemDetailsCarryTheirKeysInOrderAndReadNoTextPastItsArray) {
  IN_SERVICES_CHILD({
    SteamUGCDetails_t const full = Details(0x1122334455667788ull, true);
    child.Control<fake_steam::AddItem>("FakeSteam_AddItem")(&full, 0, "", 0, 0, 0, false);
    double const id = child.Number("steam_ugc_request_item_details", {Int64(0x1122334455667788), Real(60)});
    CHECK(child.Logged("RequestUGCDetails 1234605616436508552 60"));
    Steam_Process();
    int const map = child.OnlyEvent();
    CHECK(child.MapText(map, "event_type") == "ugc_item_details" && child.MapNumber(map, "id") == id);
    CHECK(child.MapNumber(map, "cached_data") == 0);
    std::vector<std::string> keys = {"event_type", "id", "result", "cached_data"};
    for (char const* k : kDetailKeys) keys.emplace_back(k);
    keys.erase(keys.begin() + 4 + 1);  // "result" is added once, before "cached_data"
    CHECK(SteamServicesChild::Keys(map) == WalkOrderOf(keys));
    CheckDetails(child, map, 0x1122334455667788ull, true);
    child.ForgetEvents();

    // An item the library does not know: the result only.
    child.Number("steam_ugc_request_item_details", {Int64(5), Real(0)});
    Steam_Process();
    int const missing = child.OnlyEvent();
    CHECK(child.MapNumber(missing, "result") == 9);
    CHECK(SteamServicesChild::Keys(missing).size() == 4);
  });
}

// The plain query makers fill the user's account (1111 here) and the values 0 and 480 into the
// slots the _ex forms take from their extra arguments. For example, (1, 2, 3, 4, 77, 5, 6) is
// logged as 77 1 2 3 5 6 4, with the fourth argument going last. Each maker returns a handle, and
// four are then open. Every setter takes the first handle and its value, returns 1 and logs its
// library call with that handle.
TEST(SteamUgc, QueriesAreMadeSentAnsweredAndAlwaysReleased) {
  // A sent query is answered in the next Steam_Process with one event. Two results become
  // results_list, a list whose cells are maps of item details that are checked like the details
  // event. Zero results, or a failed result (2), leave no results_list key. Each query is released
  // whether it was answered, empty, failed, or never sent because the library gave no call handle,
  // so none stay open and no pending record remains.
  IN_SERVICES_CHILD({
    auto setAnswer = child.Control<fake_steam::SetQueryAnswer>("FakeSteam_SetQueryAnswer");
    auto openQueries = child.Control<fake_steam::OpenQueries>("FakeSteam_OpenQueries");
    SteamUGCDetails_t const a = Details(11, false), b = Details(12, true);
    child.Control<fake_steam::AddItem>("FakeSteam_AddItem")(&a, 0, "", 0, 0, 0, false);
    child.Control<fake_steam::AddItem>("FakeSteam_AddItem")(&b, 0, "", 0, 0, 0, false);

    // The user's own queries use the user's account and the app's id; the _ex forms take them as given.
    int64_t const q = child.Int64Of("steam_ugc_create_query_user", {Real(1), Real(2), Real(3), Real(4)});
    CHECK(child.Logged("CreateQueryUserUGCRequest 1111 1 2 3 0 480 4 -> " + std::to_string(q)));
    int64_t const qx = child.Int64Of("steam_ugc_create_query_user_ex",
                                     {Real(1), Real(2), Real(3), Real(4), Real(77), Real(5), Real(6)});
    CHECK(child.Logged("CreateQueryUserUGCRequest 77 1 2 3 5 6 4 -> " + std::to_string(qx)));
    int64_t const qa = child.Int64Of("steam_ugc_create_query_all", {Real(7), Real(8), Real(9)});
    CHECK(child.Logged("CreateQueryAllUGCRequest 7 8 0 480 9 -> " + std::to_string(qa)));
    int64_t const qax =
        child.Int64Of("steam_ugc_create_query_all_ex", {Real(7), Real(8), Real(9), Real(1), Real(2)});
    CHECK(child.Logged("CreateQueryAllUGCRequest 7 8 1 2 9 -> " + std::to_string(qax)));
    CHECK(openQueries() == 4);

    struct Setting {
      // The query setter built-in, called with the query handle and the value.
      char const* function;
      // Owned by the table: each call gets a copy, and the texts are freed once after the loop.
      RValue value;
      // The library call's name, which the log must show followed by the handle.
      std::string line;
    } const settings[] = {
        {"steam_ugc_query_set_cloud_filename_filter", Str("save.dat"), "SetCloudFileNameFilter"},
        {"steam_ugc_query_set_match_any_tag", Real(1), "SetMatchAnyTag"},
        {"steam_ugc_query_set_search_text", Str("rocks"), "SetSearchText"},
        {"steam_ugc_query_set_ranked_by_trend_days", Real(7), "SetRankedByTrendDays"},
        {"steam_ugc_query_add_required_tag", Str("a"), "AddRequiredTag"},
        {"steam_ugc_query_add_excluded_tag", Str("b"), "AddExcludedTag"},
        {"steam_ugc_query_set_return_long_description", Real(1), "SetReturnLongDescription"},
        {"steam_ugc_query_set_return_total_only", Real(0), "SetReturnTotalOnly"},
        {"steam_ugc_query_set_allow_cached_response", Real(30), "SetAllowCachedResponse"},
    };
    for (Setting const& s : settings) {
      // A fresh copy for each call keeps the table's own value apart from what the call receives,
      // so the freeing loop frees each value once.
      RValue v = g_undefined;
      COPY_RValue(&v, &s.value);
      CHECK(child.Number(s.function, {Int64(q), v}) == 1);
      // The trailing space makes the handle match whole rather than as the start of a longer
      // number.
      CHECK(child.FakeLog().find(s.line + " " + std::to_string(q) + " ") != std::string::npos);
    }
    for (Setting const& s : settings) FREE_RValue(const_cast<RValue*>(&s.value));

    // Two results: a nested list of nested maps.
    setAnswer(1, 2, 40);
    double const id = child.Number("steam_ugc_send_query", {Int64(q)});
    Steam_Process();
    int const map = child.OnlyEvent();
    CHECK(child.MapText(map, "event_type") == "ugc_query" && child.MapNumber(map, "id") == id);
    CHECK(child.MapNumber(map, "result") == 1 && child.MapNumber(map, "num_results") == 2 &&
          child.MapNumber(map, "total_matching") == 40 && child.MapNumber(map, "cached_data") == 1);
    CHECK(child.MapInt64(map, "ugc_query_handle") == q);
    RValue const* results = SteamServicesChild::Value(map, "results_list");
    CHECK(results != nullptr && (results->kind & DS_MARK_LIST) != 0);
    CDS_List* list = DsList_Get(static_cast<int>(results->val));
    CHECK(list != nullptr && list->Size() == 2);
    for (int i = 0; i < 2; ++i) {
      RValue const* item = list->GetValue(i);
      CHECK((item->kind & DS_MARK_MAP) != 0);
      // The first cell is item 11 with short texts and the second is item 12 with full-length
      // texts, so the cells keep the results' order.
      CheckDetails(child, static_cast<int>(item->val), i == 0 ? 11 : 12, i == 1);
    }
    CHECK(child.Logged("ReleaseQueryUGCRequest " + std::to_string(q)));
    child.ForgetEvents();

    // Success with no results, a failure, and a query that could not be sent: released each time.
    setAnswer(1, 0, 0);
    child.Number("steam_ugc_send_query", {Int64(qx)});
    Steam_Process();
    int const none = child.OnlyEvent();
    CHECK(SteamServicesChild::Value(none, "results_list") == nullptr);
    child.ForgetEvents();
    setAnswer(2, 3, 3);
    child.Number("steam_ugc_send_query", {Int64(qa)});
    Steam_Process();
    int const failed = child.OnlyEvent();
    CHECK(child.MapNumber(failed, "result") == 2 &&
          SteamServicesChild::Value(failed, "results_list") == nullptr);
    child.ForgetEvents();
    child.Control<fake_steam::SetZeroCalls>("FakeSteam_SetZeroCalls")(true);
    child.Number("steam_ugc_send_query", {Int64(qax)});
    Steam_Process();
    CHECK(child.Events().empty());
    CHECK(openQueries() == 0);
    CHECK(CSteamPendingResult::Count() == 0);
  });
}

TEST(SteamUgc, DownloadsGoToTheSaveAreaOnly) {
  // Names that climb out of the save area, start at the root, or climb out through a folder are
  // refused with -1 before any call. The log stays empty and g_HTTP_ID does not move, so no
  // request id is used.
  IN_SERVICES_CHILD({
    child.Control<fake_steam::SetDownloadAnswer>("FakeSteam_SetDownloadAnswer")(
        1, std::string(300, 'n').c_str());
    double const id = child.Number("steam_ugc_download", {Int64(0x7FFFFFFFFFFF0001), Str("dl/file.bin")});
    CHECK(child.Logged("UGCDownloadToLocation 9223372036854710273 " + child.areas.save() + "dl/file.bin 0"));
    Steam_Process();
    int const map = child.OnlyEvent();
    CHECK(child.MapText(map, "event_type") == "ugc_download" && child.MapNumber(map, "id") == id);
    CHECK(child.MapNumber(map, "result") == 1);
    CHECK(child.MapText(map, "original_filename") == std::string(260, 'n'));
    CHECK(child.MapText(map, "dest_filename") == "dl/file.bin");
    CHECK(child.MapInt64(map, "ugc_handle") == 0x7FFFFFFFFFFF0001);

    // Names the file layer refuses: nothing is asked.
    child.ClearFakeLog();
    int32_t const before = g_HTTP_ID;
    for (char const* name : {"../escape.bin", "/etc/escape.bin", "a/../../escape.bin"})
      CHECK(child.Number("steam_ugc_download", {Int64(1), Str(name)}) == -1);
    CHECK(child.FakeLog().empty() && g_HTTP_ID == before);
  });
}

// Publishing is refused with 0 and a debug line when the file or the preview was never written to
// remote storage, or when the user is not logged on. An accepted publish shares the file and the
// preview, and a second publish meanwhile is refused. The first Steam_Process answers both shares
// and then asks for the publish, and the second answers the publish. No event is posted, and no
// pending record remains.
TEST(SteamPublish, SharesThenPublishesAndRefusesASecondPublishMeanwhile) {
  IN_SERVICES_CHILD({
    child.Number("steam_file_write", {Str("item.dat"), Str("data"), Real(4)});
    child.Number("steam_file_write", {Str("item.png"), Str("png"), Real(3)});

    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_publish_workshop_file", {Str("none.dat"), Str(""), Str("t"), Str("d")}) == 0);
    CHECK(child.Number("steam_publish_workshop_file",
                       {Str("item.dat"), Str("none.png"), Str("t"), Str("d")}) == 0);
    child.Control<fake_steam::SetLoggedOn>("FakeSteam_SetLoggedOn")(false);
    CHECK(child.Number("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("t"), Str("d")}) == 0);
    child.Control<fake_steam::SetLoggedOn>("FakeSteam_SetLoggedOn")(true);
    CHECK(child.consoles.debug.messages ==
          (std::vector<std::string>{"Write file \"none.dat\" to remote storage first\n",
                                    "Write file \"none.png\" to remote storage first\n",
                                    "Workshop publish error - user must be logged on\n"}));

    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_publish_workshop_file",
                       {Str("item.dat"), Str("item.png"), Str("Rocks"), Str("Big")}) == 1);
    CHECK(child.Logged("FileShare item.dat") && child.Logged("FileShare item.png"));
    CHECK(child.Number("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("t"), Str("d")}) == 0);
    Steam_Process();  // both shares answer, then the publish is asked for
    CHECK(child.Logged("PublishWorkshopFile item.dat [item.png] 480 Rocks Big 0 notags 0"));
    Steam_Process();
    CHECK(child.consoles.debug.messages ==
          (std::vector<std::string>{"workshop publish - uploading to cloud...\n",
                                    "Workshop publish already in progress...\n", "File share success\n",
                                    "File share success\n", "workshop publish success\n"}));
    CHECK(child.Events().empty());
    CHECK(CSteamPendingResult::Count() == 0);

    // The next publish is accepted; its failure is logged.
    child.Control<fake_steam::SetPublishAnswer>("FakeSteam_SetPublishAnswer")(5);
    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("t"), Str("d")}) == 1);
    Steam_Process();
    Steam_Process();
    CHECK(child.consoles.debug.messages.back() == "Error publishing to workshop - error code 5\n");
  });
}

// When both shares fail, each logs its own failure line and the library is never asked to publish.
// The publish is then over, so a new one can start. If the library gives no call handle for a
// share, that publish returns 0 at once. Once shares are answered again, a publish with no preview
// returns 1 and leaves one pending record, the single share it waits for.
TEST(SteamPublish, AFailedShareEndsThePublishWithoutPublishing) {
  // The messages are cleared after the remote writes so that only the publish's lines are
  // compared.
  IN_SERVICES_CHILD({
    child.Number("steam_file_write", {Str("item.dat"), Str("data"), Real(4)});
    child.Number("steam_file_write", {Str("item.png"), Str("png"), Real(3)});
    child.Control<fake_steam::SetShareAnswer>("FakeSteam_SetShareAnswer")(1, true);
    child.consoles.debug.messages.clear();
    CHECK(child.Number("steam_publish_workshop_file",
                       {Str("item.dat"), Str("item.png"), Str("t"), Str("d")}) == 1);
    Steam_Process();
    Steam_Process();
    CHECK(child.consoles.debug.messages ==
          (std::vector<std::string>{"workshop publish - uploading to cloud...\n",
                                    "File share failed: IO Failure\n", "File share failed: IO Failure\n"}));
    CHECK(child.FakeLog().find("PublishWorkshopFile") == std::string::npos);

    // Over: a new publish may start. A share the library gives no call for fails it at once.
    child.Control<fake_steam::SetZeroCalls>("FakeSteam_SetZeroCalls")(true);
    CHECK(child.Number("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("t"), Str("d")}) == 0);
    child.Control<fake_steam::SetZeroCalls>("FakeSteam_SetZeroCalls")(false);
    child.Control<fake_steam::SetShareAnswer>("FakeSteam_SetShareAnswer")(1, false);
    CHECK(child.Number("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("t"), Str("d")}) == 1);
    CHECK(CSteamPendingResult::Count() == 1);
  });
}

}  // namespace
