#pragma once
// Building ds_maps and ds_lists directly for the JSON and secure map suites, and reading them back. Every
// container is released after each test.
#include <gtest/gtest.h>

#include <string>

#include "code/builtin_call.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_value.h"

// A string value owning a new holder.
inline RValue JStr(const char* text) {
  RValue r = MakeUndefined();
  QJSetString(&r, text);
  return r;
}

inline RValue JInt32(int32_t v) {
  RValue r{};
  r.kind = VALUE_INT32;
  r.v32 = v;
  return r;
}

inline RValue JBool(bool v) {
  RValue r{};
  r.kind = VALUE_BOOL;
  r.val = v ? 1.0 : 0.0;
  return r;
}

// A real value carrying a nested-container mark.
inline RValue JMarked(int handle, uint32_t mark) {
  RValue r = MakeReal(handle);
  r.kind |= mark;
  return r;
}

inline std::string JText(const RValue* v) {
  if (v == nullptr || KindOf(v) != VALUE_STRING || v->pRefString == nullptr || v->pRefString->get() == nullptr)
    return "<not text>";
  return v->pRefString->get();
}

class DsWorld : public testing::Test {
 protected:
  void SetUp() override { FINALIZE_DataStructures(); }
  void TearDown() override { FINALIZE_DataStructures(); }

  static int NewMap() {
    DS_AutoMutex lock;
    const int handle = FindFreeDsMapIndex();
    themaps.m_pSlots[handle] = DsNew<CDS_Map>();
    return handle;
  }

  static int NewList() {
    DS_AutoMutex lock;
    const int handle = FindFreeDsListIndex();
    thelists.m_pSlots[handle] = DsNew<CDS_List>();
    return handle;
  }

  // Adds a pair to a map; both cells are released afterwards.
  static void Put(int map, RValue key, RValue value) {
    DsMap_Get(map)->Add(&key, &value);
    FREE_RValue(&key);
    DsValue_Release(&value);
  }

  static void Append(int list, RValue value) {
    DsList_Get(list)->Add(&value);
    DsValue_Release(&value);
  }

  // The stored value of a string key, or null.
  static const RValue* Member(int map, const char* key) {
    CDS_Map* found = DsMap_Get(map);
    if (found == nullptr) return nullptr;
    RValue k = JStr(key);
    MapStore* entry = found->Find(&k);
    FREE_RValue(&k);
    return entry != nullptr ? &entry->m_value : nullptr;
  }
};
