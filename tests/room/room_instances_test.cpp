// Instance membership of a room: the depth order, activation, the collision mark, mass removal, and the copy
// of a table room for play that makes the stored instances and tiles.
#include <cstring>

#include "code/code.h"
#include "room/room_record.h"
#include "room_fixture.h"
#include "runner/load/game_data.h"
#include "support/compiled_events.h"

namespace {

// Copies the four bytes of `v` into a stored record at byte offset `field` with memcpy, so an
// unaligned offset is fine; PutF does the same for a float.
void Put(uint8_t* record, int64_t field, uint32_t v) { std::memcpy(record + field, &v, 4); }
void PutF(uint8_t* record, int64_t field, float v) { std::memcpy(record + field, &v, 4); }

class RoomInstances : public RoomWorld {};

TEST_F(RoomInstances, EqualDepthsStandInArrivalOrder) {
  CRoom* room = NewRoom();
  Run_Room = room;
  Object(0);
  // Clears the recorder so that only the inserts of the three instances below are checked.
  CollisionCalls().clear();
  CInstance* a = room->AddInstance(0, 0, 0, 0);
  CInstance* b = room->AddInstance(0, 0, 10, 0);
  CInstance* c = room->AddInstance(0, 0, 0, 0);
  // Instances a and c share depth 0, and b has depth 10, so ascending depth with ties in arrival
  // order gives a, c, b.
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{a->i_id, c->i_id, b->i_id}));
  EXPECT_EQ(room->m_Active.m_Count, 3);
  EXPECT_EQ(CInstance::ms_ID2Instance.Find(c->i_id), c);
  // Ids start at 100001, and each added instance is inserted once into the collision tree in
  // creation order.
  EXPECT_EQ(CollisionCalls(), (std::vector<std::string>{"insert 100001", "insert 100002", "insert 100003"}));
  // The layer overload makes nothing for a null layer and uses up no id, so room_maxid stays at
  // the third id.
  EXPECT_EQ(room->AddInstance(0, 0, static_cast<CLayer*>(nullptr), 0), nullptr);
  EXPECT_EQ(room_maxid, 100003);  // nothing made for a null layer
}

TEST_F(RoomInstances, UpdateActiveMovesDeactivatedToTheEndAndBackByDepth) {
  CRoom* room = NewRoom();
  Run_Room = room;
  CObjectTW* o = Object(0);
  CInstance* a = room->AddInstance(0, 0, 5, 0);
  CInstance* b = room->AddInstance(0, 0, 1, 0);
  CInstance* c = room->AddInstance(0, 0, 9, 0);
  CInstance* old = room->AddInstance(0, 0, 0, 0);
  old->SetDeactivated(true);
  // The flag alone does not move the instance; this pass moves `old` to the deactivated list
  // before `a` is flagged.
  room->UpdateActive();
  a->SetDeactivated(true);
  room->UpdateActive();
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{b->i_id, c->i_id}));
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{old->i_id, a->i_id}));  // appended in order of deactivation
  // The object's instance list counts only active instances: four were made, two are deactivated,
  // so it holds two.
  EXPECT_EQ(o->m_Instances.m_Count, 2);
  a->SetDeactivated(false);
  room->UpdateActive();
  // A reactivated instance goes back by depth and not at the end: b (1), a (5), c (9).
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{b->i_id, a->i_id, c->i_id}));
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{old->i_id}));
  EXPECT_EQ(o->m_Instances.m_Count, 3);
}

