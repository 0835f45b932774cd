// Layer order, depth changes with merging, element order, ids, removal and lookups.
#include "room/layer_world.h"
#include "runner/event/event_perform.h"
#include "support/compiled_events.h"

namespace {
using LayerOrder = LayerWorld;

CLayerInstanceElement* InstanceElement(CRoom* room, CLayer* layer, CInstance* inst) {
  CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
  e->m_instanceID = inst->i_id;
  e->m_pInstance = inst;
  CLayerManager::AddNewElement(room, layer, e, false);
  return e;
}
CLayerSpriteElement* Sprite(CRoom* room, CLayer* layer, bool atEnd = false) {
  CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
  e->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(room, layer, e, atEnd);
  return e;
}
}  // namespace

// Layers are kept sorted by ascending depth, so D at 50 comes ahead of A, B and C at 100, and
// those three stay in the order they were added.
TEST_F(LayerOrder, EqualDepthsKeepTheirOrderOfAdding) {
  CLayer* a = CLayerManager::AddLayer(room(), 100, "A");
  CLayer* b = CLayerManager::AddLayer(room(), 100, "B");
  CLayer* c = CLayerManager::AddLayer(room(), 100, "C");
  CLayer* d = CLayerManager::AddLayer(room(), 50, "D");
  EXPECT_EQ(Layers(room()), (std::vector<CLayer*>{d, a, b, c}));
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 4);
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), b->m_id), b);
  EXPECT_EQ(CLayerManager::GetLayerDepth(room(), d->m_id), 50);
  // A layer id that no layer has gives a depth of -1.
  EXPECT_EQ(CLayerManager::GetLayerDepth(room(), 999), -1);
}

TEST_F(LayerOrder, ChangingADepthPlacesTheLayerAmongThoseOfTheNewDepth) {
  struct Case {
    int from;
    int to;
    std::vector<int> order;  // indices: 0 A, 1 B, 2 the moved layer
  };
  // A layer moved to a smaller depth lands before the layers already there, and one moved to a
  // larger depth lands after them; e.g. 200 to 100 gives M, A, B. With no layer at the new depth
  // (200 or 150), M simply sorts after the two at 100.
  const Case cases[] = {
      {200, 100, {2, 0, 1}},  // from behind: before A
      {0, 100, {0, 1, 2}},    // from the front: after B
      {100, 100, {0, 1, 2}},  // unchanged: nothing moves
      {300, 200, {0, 1, 2}}, {50, 150, {0, 1, 2}},
  };
  // Each case builds a fresh room, so layers left by an earlier case cannot change the order
  // checked here.
  for (const Case& c : cases) {
    CRoom* r = NewRoom();
    CLayer* a = CLayerManager::AddLayer(r, 100, "A");
    CLayer* b = CLayerManager::AddLayer(r, 100, "B");
    CLayer* moved = CLayerManager::AddLayer(r, c.from, "M");
    // The merge flag is false in every case, so the moved layer always stays a separate layer and
    // only its place in the list is tested.
    CLayerManager::ChangeLayerDepth(r, moved->m_id, c.to, false);
    CLayer* all[] = {a, b, moved};
    std::vector<CLayer*> expected;
    for (int i : c.order) expected.push_back(all[i]);
    EXPECT_EQ(Layers(r), expected) << c.from << " -> " << c.to;
    EXPECT_EQ(moved->m_depth, c.to);
    EXPECT_TRUE(IsLayerListInOrder(r));
  }
}

