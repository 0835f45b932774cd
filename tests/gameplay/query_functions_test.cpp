// The collision and position queries, called by name on square-sprite instances (32 x 32, origin at the
// centre: box x - 16 .. x + 15): keyword handling, single results, the list forms with their ordering in scan
// and tree mode, and the position built-ins.
#include "gameplay/query_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/ds_handles.h"
#include "data/ds_list.h"
#include "data/ds_native.h"
#include "game_table.h"
#include "runner/object/object_load.h"
#include "runner/object/object_type.h"
#include "runner/step/instance_change.h"
#include "support/error_capture.h"
#include "support/query_world.h"

namespace {

enum { kObj = 0, kCaller = 1, kSolid = 2 };
constexpr double kNoone = -4, kAll = -3, kSelf = -1, kOther = -2;
constexpr double kBefore = 7;  // an item the caller's list holds before the call

class QueryFunctions : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    world = std::make_unique<QueryWorld>(GetParam());
    world->Object(kObj);
    world->Object(kCaller);
    world->Object(kSolid, OBJECT_FLAG_SOLID);
    PatchParents();
  }
  void TearDown() override {
    world.reset();
    FreeAllDataStructures();
  }

  double Call(const char* name, CInstance* self, std::vector<double> args, CInstance* other = nullptr) {
    return CallGame(name, self, other, std::move(args));
  }
  // A new ds_list holding kBefore.
  static int NewList() {
    const int list = dsListCreate();
    dsListAddDouble(list, kBefore);
    return list;
  }
  static std::vector<double> Items(int list) {
    std::vector<double> items;
    CDS_List* l = DsList_Get(list);
    for (int i = 0; l != nullptr && i < l->Size(); ++i) items.push_back(l->GetValue(i)->val);
    return items;
  }

  GameFunctionTable table;
  std::unique_ptr<QueryWorld> world;
};

TEST_P(QueryFunctions, SingleFormsAndTheirKeywords) {
  CInstance* caller = world->Make(kCaller, 400, 400);
  CInstance* other = world->Make(kObj, 200, 200);
  // The caller alone under the point, left out by notme.
  EXPECT_EQ(Call("collision_point", caller, {400, 400, kAll, 0, 1}), kNoone);
  EXPECT_EQ(Call("collision_point", caller, {400, 400, kAll, 0, 0}), caller->i_id);
  EXPECT_EQ(Call("collision_point", caller, {200, 200, kObj, 0, 1}), other->i_id);
  // The five collision queries do not resolve self, other or noone.
  for (double obj : {kSelf, kOther, kNoone}) {
    SCOPED_TRACE(obj);
    EXPECT_EQ(Call("collision_rectangle", caller, {390, 390, 410, 410, obj, 0, 0}, other), kNoone);
    EXPECT_EQ(Call("collision_point", caller, {400, 400, obj, 0, 0}, other), kNoone);
    EXPECT_EQ(Call("collision_line", caller, {0, 400, 800, 400, obj, 0, 0}, other), kNoone);
  }
  EXPECT_EQ(Call("collision_rectangle", caller, {150, 150, 190, 190, kObj, 0, 0}), other->i_id);
  EXPECT_EQ(Call("collision_circle", caller, {170, 200, 14, kObj, 0, 0}), other->i_id);  // reaches x = 184
  EXPECT_EQ(Call("collision_circle", caller, {170, 200, 13, kObj, 0, 0}), kNoone);
  EXPECT_EQ(Call("collision_ellipse", caller, {150, 190, 185, 210, kObj, 0, 0}), other->i_id);
  EXPECT_EQ(Call("collision_line", caller, {0, 0, 400, 0, kObj, 0, 0}), kNoone);
  EXPECT_EQ(Call("collision_line", caller, {0, 0, 400, 400, kObj, 0, 0}), other->i_id);
  EXPECT_EQ(Call("instance_position", nullptr, {215, 215, kObj}), other->i_id);
  EXPECT_EQ(Call("instance_position", nullptr, {216, 215, kObj}), kNoone);
  // The caller at (180, 200) would meet the other; where it stands it meets nothing.
  EXPECT_EQ(Call("instance_place", caller, {180, 200, kObj}), other->i_id);
  EXPECT_EQ(Call("instance_place", caller, {400, 400, kObj}), kNoone);
  EXPECT_EQ(caller->i_x, 400.0f);
}

