#pragma once
// Records of one name in a resource table, deleted in every order as a script deletes them: after each
// deletion the name finds the lowest living one of them (-1 once none is left) and another name keeps
// finding its own record. A table whose name lookup kept an entry for a deleted record, or read its freed
// name, fails here (under the sanitizer, at the lookup).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