// Only moving is changed: first to depths where no merge may happen, then onto into's depth with
// the merge flag.
TEST_F(LayerOrder, OnlyADynamicLayerAbsorbsADynamicLayerAndOnlyWithMerge) {
  CInstance* i1 = Instance(100001);
  CInstance* i2 = Instance(100002);
  CInstance* gone = Instance(100003);
  gone->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayer* into = CLayerManager::AddDynamicLayer(room(), 100);
  // The deactivated instance's element is the first thing on into; the sprite after it has id -1
  // because AddElementToLayer assigns no id.
  CLayerInstanceElement* deactivated = InstanceElement(room(), into, gone);
  CLayerManager::AddElementToLayer(room(), into, CLayerManager::GetNewSpriteElement(), true);  // id -1
  CLayer* named = CLayerManager::AddLayer(room(), 50, "named");
  CLayer* moving = CLayerManager::AddDynamicLayer(room(), 0);
  CLayerInstanceElement* e1 = InstanceElement(room(), moving, i1);
  CLayerInstanceElement* e2 = InstanceElement(room(), moving, i2);
  // InstanceElement does not set the instances' layer ids, so they are set here; the merge must
  // later rewrite them to into's id.
  i1->m_nLayerID = i2->m_nLayerID = moving->m_id;

  // Depth 50 holds the named layer, and a named layer cannot absorb a dynamic one, so moving only
  // sorts in after it, ahead of into at 100.
  CLayerManager::ChangeLayerDepth(room(), moving, 50, true);  // a named layer there: no merge
  EXPECT_EQ(Layers(room()), (std::vector<CLayer*>{named, moving, into}));
  CLayerManager::ChangeLayerDepth(room(), moving, 60, false);
  CLayerManager::ChangeLayerDepth(room(), moving, 100, false);  // no merge without the flag
  // Reaching into's depth without the merge flag still leaves three layers.
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 3);
  // Stepping off 100 first makes the next call an actual change of depth rather than a move to the
  // depth the layer already has.
  CLayerManager::ChangeLayerDepth(room(), moving, 99, false);
  // The id is read before the merge, because the absorbed layer no longer exists afterwards and
  // its pointer must not be read.
  const int movingId = moving->m_id;
  CLayerManager::ChangeLayerDepth(room(), moving, 100, true);
  EXPECT_EQ(Layers(room()), (std::vector<CLayer*>{named, into}));
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), movingId), nullptr);
  std::vector<CLayerElementBase*> elements = Elements(into);
  // Trace: into held the deactivated element then the sprite; e2 and e1 (newest instance first)
  // are appended, and the deactivated element moves to the tail, leaving the sprite at index 0.
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(into->m_elements.m_Count, 4);
  // Appended after the last element; the deactivated instance's element then goes to the end.
  EXPECT_EQ(elements[1], e2);
  EXPECT_EQ(elements[2], e1);
  EXPECT_EQ(elements[3], deactivated);
  // Merged elements point at their new layer, and their instances carry the new layer's id.
  EXPECT_EQ(e1->m_layer, into);
  EXPECT_EQ(i1->m_nLayerID, into->m_id);
  EXPECT_FALSE(ElementsHaveLoop(&into->m_elements));
}

// Instance elements go to the front of the list, newest first; other elements go right after the
// last instance element, also newest first.
TEST_F(LayerOrder, InstancesComeFirstNewestFirstAndOtherElementsAfterThem) {
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  CLayerInstanceElement* i2;
  CLayerInstanceElement* i1;
  i1 = InstanceElement(room(), layer, Instance(100001));
  // I1 then I2 in the list: I2 is added after I1 is moved behind it.
  i2 = InstanceElement(room(), layer, Instance(100002));
  layer->m_elements.Remove(i2);
  layer->m_elements.Append(i2);
  CLayerSpriteElement* s1 = Sprite(room(), layer);
  CLayerSpriteElement* s2 = Sprite(room(), layer);
  // s1 was placed right after i2; s2 was then placed in the same spot, ahead of s1.
  EXPECT_EQ(Elements(layer), (std::vector<CLayerElementBase*>{i1, i2, s2, s1}));
  CLayerInstanceElement* i3 = InstanceElement(room(), layer, Instance(100003));
  // A new instance element goes to the very front, even ahead of the reordered i1 and i2.
  EXPECT_EQ(Elements(layer), (std::vector<CLayerElementBase*>{i3, i1, i2, s2, s1}));
  // atEnd true bypasses that placement and appends to the tail, which raises the count to 6.
  CLayerSpriteElement* last = Sprite(room(), layer, true);
  EXPECT_EQ(layer->m_elements.m_pLast, last);
  EXPECT_EQ(layer->m_elements.m_Count, 6);

  CLayer* other = CLayerManager::AddLayer(room(), 0, "O");
  CInstance* off = Instance(100004);
  off->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  InstanceElement(room(), other, off);
  // The only instance element belongs to a deactivated instance and sits at the tail, so nothing
  // precedes the sprite and it becomes the head.
  CLayerSpriteElement* first = Sprite(room(), other);
  EXPECT_EQ(other->m_elements.m_pFirst, first);
}