// The deactivated flag changes at once and the lists only at the end of the pass: removal must unlink an
// instance from the list it is on, whatever its flag says, and leave both lists whole.
TEST_F(RoomInstances, RemovalUnlinksFromTheListTheInstanceIsOnWhateverItsFlagSays) {
  CRoom* room = NewRoom();
  Run_Room = room;
  Object(0);
  CInstance* a = room->AddInstance(0, 0, 1, 0);
  CInstance* flaggedOff = room->AddInstance(0, 0, 2, 0);
  CInstance* c = room->AddInstance(0, 0, 3, 0);
  CInstance* parked = room->AddInstance(0, 0, 4, 0);
  parked->SetDeactivated(true);
  room->UpdateActive();
  // The first pass has moved only `parked`, so it heads the deactivated list.
  CInstance* flaggedOn = room->m_Deactive.m_pFirst;
  ASSERT_EQ(flaggedOn, parked);
  CInstance* waking = room->AddInstance(0, 0, 5, 0);
  waking->SetDeactivated(true);
  room->UpdateActive();
  // Flags now disagree with the lists: one active instance says deactivated, one deactivated says active.
  flaggedOff->SetDeactivated(true);
  waking->SetDeactivated(false);
  // Marks by hand, with the marked count raised to match, as RemoveMarked expects; the
  // mass-removal test checks that the count ends at 0.
  flaggedOff->m_InstFlags |= INSTANCE_FLAG_MARKED;
  ++CInstance::ms_markedCount;
  room->RemoveMarked();
  // Although its flag says deactivated, flaggedOff is removed from the active list, and
  // RemoveMarked does not bring the lists in line with the flags: waking stays deactivated.
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{a->i_id, c->i_id}));
  EXPECT_EQ(room->m_Active.m_Count, 2);
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{parked->i_id, waking->i_id}));
  EXPECT_EQ(room->m_Deactive.m_Count, 2);
  room->DeleteInstance(waking);  // flag says active, linked on the deactivated list
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{parked->i_id}));
  EXPECT_EQ(room->m_Deactive.m_Count, 1);
  // HoldsInstance answers by this room's own lists, so a fresh room does not hold `a`.
  EXPECT_TRUE(room->HoldsInstance(a));
  EXPECT_FALSE(NewRoom()->HoldsInstance(a));
  // A list emptied by assigning a new value no longer claims what it held: removing a former member leaves
  // the new list alone.
  const CInstanceList kept = room->m_Active;
  room->m_Active = CInstanceList{};
  EXPECT_FALSE(room->HoldsInstance(a));
  // Removing an instance the empty list never held must leave the list with a null head and a
  // count of 0.
  room->RemoveDeadInstance(a);
  EXPECT_EQ(room->m_Active.m_pFirst, nullptr);
  EXPECT_EQ(room->m_Active.m_Count, 0);
  room->m_Active = kept;  // the fixture's room frees them
}

TEST_F(RoomInstances, AnAncestorsCollisionFlagMarksTheObjectTracked) {
  CRoom* room = NewRoom();
  // Only the grandparent carries the collision-event flag; parent, child and loner have the
  // default flags.
  CObjectTW* grand = Object(0, 0, OBJECT_FLAGS_FRESH | OBJECT_FLAG_COLLISION_EVENT);
  CObjectTW* parent = Object(1);
  CObjectTW* child = Object(2);
  CObjectTW* loner = Object(3);
  parent->m_pParent = grand;
  child->m_pParent = parent;
  // The three-argument form takes the object index: one instance of child (object 2) and one of
  // loner (object 3). The flag found two parents up marks only child.
  room->AddInstance(0, 0, 2);
  room->AddInstance(0, 0, 3);
  EXPECT_NE(child->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_EQ(parent->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);  // no instance of its own was added
  EXPECT_EQ(loner->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
  EXPECT_EQ(grand->m_Flags & OBJECT_FLAG_COLLISION_TRACKED, 0u);
}

TEST_F(RoomInstances, MassRemovalDropsAndRebuildsTheTreeOnce) {
  Object(0);
  // The counts 250 and 251 sit on either side of the limit. Only with fast collision and more than
  // 250 marked does removal take the one destroy and rebuild path.
  for (int marked : {250, 251}) {
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::to_string(marked) + (fast ? " fast" : ""));
      option_use_fast_collision = fast;
      CRoom* room = NewRoom();
      std::vector<CInstance*> made;
      // Two more than the marked count, so made[0] and the last instance survive around the marked
      // run made[1] to made[marked].
      for (int i = 0; i < marked + 2; ++i) made.push_back(room->AddInstance(0, 0, 0));
      for (int i = 0; i < marked; ++i) {
        made[i + 1]->m_InstFlags |= INSTANCE_FLAG_MARKED;
        ++CInstance::ms_markedCount;
      }
      const int removedId = made[1]->i_id;
      // Queues one instance that will be removed and one survivor, to check that removal prunes
      // only its own instances from the depth-change queue.
      g_InstanceChangeDepth.Add(made[1]);
      g_InstanceChangeDepth.Add(made[0]);
      CollisionCalls().clear();
      room->RemoveMarked();
      const bool mass = fast && marked > 250;
      // On the per-instance path the recorder sees no collision calls at all.
      const std::vector<std::string> expected = mass ? std::vector<std::string>{"destroy", "rebuild 0"}
                                                     : std::vector<std::string>{};
      EXPECT_EQ(CollisionCalls(), expected);
      EXPECT_EQ(CInstance::ms_markedCount, 0);
      EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{made.front()->i_id, made.back()->i_id}));
      // The removed instance left the depth-change queue, the survivor stays in it.
      ASSERT_EQ(g_InstanceChangeDepth.count, 1);
      EXPECT_EQ(g_InstanceChangeDepth.items[0], made.front());
      EXPECT_EQ(CInstance::ms_ID2Instance.Find(removedId), nullptr);
      // The queue is global, so it is emptied before the next round.
      g_InstanceChangeDepth.Clear();
    }
  }
}