// Three overlapping instances at x = 100, 110 and 120 on y = 100 (boxes 84 .. 135): every list form, asked
// to order, lists them by squared distance from its reference point, after what the list held; the result
// counts this call's finds only.
TEST_P(QueryFunctions, OrderedListsFollowTheirReferencePoints) {
  CInstance* caller = world->Make(kCaller, 600, 400);
  CInstance* a = world->Make(kObj, 100, 100);
  CInstance* b = world->Make(kObj, 110, 100);
  CInstance* c = world->Make(kObj, 120, 100);
  const double A = a->i_id, B = b->i_id, C = c->i_id;
  struct Case {
    const char* name;
    std::vector<double> shape;  // the arguments before obj
    bool preciseAndNotme;       // the collision forms take prec and notme after obj
    std::vector<double> order;
  };
  const Case cases[] = {
      {"collision_point_list", {112, 100}, true, {B, C, A}},
      {"collision_rectangle_list", {96, 90, 140, 110}, true, {C, B, A}},   // from the centre (118, 100)
      {"collision_circle_list", {104, 100, 5}, true, {A, B, C}},           // from the centre
      {"collision_ellipse_list", {100, 90, 136, 110}, true, {C, B, A}},    // from (118, 100)
      {"collision_line_list", {300, 100, 0, 100}, true, {C, B, A}},        // from the first end
      {"collision_line_list", {0, 100, 300, 100}, true, {A, B, C}},
      {"instance_position_list", {112, 100}, false, {B, C, A}},
      {"instance_place_list", {113, 100}, false, {B, C, A}},  // from the place tested, not the caller
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name + std::string(" from ") + std::to_string(k.shape[0]));
    for (bool ordered : {true, false}) {
      const int list = NewList();
      std::vector<double> args = k.shape;
      args.push_back(kObj);
      if (k.preciseAndNotme) args.insert(args.end(), {0, 0});
      args.insert(args.end(), {static_cast<double>(list), ordered ? 1.0 : 0.0});
      EXPECT_EQ(Call(k.name, caller, args), 3);
      const std::vector<double> items = Items(list);
      ASSERT_EQ(items.size(), 4u);
      EXPECT_EQ(items[0], kBefore);
      if (ordered) {
        EXPECT_EQ(std::vector<double>(items.begin() + 1, items.end()), k.order);
      } else {
        EXPECT_EQ(std::set<double>(items.begin() + 1, items.end()), std::set<double>(k.order.begin(), k.order.end()));
      }
    }
  }
}

TEST_P(QueryFunctions, ListFormEdges) {
  CInstance* caller = world->Make(kCaller, 50, 50);
  CInstance* at = world->Make(kObj, 200, 200);  // box 184 .. 215
  world->Make(kObj, 232, 200);                  // box 216 .. 247
  // A circle of radius 0 is the point rectangle (215, 200, 215, 200): only the first box.
  int list = NewList();
  EXPECT_EQ(Call("collision_circle_list", caller, {215, 200, 0, kObj, 0, 0, static_cast<double>(list), 1}), 1);
  EXPECT_EQ(Items(list), (std::vector<double>{kBefore, static_cast<double>(at->i_id)}));
  // Nothing found: the list keeps what it held, the result is 0.
  list = NewList();
  EXPECT_EQ(Call("collision_point_list", caller, {50, 50, kAll, 0, 1, static_cast<double>(list), 1}), 0);
  EXPECT_EQ(Items(list), std::vector<double>{kBefore});
  EXPECT_EQ(Call("collision_rectangle_list", caller, {0, 0, 300, 300, kSelf, 0, 0, static_cast<double>(list), 0}), 0);
  // A missing list is reported; the query does not run and the result stays as prepared.
  const struct {
    const char* name;
    std::vector<double> args;
  } missing[] = {{"collision_point_list", {200, 200, kObj, 0, 0, 99, 1}},
                 {"instance_position_list", {200, 200, kObj, 99, 1}},
                 {"instance_place_list", {200, 200, kObj, 99, 0}}};
  for (const auto& [name, args] : missing) {
    double result = 0;
    const std::string out = CaptureErrorOutput([&] { result = Call(name, caller, args); });
    EXPECT_TRUE(IsLoggedReport(out, "Data structure with index does not exist.")) << name << ": " << out;
    EXPECT_TRUE(std::isnan(result)) << name;
  }
}