TEST_F(LayerOrder, IdsStartAtZeroAndRuntimeLayersStayAboveTheFileWatermark) {
  CLayer* layer = CLayerManager::AddLayer(room(), 0, nullptr);
  // The first layer made from a reset state gets id 1, while element ids from AddNewElement start
  // at 0.
  EXPECT_EQ(layer->m_id, 1);
  EXPECT_EQ(layer->m_pName, nullptr);
  CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
  // AddNewElement returns the id it gave the element, taken from the shared element counter.
  EXPECT_EQ(CLayerManager::AddNewElement(room(), layer, s, false), 0);
  EXPECT_EQ(CLayerManager::AddNewElement(room(), layer, CLayerManager::GetNewSpriteElement(), true), 1);
  // With the watermark at 7, the next layer id is 8, one above it.
  CLayerManager::SetLayerIndexWatermark(7);
  EXPECT_EQ(CLayerManager::AddDynamicLayer(room(), 3)->m_id, 8);
  CLayerManager::SetLayerIndexWatermark(2);  // ids made before stay the floor
  EXPECT_EQ(CLayerManager::AddLayer(room(), 3, "x")->m_id, 9);
}

TEST_F(LayerOrder, AddingAtADepthUsesTheFirstFittingLayerOrMakesADynamicOne) {
  CLayer* named = CLayerManager::AddLayer(room(), 10, "N");
  CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
  // There is no layer at depth 20 and both flags are false, so nothing is created, the element
  // stays unlinked and the element id counter is not used.
  EXPECT_EQ(CLayerManager::AddNewElementAtDepth(room(), 20, s, false, false), -1);
  EXPECT_EQ(s->m_layer, nullptr);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 1);
  EXPECT_EQ(CLayerManager::m_CurrentElementID, 0);
  // Depth 10 has the named layer, so the element joins it and takes id 0.
  EXPECT_EQ(CLayerManager::AddNewElementAtDepth(room(), 10, s, false, false), 0);
  EXPECT_EQ(s->m_layer, named);
  CLayerSpriteElement* d = CLayerManager::GetNewSpriteElement();
  // With both flags true, the named layer at 10 is passed over, a new dynamic layer is made at
  // that depth, and the element is given runtime data.
  EXPECT_EQ(CLayerManager::AddNewElementAtDepth(room(), 10, d, true, true), 1);
  ASSERT_NE(d->m_layer, named);
  EXPECT_TRUE(d->m_layer->m_dynamic);
  EXPECT_TRUE(d->m_bRuntimeDataInitialised);
  // The flag of GetLayerWithDepth likewise picks between the dynamic and the named layer that
  // share depth 10.
  EXPECT_EQ(CLayerManager::GetLayerWithDepth(room(), 10, true), d->m_layer);
  EXPECT_EQ(CLayerManager::GetLayerWithDepth(room(), 10, false), named);
}