class RoomCopyForPlay : public RoomWorld {
 protected:
  // A table room with stored instances and tiles, as room_add and room_instance_add leave it.
  CRoom* Table() {
    CRoom* table = NewRoom();
    // Gives the room the storage that AddInstanceToStorage and AddTileToStorage write records
    // into.
    table->CreateWADStorage();
    return table;
  }
};

TEST_F(RoomCopyForPlay, StoredInstancesBecomeInstances) {
  // The second argument is the object's depth: object 0 at 3 and object 1 at -2, which decides the
  // order of the play list.
  Object(0, 3);
  Object(1, -2);
  CRoom* table = Table();
  table->m_width = 300;
  table->m_pCaption = QJStrDup("caption");
  const int tinted = table->AddInstanceToStorage(10.9f, -4.5f, 0);
  // A stored instance of object -1 is skipped when the room is copied, so only two instances are
  // created from storage.
  const int skipped = table->AddInstanceToStorage(0, 0, -1);
  const int plain = table->AddInstanceToStorage(1, 2, 1);
  (void)skipped;
  uint8_t* r = StoredRecord(table->m_pStoredInstances, 0);
  // The colour word splits into an alpha byte and a blend: 0x80 gives an alpha of 128/255, and the
  // low 24 bits give blend 0xFF0000.
  Put(r, ROOM_INST_COLOUR, 0x80FF0000u);
  PutF(r, ROOM_INST_XSCALE, 2.0f);
  PutF(r, ROOM_INST_IMAGE_SPEED, 0.5f);
  Put(r, ROOM_INST_IMAGE_INDEX, 3);
  PutF(r, ROOM_INST_ANGLE, 90.0f);
  // The checked arguments are index 4, width 16, x 30, depth 100, yscale -1 and colour 0x40123456,
  // which gives alpha 64/255 and blend 0x123456.
  table->AddTileToStorage(4, 1, 2, 16, 8, 30, 40, 100, 1.0f, -1.0f, 0x40123456u);

  CRoom* play = NewRoom();
  Run_Room = play;
  // With the last argument true, the copy makes live instances from the table's stored records
  // instead of copying live instances.
  play->Assign(table, false, true);
  EXPECT_EQ(play->m_width, 300);
  EXPECT_STREQ(play->m_pCaption, "caption");
  EXPECT_NE(play->m_pCaption, table->m_pCaption);
  EXPECT_EQ(play->m_pStoredRecord, table->m_pStoredRecord);  // shared, not copied
  // Instantiating for play leaves the table room itself without instances.
  EXPECT_EQ(table->m_Active.m_Count, 0);
  ASSERT_EQ(play->m_numCreatedFromStorage, 2);
  EXPECT_EQ(play->m_pCreatedFromStorage[0], tinted);
  EXPECT_EQ(play->m_pCreatedFromStorage[1], plain);
  EXPECT_EQ(Ids(play->m_Active), (std::vector<int>{plain, tinted}));  // by depth: -2, then 3

  CInstance* t = CInstance::ms_ID2Instance.Find(tinted);
  ASSERT_NE(t, nullptr);
  // Stored positions truncate toward zero: 10.9 becomes 10 and -4.5 becomes -4.
  EXPECT_EQ(t->i_x, 10.0f);
  EXPECT_EQ(t->i_y, -4.0f);
  EXPECT_EQ(t->i_imageblend, 0xFF0000u);
  EXPECT_FLOAT_EQ(t->i_imagealpha, 128.0f / 255.0f);
  EXPECT_EQ(t->i_imagescalex, 2.0f);
  EXPECT_EQ(t->i_imagespeed, 0.5f);
  EXPECT_EQ(t->i_imageindex, 3.0f);
  EXPECT_EQ(t->i_imageangle, 90.0f);
  // The tinted instance has non-default drawing fields, so it lacks the plain-draw flag; the
  // untouched one carries it.
  EXPECT_EQ(t->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
  CInstance* p = CInstance::ms_ID2Instance.Find(plain);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->m_InstFlags & INSTANCE_FLAG_PLAIN_DRAW, 0u);
  EXPECT_EQ(p->m_pCreationCode, nullptr);
  EXPECT_EQ(p->m_pPreCreationCode, nullptr);

  ASSERT_EQ(play->m_Tiles.count, 1);
  const RTile& tile = play->m_Tiles.items[0];
  EXPECT_EQ(tile.x, 30.0f);
  EXPECT_EQ(tile.index, 4);
  EXPECT_EQ(tile.w, 16);
  EXPECT_EQ(tile.depth, 100.0f);
  EXPECT_EQ(tile.yscale, -1.0f);
  EXPECT_EQ(tile.blend, 0x123456);
  EXPECT_FLOAT_EQ(tile.alpha, 64.0f / 255.0f);
  // Each created tile takes the newest value of the tile id counter.
  EXPECT_EQ(tile.id, room_maxtileid);
  EXPECT_TRUE(tile.visible);
}