TEST_P(QueryFunctions, PositionBuiltIns) {
  CInstance* caller = world->Make(kCaller, 400, 400);
  CInstance* other = world->Make(kObj, 100, 100);
  world->Make(kSolid, 300, 100);
  // position_meeting resolves self and other.
  EXPECT_EQ(Call("position_meeting", caller, {410, 410, kSelf}), 1);
  EXPECT_EQ(Call("position_meeting", caller, {100, 100, kSelf}), 0);
  EXPECT_EQ(Call("position_meeting", caller, {100, 100, kOther}, other), 1);
  EXPECT_EQ(Call("position_meeting", caller, {100, 100, kObj}), 1);
  EXPECT_EQ(Call("position_meeting", caller, {100, 100, static_cast<double>(other->i_id)}), 1);
  EXPECT_EQ(Call("position_meeting", caller, {100, 100, kAll}), 1);
  EXPECT_EQ(Call("position_meeting", caller, {200, 100, kAll}), 0);
  EXPECT_EQ(Call("position_meeting", caller, {100, 100, kNoone}), 0);
  EXPECT_TRUE(QJZSL_position_meeting(caller, other, 100, 100, static_cast<int>(kOther)));
  // position_empty: any instance fills the point, solid or not.
  EXPECT_EQ(Call("position_empty", caller, {100, 100}), 0);
  EXPECT_EQ(Call("position_empty", caller, {300, 100}), 0);
  EXPECT_EQ(Call("position_empty", caller, {200, 100}), 1);
}

// In tree mode the point is truncated to whole numbers, towards zero: (10.9, 10.9) is tested as (10, 10) and
// (-0.9, -0.9) as (0, 0), which lies on a box starting at 0. The scan tests the real point.
TEST_P(QueryFunctions, PositionMeetingTruncatesInTreeMode) {
  world->Make(kObj, 16, 16);  // box 0 .. 31
  EXPECT_EQ(Call("position_meeting", nullptr, {-0.9, -0.9, kObj}), GetParam() ? 1 : 0);
  EXPECT_EQ(Call("position_meeting", nullptr, {10.9, 10.9, kObj}), 1);
  EXPECT_EQ(Call("position_meeting", nullptr, {31.9, 31.9, kObj}), 1);
  EXPECT_EQ(Call("position_meeting", nullptr, {32, 32, kObj}), 0);
  EXPECT_EQ(QJZSL_position_meeting(nullptr, nullptr, -0.9f, -0.9f, kObj), GetParam());
}

TEST_P(QueryFunctions, PositionDestroyAndChange) {
  CInstance* covered = world->Make(kObj, 100, 100);
  CInstance* apart = world->Make(kObj, 300, 100);
  Call("position_change", nullptr, {100, 100, kSolid, 0});
  EXPECT_EQ(covered->i_objectindex, kSolid);
  EXPECT_EQ(apart->i_objectindex, kObj);
  Call("position_destroy", nullptr, {300, 100});
  EXPECT_TRUE(apart->IsMarked());
  EXPECT_FALSE(covered->IsMarked());
  InstanceQueues_Clear();
  CInstance::ms_markedCount = 0;
}

INSTANTIATE_TEST_SUITE_P(ScanAndTree, QueryFunctions, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tree" : "Scan"; });

}  // namespace