TEST_F(LayerOrder, RemovingByIdTakesAnEmptiedDynamicLayerAlongButNotANamedOne) {
  CLayer* dynamic = CLayerManager::AddDynamicLayer(room(), 5);
  CLayer* named = CLayerManager::AddLayer(room(), 5, "N");
  const int d = CLayerManager::AddNewElement(room(), dynamic, CLayerManager::GetNewSpriteElement(), false);
  const int n = CLayerManager::AddNewElement(room(), named, CLayerManager::GetNewSpriteElement(), false);
  ASSERT_NE(CLayerManager::GetElementFromID(room(), d), nullptr);
  // Emptying the dynamic layer removes the layer too, while the named layer below stays in the
  // room with no elements.
  CLayerManager::RemoveElement(room(), d, true, false);
  CLayerManager::RemoveElement(room(), n, true, false);
  EXPECT_EQ(Layers(room()), (std::vector<CLayer*>{named}));
  EXPECT_EQ(named->m_elements.m_Count, 0);
  EXPECT_EQ(CLayerManager::GetElementFromID(room(), n), nullptr);
  // The lookup at the start filled this one-entry cache; after the removals it holds no element.
  EXPECT_EQ(room()->m_pLastElementLookedUp, nullptr);
  CLayerManager::RemoveElement(room(), 12345, true, false);  // unknown id: nothing
}

TEST_F(LayerOrder, RemovingALayerDestroysItsActiveInstancesOnceAndFreesItsCells) {
  CompiledEvents events;
  // Destroy runs compiled code 1 for the fixture's object, so the recorded codes count the destroy
  // events that ran.
  object()->SetEvent(EVENT_DESTROY, 0, CompiledEvents::Event(1, 0));
  CInstance* active = Instance(100001);
  CInstance* asleep = Instance(100002);
  CLayer* layer = CLayerManager::AddLayer(room(), 0, "L");
  CLayerManager::AddInstanceToLayer(room(), layer, active);
  CLayerManager::AddInstanceToLayer(room(), layer, asleep);
  asleep->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerTilemapElement* map = CLayerManager::GetNewTilemapElement();
  map->m_pTiles = static_cast<uint32_t*>(MemoryManager::Alloc(16, MX_TAG, true));  // freed with the element
  // Owned cells are released together with the element when the layer goes, so the test does not
  // free them itself.
  map->m_tilesOwned = true;
  CLayerManager::AddNewElement(room(), layer, map, false);
  const int id = layer->m_id;

  CLayerManager::RemoveLayer(room(), id);
  // The id now names no layer, so this second call changes nothing and destroy cannot run twice.
  CLayerManager::RemoveLayer(room(), id);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 0);
  // Only the active instance was destroyed; the deactivated one is detached from the layer without
  // a destroy event, and both maps are emptied.
  EXPECT_EQ(CompiledEvents::Codes(), std::vector<int>{1});
  EXPECT_EQ(CompiledEvents::Calls()[0].self, active);
  EXPECT_TRUE(active->IsMarked());
  EXPECT_FALSE(asleep->IsMarked());
  EXPECT_EQ(asleep->m_nLayerID, -1);
  EXPECT_EQ(asleep->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u);
  EXPECT_EQ(room()->m_InstanceElementLookup.Count(), 0);
  EXPECT_EQ(room()->m_ElementLookup.Count(), 0);
}

TEST_F(LayerOrder, CleaningARoomDestroysNoInstanceAndReleasesItsMaps) {
  CompiledEvents events;
  object()->SetEvent(EVENT_DESTROY, 0, CompiledEvents::Event(1, 0));
  CInstance* inst = Instance(100001);
  CLayerManager::AddInstance(room(), inst);
  CLayerManager::AddLayer(room(), 3, "named");
  // Cleaning detaches instances without destroying them and releases the bucket storage of the
  // room's maps.
  CLayerManager::CleanRoomLayers(room());
  EXPECT_TRUE(CompiledEvents::Calls().empty());
  EXPECT_FALSE(inst->IsMarked());
  EXPECT_EQ(inst->m_nLayerID, -1);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(room()), 0);
  EXPECT_FALSE(room()->m_LayerLookup.HasBuckets());
  EXPECT_FALSE(room()->m_ElementLookup.HasBuckets());
  // A room without buckets still takes a new layer (its map makes them on the first insert).
  CLayer* again = CLayerManager::AddLayer(room(), 0, "again");
  EXPECT_EQ(CLayerManager::GetLayerFromID(room(), again->m_id), again);
}