TEST_F(RoomCopyForPlay, AnAddedInstanceHasNoCodeEvenWhenTheFirstEntryHasSome) {
  CompiledEvents compiled;
  // Entry 0 holds a placed instance's creation code.
  ASSERT_EQ(Code_CreateEntry(3, false), 0);
  ASSERT_NE(Code_GetEntry(0), nullptr);
  Object(0);
  CRoom* table = Table();
  // This record's code fields are left as AddInstanceToStorage sets them, and the instance must
  // still get no code, though entry 0 has some.
  const int id = table->AddInstanceToStorage(0, 0, 0);
  CRoom* play = NewRoom();
  play->Assign(table, false, true);
  CInstance* inst = CInstance::ms_ID2Instance.Find(id);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->m_pCreationCode, nullptr);
  EXPECT_EQ(inst->m_pPreCreationCode, nullptr);
  DeleteRoom(play);  // before the code entries go
  Code_FreeEntries();
}

TEST_F(RoomCopyForPlay, ACopyWithoutInstantiatingKeepsLiveInstancesAndTiles) {
  Object(0, 4);
  CRoom* source = NewRoom();
  Run_Room = source;
  // Object 0 has depth 4, and this three-argument call places the instance at x 5, y 6.
  CInstance* a = source->AddInstance(5, 6, 0);
  CInstance* off = source->AddInstance(0, 0, 0);
  off->SetDeactivated(true);
  source->UpdateActive();
  RTile tile;
  tile.depth = 3;
  const int index = source->AddTile(&tile);
  CRoom* copy = NewRoom();
  // With both flags false, the copy duplicates the source's live instances and tiles and makes
  // nothing from storage.
  copy->Assign(source, false, false);
  // Instances are copied with their ids, outside the collision tree and layers (the room start does that).
  ASSERT_EQ(copy->m_Active.m_Count, 1);
  // The copied instance is a new object that carries the same position.
  EXPECT_NE(copy->m_Active.m_pFirst, a);
  EXPECT_EQ(copy->m_Active.m_pFirst->i_x, 5.0f);
  // Deactivated instances are copied onto the copy's deactivated list, keeping their ids.
  EXPECT_EQ(Ids(copy->m_Deactive), (std::vector<int>{off->i_id}));
  ASSERT_EQ(copy->m_Tiles.count, 1);
  EXPECT_EQ(copy->m_Tiles.items[0].id, source->m_Tiles.items[index].id);
  EXPECT_EQ(copy->m_numCreatedFromStorage, 0);
}

}  // namespace

namespace {

TEST_F(RoomInstances, DestroyingARoomRunsCleanUpForItsLiveInstancesInTheLayerModel) {
  CompiledEvents compiled;
  CObjectTW* o = Object(0);
  // The object's event (12, 0) runs compiled hook 5, which the loop below sets to record the room
  // and instance of each call.
  o->SetEvent(12, 0, CompiledEvents::Event(5, 0));
  CRoom* running = NewRoom();
  // The clean-up on destroy depends on g_isVorn; the legacy setting must run no hook.
  for (bool vorn : {false, true}) {
    SCOPED_TRACE(vorn);
    g_isVorn = vorn;
    CRoom* room = NewRoom();
    Run_Room = room;
    CInstance* live = room->AddInstance(0, 0, 0);
    // The persistent, marked and deactivated instances below must not be cleaned up; only `live`
    // is.
    room->AddInstance(0, 0, 0)->m_InstFlags |= INSTANCE_FLAG_PERSISTENT;
    room->AddInstance(0, 0, 0)->m_InstFlags |= INSTANCE_FLAG_MARKED;
    room->AddInstance(0, 0, 0)->SetDeactivated(true);
    room->UpdateActive();
    const int liveId = live->i_id;
    CRoom* during = nullptr;
    std::vector<int> cleaned;
    CompiledEvents::Hooks()[5] = [&](CInstance* self, CInstance*) {
      during = Run_Room;
      cleaned.push_back(self->i_id);
    };
    CompiledEvents::Calls().clear();
    // Another room is current when the room is destroyed, so the test can see that the hook runs
    // with the dying room current and that the old room is restored afterwards.
    Run_Room = running;
    DeleteRoom(room);
    EXPECT_EQ(Run_Room, running);
    if (!vorn) {
      EXPECT_TRUE(cleaned.empty());
      continue;
    }
    EXPECT_EQ(cleaned, std::vector<int>{liveId});
    EXPECT_EQ(during, room);
  }
  // Clears the hook, whose captures refer to this test's locals, so that later tests never call
  // it.
  CompiledEvents::Hooks()[5] = nullptr;
}

}  // namespace
