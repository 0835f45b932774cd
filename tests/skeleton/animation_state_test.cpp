/*
 * Tests the skeleton runtime's animation state: tracks of entries that are set, queued, mixed,
 * ended and disposed, and the notifications they raise. Each test builds a skeleton from the JSON
 * below, with bones "root" and "arm" and animations keyed on their rotation or on events. A state
 * listener appends each notification to g_log as text, and tests compare that log with the order
 * they expect. Tests also check entry fields and the root bone's rotation after stepping. A step
 * is always update then apply, the order of a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeleton/animation_state.h"
#include "skeleton/atlas.h"
#include "skeleton/extension.h"
#include "skeleton/skeleton.h"
#include "skeleton/timelines.h"
#include "skeleton_test_support.h"

namespace {

// Records every notification as "<type> <animation>" (events as "event <name>").
std::vector<std::string> g_log;
// Non-null arms Reenter once; Reenter clears it before its nested set, so a later start of "a"
// sets nothing.
spAnimationState* g_reenterState = nullptr;

// The table is indexed by the event type's numeric value, so the log names follow the order of
// these entries.
const char* TypeName(spEventType type) {
  static const char* const kNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};
  return kNames[type];
}

// Event notifications carry an event and are logged by the event's name; every other notification
// has no event and is logged by the entry's animation name.
void Record(spAnimationState*, spEventType type, spTrackEntry* entry, spEvent* event) {
  std::string line = std::string(TypeName(type)) + " " + (event ? event->data->name : entry->animation->name);
  g_log.push_back(line);
}

// The "entry" prefix tells an entry listener's line apart from the state listener's line for the
// same notification.
void RecordEntry(spAnimationState*, spEventType type, spTrackEntry* entry, spEvent*) {
  g_log.push_back(std::string("entry ") + TypeName(type) + " " + entry->animation->name);
}

// Sets "b" from inside the first start notification of "a".
void Reenter(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event) {
  Record(state, type, entry, event);
  if (type == SP_ANIMATION_START && std::string(entry->animation->name) == "a" && g_reenterState) {
    g_reenterState = nullptr;
    // This call happens while the state is still delivering the start of "a"; the test expects its
    // notifications to follow in order rather than nest inside the first.
    spAnimationState_setAnimationByName(state, 0, "b", 0);
  }
}

// Bone "root" (setup rotation 0) and "arm"; animations keyed on them, plus an event animation.
const char kSkeleton[] = R"({
"bones": [ { "name": "root" }, { "name": "arm", "parent": "root" } ],
"events": { "start": {}, "end": {}, "tick": {} },
"animations": {
  "a": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 90 }, { "time": 2, "angle": 90 } ] } } },
  "b": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 30 }, { "time": 1, "angle": 30 } ] } } },
  "c": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 10 }, { "time": 1, "angle": 10 } ] } } },
  "hold": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 } ] } } },
  "turn": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 170 }, { "time": 1, "angle": 190 } ] } } },
  "ev": { "events": [ { "time": 0, "name": "start" }, { "time": 1, "name": "end" } ] }
}
})";

// Every test gets a fresh atlas, skeleton data, skeleton, state data and state, and g_log is
// emptied first.
class AnimationStateTest : public SkeletonTest {
 protected:
  void SetUp() override {
    SkeletonTest::SetUp();
    g_log.clear();
    atlas_ = ReadFixtureAtlas();
    data_ = ReadSkeleton(atlas_, kSkeleton);
    ASSERT_NE(data_, nullptr);
    skeleton_ = spSkeleton_create(data_);
    stateData_ = spAnimationStateData_create(data_);
    state_ = spAnimationState_create(stateData_);
    state_->listener = Record;
  }
  // Disposal runs in reverse order of creation, because each object was made from the one disposed
  // after it.
  void TearDown() override {
    spAnimationState_dispose(state_);
    spAnimationStateData_dispose(stateData_);
    spSkeleton_dispose(skeleton_);
    spSkeletonData_dispose(data_);
    spAtlas_dispose(atlas_);
    SkeletonTest::TearDown();
  }
  spAnimation* Animation(const char* name) { return spSkeletonData_findAnimation(data_, name); }
  void Step(float delta) {
    spAnimationState_update(state_, delta);
    spAnimationState_apply(state_, skeleton_);
  }
  // The root bone is first in the JSON's bone list, so it is bones[0].
  float RootRotation() { return skeleton_->bones[0]->rotation; }

  spAtlas* atlas_ = nullptr;
  spSkeletonData* data_ = nullptr;
  spSkeleton* skeleton_ = nullptr;
  spAnimationStateData* stateData_ = nullptr;
  spAnimationState* state_ = nullptr;
};

using Log = std::vector<std::string>;

}  // namespace

// Entry "b" is set but never updated or applied, so setting "c" interrupts, ends and disposes it.
// "c" then mixes from "a", not from "b".
TEST_F(AnimationStateTest, SettingOverAnUnappliedEntryDropsIt) {
  spTrackEntry* a = spAnimationState_setAnimationByName(state_, 0, "a", 1);
  Step(0.1f);
  spAnimationState_setAnimationByName(state_, 0, "b", 1);  // never applied
  g_log.clear();
  spTrackEntry* c = spAnimationState_setAnimationByName(state_, 0, "c", 1);
  EXPECT_EQ(g_log, (Log{"interrupt b", "end b", "dispose b", "start c"}));
  EXPECT_EQ(c->mixingFrom, a);
  EXPECT_EQ(a->mixingTo, c);
}

// After 3 s, "a" (2 s, looping) is in its second loop, which ends at 2 × (1 + 1) = 4 s. A delay of
// 0 means start at that end less the 0.25 s mix: 3.75.
TEST_F(AnimationStateTest, AddAnimationDelaysAndEmptyAnimations) {
  spAnimationStateData_setMix(stateData_, Animation("a"), Animation("b"), 0.25f);
  spAnimationState_setAnimationByName(state_, 0, "a", 1);
  spAnimationState_update(state_, 3);
  spTrackEntry* b = spAnimationState_addAnimationByName(state_, 0, "b", 0, 0);
  EXPECT_FLOAT_EQ(b->delay, 2 * (1 + 1) - 0.25f);
  EXPECT_FLOAT_EQ(b->mixDuration, 0.25f);

  stateData_->defaultMix = 0.2f;
  // "a" is not looping, so the added entry is timed from its 2 s duration. The expected delay
  // takes off both the default mix 0.2 and the empty animation's own mix 0.5: 2 - 0.2 - 0.5 = 1.3.
  spTrackEntry* first = spAnimationState_setAnimationByName(state_, 1, "a", 0);  // duration 2, not looping
  spTrackEntry* empty = spAnimationState_addEmptyAnimation(state_, 1, 0.5f, 0);
  EXPECT_EQ(first->next, empty);
  EXPECT_FLOAT_EQ(empty->delay, 2 - 0.5f - 0.2f);
  EXPECT_FLOAT_EQ(empty->mixDuration, 0.5f);
  EXPECT_FLOAT_EQ(empty->trackEnd, 0.5f);
  EXPECT_STREQ(empty->animation->name, "<empty>");

  // Setting an empty animation on an unused track makes it that track's current entry, with the
  // given mix duration.
  spTrackEntry* set = spAnimationState_setEmptyAnimation(state_, 2, 0.3f);
  EXPECT_FLOAT_EQ(set->mixDuration, 0.3f);
  EXPECT_EQ(spAnimationState_getCurrent(state_, 2), set);
}

// Negative track indices, an index past the tracks and unknown names all return null, raise no
// notification and leave the one playing track as it was.
TEST_F(AnimationStateTest, BadTracksAndNamesChangeNothing) {
  spAnimationState_setAnimationByName(state_, 0, "a", 1);
  g_log.clear();
  EXPECT_EQ(spAnimationState_setAnimationByName(state_, 0, "missing", 1), nullptr);
  EXPECT_EQ(spAnimationState_addAnimationByName(state_, 0, "missing", 1, 0), nullptr);
  EXPECT_EQ(spAnimationState_setAnimationByName(state_, -1, "a", 1), nullptr);
  EXPECT_EQ(spAnimationState_addAnimationByName(state_, -3, "a", 1, 0), nullptr);
  EXPECT_EQ(spAnimationState_setEmptyAnimation(state_, -1, 0.5f), nullptr);
  EXPECT_EQ(spAnimationState_getCurrent(state_, -1), nullptr);
  EXPECT_EQ(spAnimationState_getCurrent(state_, 7), nullptr);
  spAnimationState_clearTrack(state_, -1);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(state_->tracksCount, 1);
  EXPECT_STREQ(spAnimationState_getCurrent(state_, 0)->animation->name, "a");
}

// The entry runs 0.5 s past its trackEnd of 1, so the next apply poses it with mix 0. The end and
// dispose notifications come only on the following update, which empties the track.
TEST_F(AnimationStateTest, TrackEndAppliesWithMixZeroThenEmptiesTheTrack) {
  skeleton_->bones[0]->rotation = 45;
  spTrackEntry* entry = spAnimationState_setAnimationByName(state_, 0, "a", 0);
  entry->trackEnd = 1;
  spAnimationState_update(state_, 1.5f);
  g_log.clear();
  EXPECT_EQ(spAnimationState_apply(state_, skeleton_), -1);
  EXPECT_FLOAT_EQ(RootRotation(), 0);  // mix 0 with the first blend: back to the setup value
  EXPECT_TRUE(g_log.empty());
  spAnimationState_update(state_, 0.1f);
  EXPECT_EQ(g_log, (Log{"end a", "dispose a"}));
  EXPECT_EQ(spAnimationState_getCurrent(state_, 0), nullptr);
  EXPECT_EQ(spAnimationState_apply(state_, skeleton_), 0);
}

// "ev" lasts 1 s with events at 0 and 1, so the first apply fires only "start". Steps of 0.6 s
// reach 1.2 s and cross the loop end. Twenty more steps of 0.25 s add 5 s, so 5 more loops
// complete.
TEST_F(AnimationStateTest, LoopingEntryCompletesOncePerLoopWithEventsAroundIt) {
  spAnimationState_setAnimationByName(state_, 0, "ev", 1);
  g_log.clear();
  spAnimationState_apply(state_, skeleton_);
  EXPECT_EQ(g_log, (Log{"event start"}));
  g_log.clear();
  Step(0.6f);
  EXPECT_TRUE(g_log.empty());
  Step(0.6f);  // wraps: the event at the end, then complete, then the event at the start
  EXPECT_EQ(g_log, (Log{"event end", "complete ev", "event start"}));
  g_log.clear();
  int completes = 0;
  for (int i = 0; i < 20; ++i) Step(0.25f);
  for (const std::string& line : g_log) completes += line == "complete ev";
  EXPECT_EQ(completes, 5);
}

// An update with zero delta still keeps "a" as the entry "b" mixes from, and still moves b's mix
// time forward.
TEST_F(AnimationStateTest, ZeroDeltaStillAdvancesTheMix) {
  spAnimationStateData_setMix(stateData_, Animation("a"), Animation("b"), 0.5f);
  spTrackEntry* a = spAnimationState_setAnimationByName(state_, 0, "a", 1);
  Step(0.1f);
  spTrackEntry* b = spAnimationState_setAnimationByName(state_, 0, "b", 1);
  spAnimationState_update(state_, 0);
  EXPECT_FLOAT_EQ(b->mixTime, 0.001f);
  EXPECT_EQ(b->mixingFrom, a);

  // A mix duration of 0 completes on the update after the one that started it.
  spTrackEntry* c = spAnimationState_setAnimationByName(state_, 1, "c", 1);
  Step(0.1f);
  spTrackEntry* d = spAnimationState_setAnimationByName(state_, 1, "a", 1);
  EXPECT_EQ(d->mixDuration, 0);
  g_log.clear();
  spAnimationState_update(state_, 0);
  EXPECT_EQ(d->mixingFrom, c);
  spAnimationState_apply(state_, skeleton_);
  spAnimationState_update(state_, 0);
  EXPECT_EQ(d->mixingFrom, nullptr);
  EXPECT_EQ(g_log, (Log{"end c", "dispose c"}));
}

// Track 0 keys the root to 90 and track 1 keys it to 30 at alpha 0.5. The lower track's timeline
// gets the first mode, the higher one the subsequent mode. Result: 90 + (30 - 90) × 0.5 = 60.
TEST_F(AnimationStateTest, TwoTracksOnOneRotationGetFirstAndSubsequent) {
  spTrackEntry* low = spAnimationState_setAnimationByName(state_, 0, "a", 1);
  spTrackEntry* high = spAnimationState_setAnimationByName(state_, 1, "b", 1);
  high->alpha = 0.5f;
  EXPECT_TRUE(state_->animationsChanged);
  spAnimationState_apply(state_, skeleton_);
  EXPECT_FALSE(state_->animationsChanged);  // modes are rebuilt only when the playing entries change
  spAnimationState_update(state_, 0.1f);
  EXPECT_FALSE(state_->animationsChanged);
  ASSERT_EQ(low->timelineMode->size, 1);
  EXPECT_EQ(low->timelineMode->items[0], SP_FIRST);
  EXPECT_EQ(high->timelineMode->items[0], SP_SUBSEQUENT);
  // Track 0 sets 90; track 1 (replace, alpha 0.5) turns halfway to 30.
  EXPECT_NEAR(RootRotation(), 60, 1e-4);
}

// For each notification the entry's own listener is called before the state listener: end, then
// dispose.
TEST_F(AnimationStateTest, EntryAndStateListenersHearEveryNotificationInOrder) {
  spTrackEntry* a = spAnimationState_setAnimationByName(state_, 0, "a", 1);
  a->listener = RecordEntry;
  Step(0.1f);
  g_log.clear();
  spAnimationState_clearTrack(state_, 0);
  EXPECT_EQ(g_log, (Log{"entry end a", "end a", "entry dispose a", "dispose a"}));
}

// Setting "b" inside a's start replaces "a" only after that start is delivered. The log then runs
// on with a's interrupt, end and dispose and b's start, without repeating any line.
TEST_F(AnimationStateTest, AListenerSettingAnAnimationDoesNotReenterTheDrain) {
  state_->listener = Reenter;
  g_reenterState = state_;
  spAnimationState_setAnimationByName(state_, 0, "a", 1);
  EXPECT_EQ(g_log, (Log{"start a", "interrupt a", "end a", "dispose a", "start b"}));
  EXPECT_STREQ(spAnimationState_getCurrent(state_, 0)->animation->name, "b");
}

// With a 1 s mix, steps of 0.25 s give mix 0.25, 0.5 and 0.75 while "turn" reads 175, 180 and 185.
// So 175 × 0.25 = 43.75, 180 × 0.5 = 90 and 185 × 0.75 = 138.75. The last value keeps turning past
// 180 instead of going the short way round to -175.
TEST_F(AnimationStateTest, RotationMixingKeepsTurningThroughHalfATurn) {
  spAnimationStateData_setMix(stateData_, Animation("hold"), Animation("turn"), 1);
  spTrackEntry* hold = spAnimationState_setAnimationByName(state_, 0, "hold", 1);
  Step(0);
  spAnimationState_setAnimationByName(state_, 0, "turn", 0);
  // The held entry keeps 0; "turn" runs 170 -> 190 while mixing in, so the difference to 0 passes 180.
  const float expected[] = {43.75f, 90, 138.75f};
  for (float rotation : expected) {
    Step(0.25f);
    EXPECT_NEAR(RootRotation(), rotation, 1e-3);
  }
  EXPECT_EQ(hold->timelineMode->items[0], SP_HOLD);
}

// "c" keys only the arm, so the root value of "a" is held, and it fades with c's mix instead of
// dropping. "c" is set when b's mix from "a" is halfway, which gives c's interruptAlpha 0.5.
TEST_F(AnimationStateTest, HoldMixFadesWithTheEntryThatDropsTheProperty) {
  spAnimationStateData_setMix(stateData_, Animation("a"), Animation("b"), 1);
  spAnimationStateData_setMix(stateData_, Animation("b"), Animation("c"), 1);
  spTrackEntry* a = spAnimationState_setAnimationByName(state_, 0, "a", 1);
  Step(0);
  spTrackEntry* b = spAnimationState_setAnimationByName(state_, 0, "b", 1);
  Step(0.5f);
  spTrackEntry* c = spAnimationState_setAnimationByName(state_, 0, "c", 1);
  EXPECT_FLOAT_EQ(c->interruptAlpha, 0.5f);
  Step(0.25f);
  EXPECT_EQ(a->timelineMode->items[0], SP_HOLD_MIX);
  EXPECT_EQ(a->timelineHoldMix->items[0], c);
  EXPECT_EQ(b->timelineMode->items[0], SP_SUBSEQUENT);
  // "a" holds 90 faded by c's mix (x 0.75): 67.5; "b" then mixes to 30 with 0.5 x (1 - 0.25).
  EXPECT_NEAR(RootRotation(), 67.5f - 37.5f * 0.375f, 1e-3);
}

// Builds an animation with one event timeline of 300 "tick" events, all within its first 0.3 s. A
// single 0.5 s step must deliver every one of them to the listener.
TEST_F(AnimationStateTest, ManyEventsInOneApplyGrowTheBuffer) {
  spAnimation* animation = spAnimation_create("many", 1);
  spEventTimeline* timeline = spEventTimeline_create(300);
  spEventData* tick = spSkeletonData_findEvent(data_, "tick");
  for (int i = 0; i < 300; ++i) spEventTimeline_setFrame(timeline, i, spEvent_create(tick, i * 0.001f));
  animation->timelines[0] = &timeline->super;
  animation->duration = 1;
  spAnimationState_setAnimation(state_, 0, animation, 0);
  g_log.clear();
  Step(0.5f);
  int events = 0;
  for (const std::string& line : g_log) events += line == "event tick";
  EXPECT_EQ(events, 300);
  // The tracks are cleared before the animation is disposed, because entries in the state still
  // point to it.
  spAnimationState_clearTracks(state_);
  spAnimation_dispose(animation);
}

// The first two steps set up a mix on track 0 beside track 1. The counter is installed only after
// them and must record no allocation over the next five steps.
TEST_F(AnimationStateTest, UpdateAndApplyAllocateNothingAfterTheFirstFrame) {
  spAnimationStateData_setMix(stateData_, Animation("a"), Animation("b"), 0.5f);
  spAnimationState_setAnimationByName(state_, 0, "a", 1);
  spAnimationState_setAnimationByName(state_, 1, "c", 1);
  Step(0.1f);
  spAnimationState_setAnimationByName(state_, 0, "b", 1);
  Step(0.05f);
  AllocationCounter::Install();
  for (int i = 0; i < 5; ++i) Step(0.05f);
  EXPECT_EQ(AllocationCounter::allocations, 0);
  _spResetHooks();
}

// Emptying the tracks interrupts each current entry and starts an empty entry mixing from it. "b",
// queued on track 1 but never started, is only disposed. Clearing then ends and disposes each
// track's empty entry and the entry it mixes from.
TEST_F(AnimationStateTest, ClearTracksAndEmptyAnimationsNotifyEveryEntry) {
  spAnimationState_setAnimationByName(state_, 0, "a", 1);
  spAnimationState_setAnimationByName(state_, 1, "c", 1);
  spAnimationState_addAnimationByName(state_, 1, "b", 1, 5);
  Step(0.1f);
  g_log.clear();
  spAnimationState_setEmptyAnimations(state_, 0.2f);
  EXPECT_EQ(g_log, (Log{"interrupt a", "start <empty>", "dispose b", "interrupt c", "start <empty>"}));
  g_log.clear();
  spAnimationState_clearTracks(state_);
  EXPECT_EQ(g_log, (Log{"end <empty>", "dispose <empty>", "end a", "dispose a", "end <empty>", "dispose <empty>",
                        "end c", "dispose c"}));
  EXPECT_EQ(state_->tracksCount, 0);
}

// With the queue disabled, clearing and setting leave their notifications undelivered. Disposing
// the state still reports dispose for "c" and then for the two entries waiting from the clear.
TEST_F(AnimationStateTest, DisposingWithUndrainedNotificationsFreesTheWaitingEntries) {
  spAnimationState_setAnimationByName(state_, 0, "a", 1);
  spAnimationState_addAnimationByName(state_, 0, "b", 1, 1);
  Step(0.1f);
  _spAnimationState_disableQueue(state_);
  spAnimationState_clearTrack(state_, 0);  // end for "a" and dispose for "b" wait in the queue
  spAnimationState_setAnimationByName(state_, 1, "c", 1);
  g_log.clear();
  spAnimationState_dispose(state_);
  state_ = spAnimationState_create(stateData_);  // for the fixture's teardown
  EXPECT_EQ(g_log, (Log{"dispose c", "dispose a", "dispose b"}));
}
