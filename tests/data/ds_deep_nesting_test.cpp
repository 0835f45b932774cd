// Containers nested as deep as a script can make them: destroying them always completes, and encoding them
// either completes or stops with a clear error, never by running out of machine stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/json_encode.h"
#include "data/json_test_support.h"
#include "data/secure_map.h"
#include "core/device_id.h"
#include "support/file_areas.h"
#include "support/recording_console.h"

namespace {

class DeepNesting : public DsWorld {
 protected:
  // A chain of `depth` containers, each holding the next one marked as nested (maps under the key "next",
  // lists as item 0); level(i) says whether level i is a map. The outermost container is map 0 or list 0.
  // Slots are filled directly: creating through the built-ins searches the table once per container.
  static void Chain(int depth, const std::function<bool(int)>& isMap) {
    std::vector<int> handle(static_cast<size_t>(depth) + 1);
    int maps = 0;
    int lists = 0;
    for (int i = 0; i < depth; ++i) handle[i] = isMap(i) ? maps++ : lists++;
    DS_AutoMutex lock;
    Reserve(themaps, mapnumb, maps);
    Reserve(thelists, listnumb, lists);
    for (int i = depth - 1; i >= 0; --i) {
      const bool last = i == depth - 1;
      RValue next = last ? MakeReal(0) : JMarked(handle[i + 1], isMap(i + 1) ? DS_MARK_MAP : DS_MARK_LIST);
      if (isMap(i)) {
        auto* map = DsNew<CDS_Map>(1);
        RValue key = Str("next");
        map->Add(&key, &next);
        FREE_RValue(&key);
        themaps.m_pSlots[handle[i]] = map;
      } else {
        auto* list = DsNew<CDS_List>();
        list->Add(&next);
        thelists.m_pSlots[handle[i]] = list;
      }
    }
  }

  template <typename T>
  static void Reserve(CDS_HandleTable<T>& table, int& used, int count) {
    if (count == 0) return;
    MemoryManager_SetLength(&table.m_pSlots, sizeof(T*) * static_cast<size_t>(count), MX_TAG);
    table.m_capacity = count;
    used = count;
  }

  static std::string Encode(int map) {
    ArgList args{MakeReal(map)};
    RValue result = CallBuiltin(F_JsonEncode, args);
    std::string text = JText(&result);
    FREE_RValue(&result);
    return text;
  }
};

constexpr int kMillion = 1000000;

bool Maps(int) { return true; }
bool Lists(int) { return false; }
bool Alternating(int i) { return i % 2 == 0; }

}  // namespace

TEST_F(DeepNesting, DestroyingTheOuterContainerOfAMillionCompletes) {
  Chain(kMillion, Lists);
  Call("ds_list_destroy", {MakeReal(0)});
  EXPECT_EQ(CountDsListEntries(), 0);

  Chain(kMillion, Maps);
  Call("ds_map_destroy", {MakeReal(0)});
  EXPECT_EQ(CountDsMapEntries(), 0);

  Chain(kMillion, Alternating);
  FreeAllDataStructures();
  EXPECT_EQ(CountDsMapEntries(), 0);
  EXPECT_EQ(CountDsListEntries(), 0);
}

TEST_F(DeepNesting, ACycleOfMarksIsDestroyedOnce) {
  // Map 0 holds list 0, which holds map 0 again.
  const int map = NewMap();
  const int list = NewList();
  Put(map, Str("list"), JMarked(list, DS_MARK_LIST));
  Append(list, JMarked(map, DS_MARK_MAP));
  Call("ds_list_clear", {MakeReal(list)});
  EXPECT_FALSE(DS_Exists(map, 1));
  EXPECT_TRUE(DS_Exists(list, 2));
  EXPECT_EQ(DsList_Get(list)->Size(), 0);
}

TEST_F(DeepNesting, EncodingStopsWithAnErrorPastTheDepthLimit) {
  Chain(JSON_ENCODE_MAX_DEPTH, Alternating);
  const std::string deepest = Encode(0);
  EXPECT_EQ(deepest.substr(0, 12), "{ \"next\": [ ");
  EXPECT_EQ(std::count(deepest.begin(), deepest.end(), '{') + std::count(deepest.begin(), deepest.end(), '['),
            JSON_ENCODE_MAX_DEPTH);
  FreeAllDataStructures();

  Chain(100000, Maps);
  ConsoleRecording console;
  EXPECT_EQ(Encode(0), "");
  EXPECT_EQ(console.debug.All(), "json_encode: containers nested deeper than 1000 levels cannot be encoded\n");
}

TEST_F(DeepNesting, ASecureSaveOfAMapTooDeepToEncodeKeepsTheOldFile) {
  FileAreas areas;
  SetUDIDOverride("0123456789abcdef0123456789abcdef01234567");
  areas.WriteSave("deep.dat", "old");
  Chain(JSON_ENCODE_MAX_DEPTH + 1, Maps);
  Call("ds_map_secure_save", {MakeReal(0), MakeString("deep.dat")});
  EXPECT_EQ(areas.ReadSave("deep.dat"), "old");
  SetUDIDOverride(nullptr);
}

TEST_F(DeepNesting, TheTextFormStopsAtTheDepthItsReaderTakes) {
  const int list = NewList();
  Append(list, NestedArrayChain(5000));
  ConsoleRecording console;
  const std::string text = JText(&Call("ds_list_write", {MakeReal(list)}));
  EXPECT_EQ(console.debug.All(), "Arrays nested deeper than 4096 levels are written as undefined\n");
  const int back = NewList();
  Call("ds_list_read", {MakeReal(back), MakeString(text.c_str())});
  ASSERT_EQ(DsList_Get(back)->Size(), 1);
  RValue const* bottom = nullptr;
  EXPECT_EQ(NestedArrayDepth(DsList_Get(back)->GetValue(0), &bottom), 4096);
  EXPECT_EQ(KindOf(bottom), VALUE_UNDEFINED);
}
