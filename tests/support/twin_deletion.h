#pragma once
// Records of one name in a resource table, deleted in every order as a script deletes them: after each
// deletion the name finds the lowest living one of them (-1 once none is left) and another name keeps
// finding its own record. A table whose name lookup kept an entry for a deleted record, or read its freed
// name, fails here (under the sanitizer, at the lookup).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "code/function_table.h"
#include "support/builtin_call.h"

struct TwinTable {
  std::function<void()> load;            // the table afresh, from its data file
  std::function<bool(int)> remove;       // deletes one record; true when it did
  std::function<int(const char*)> find;  // the table's lookup by name
};

inline void ExpectTwinsDeletedInAnyOrder(const TwinTable& table, const char* twin, std::vector<int> twins,
                                         const char* other, int otherIndex) {
  std::sort(twins.begin(), twins.end());
  std::vector<int> order = twins;
  do {
    std::string trace = std::string(twin) + " deleted in the order";
    for (int i : order) trace += " " + std::to_string(i);
    SCOPED_TRACE(trace);
    table.load();
    EXPECT_EQ(table.find(twin), twins.front());
    std::vector<int> living = twins;
    for (int deleted : order) {
      EXPECT_TRUE(table.remove(deleted)) << deleted;
      living.erase(std::find(living.begin(), living.end(), deleted));
      EXPECT_EQ(table.find(twin), living.empty() ? -1 : living.front()) << "after deleting " << deleted;
      EXPECT_EQ(table.find(other), otherIndex) << "after deleting " << deleted;
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// The table of a resource family whose records a script deletes with the built-in `deleter` (answering 1 when
// it deleted): `load` makes the table afresh, and the family's rows are registered when `deleter` is not yet.
inline TwinTable BuiltinTwinTable(std::function<void()> load, const char* deleter,
                                  const ConditionalRegistration* rows, size_t count,
                                  std::function<int(const char*)> find) {
  return {.load =
              [=] {
                load();
                int index = -1;
                if (!Code_Function_Find(deleter, &index)) Function_AddRows(rows, count);
              },
          .remove = [deleter](int i) { return CallNumByName(deleter, {static_cast<double>(i)}, -99) == 1; },
          .find = std::move(find)};
}
