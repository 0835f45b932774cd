#pragma once
// Building ds_maps and ds_lists directly for the JSON and secure map suites, and reading them back. Every
// container is released after each test. Value makers (Str, Int32, Bool) come from the ds suites.
#include <gtest/gtest.h>

#include <string>

#include "support/builtin_call.h"
#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_test_support.h"
#include "data/ds_value.h"

// A real value carrying a nested-container mark.
inline RValue JMarked(int handle, uint32_t mark) {
  RValue r = MakeReal(handle);
  r.kind |= mark;
  return r;
}

// The text of a stored value; "<not text>" for a missing value or one that is not a string.
inline std::string JText(const RValue* v) {
  return v != nullptr && KindOf(v) == VALUE_STRING ? DsTextOf(*v) : "<not text>";
}

// Starts and ends every test with empty tables (and the ds family registered).
class DsWorld : public DsTest {
 protected:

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
    RValue k = Str(key);
    MapStore* entry = found->Find(&k);
    FREE_RValue(&k);
    return entry != nullptr ? &entry->m_value : nullptr;
  }
};