TEST_F(LayerOrder, LookupsByPositionNameAndId) {
  CLayer* a = CLayerManager::AddLayer(room(), 0, "Instances");
  CLayer* b = CLayerManager::AddLayer(room(), 1, "Back");
  // Positions outside 0 to count-1 give null; position 1 is Back, since depth 1 sorts after depth
  // 0.
  EXPECT_EQ(CLayerManager::GetNthLayerInRoom(room(), -1), nullptr);
  EXPECT_EQ(CLayerManager::GetNthLayerInRoom(room(), 2), nullptr);
  EXPECT_EQ(CLayerManager::GetNthLayerInRoom(room(), 1), b);
  // Layer names match without regard to case.
  EXPECT_EQ(CLayerManager::GetLayerFromName(room(), "INSTANCES"), a);
  EXPECT_EQ(CLayerManager::GetLayerFromName(room(), nullptr), nullptr);
  EXPECT_EQ(CLayerManager::GetNumLayersInRoom(nullptr), 0);
  CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
  s->m_pName = "rock";
  const int id = CLayerManager::AddNewElement(room(), b, s, false);
  CLayer* found = nullptr;
  // Element names also match without regard to case, and the optional out-parameter receives the
  // element's layer.
  EXPECT_EQ(CLayerManager::GetElementFromName(room(), "ROCK", &found), s);
  EXPECT_EQ(found, b);
  found = nullptr;
  EXPECT_EQ(CLayerManager::GetElementFromID(room(), id, &found), s);
  EXPECT_EQ(found, b);
  // A lookup by id caches the element it found on the room.
  EXPECT_EQ(room()->m_pLastElementLookedUp, s);
  // The overload that takes a layer searches only that layer's elements.
  EXPECT_EQ(CLayerManager::GetElementFromID(b, id), s);
  EXPECT_EQ(CLayerManager::GetElementFromID(a, id), nullptr);
  s->m_pName = nullptr;
}

TEST_F(LayerOrder, MovingAnInstanceElementRehomesItsInstance) {
  CLayer* from = CLayerManager::AddLayer(room(), 0, "from");
  CLayer* to = CLayerManager::AddLayer(room(), 5, "to");
  CLayerManager::AddNewElement(room(), to, CLayerManager::GetNewSpriteElement(), false);
  CInstance* inst = Instance(100001);
  CLayerManager::AddInstanceToLayer(room(), from, inst);
  // The element id comes from the room's instance-id map, whose entries point at the instance
  // elements.
  CLayerElementBase* e =
      CLayerManager::GetElementFromID(room(), room()->m_InstanceElementLookup.Find(100001)[0]->m_id);
  // The instance is deactivated before the move, so MoveElement must place its element after the
  // sprite already on the target.
  inst->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
  CLayerManager::MoveElement(room(), e, to);
  EXPECT_EQ(from->m_elements.m_Count, 0);
  EXPECT_EQ(to->m_elements.m_Count, 2);
  EXPECT_EQ(to->m_elements.m_pLast, e);  // a deactivated instance's element goes last
  EXPECT_EQ(inst->m_nLayerID, to->m_id);
  EXPECT_EQ(CLayerManager::GetLayerIDForInstance(room(), 100001), to->m_id);
}

TEST(LayerChecks, ALoopInTheElementLinksIsFound) {
  CLayerSpriteElement a, b, c;
  LinkedList<CLayerElementBase> list;
  list.Append(&a);
  list.Append(&b);
  list.Append(&c);
  EXPECT_FALSE(ElementsHaveLoop(&list));
  // The tail now points back into the middle, so walking from the head cycles b, c, b, ... and
  // never reaches null.
  c.m_pNext = &b;
  EXPECT_TRUE(ElementsHaveLoop(&list));
  // A link from the tail back to the head is also detected.
  c.m_pNext = &a;
  EXPECT_TRUE(ElementsHaveLoop(&list));
}
