// A fixed-seed run of random layer operations keeps every invariant of the layer lists and maps.
#include <random>

#include "room/layer_world.h"

namespace {
using LayerRandom = LayerWorld;

// Checks the state after each step: layers in depth order and reachable by id, element lists with
// no loops and matching counts, each element in the element map, each instance element in the
// instance map with its instance pointing back at the layer, and deactivated elements only at list
// tails.
void ExpectConsistent(CRoom* room, int step) {
  ASSERT_TRUE(IsLayerListInOrder(room)) << step;
  int elements = 0, instanceElements = 0;
  for (CLayer* layer : Layers(room)) {
    ASSERT_FALSE(ElementsHaveLoop(&layer->m_elements)) << step;
    ASSERT_EQ(CLayerManager::GetLayerFromID(room, layer->m_id), layer) << step;
    // Once a deactivated instance element is seen, every later element on that layer must belong
    // to a deactivated instance as well.
    bool inDeactivatedTail = false;
    int count = 0;
    for (CLayerElementBase* e : Elements(layer)) {
      ++count;
      ASSERT_EQ(e->m_layer, layer) << step;
      CLayerElementBase** found = room->m_ElementLookup.Find(e->m_id);
      ASSERT_TRUE(found != nullptr && *found == e) << step;
      bool deactivated = false;
      if (e->m_type == eLayerElementType_Instance) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        CLayerInstanceElement** byInstance = room->m_InstanceElementLookup.Find(ie->m_instanceID);
        ASSERT_TRUE(byInstance != nullptr && *byInstance == ie) << step;
        ASSERT_NE(ie->m_pInstance, nullptr) << step;
        ASSERT_EQ(ie->m_pInstance->m_nLayerID, layer->m_id) << step;
        ASSERT_NE(ie->m_pInstance->m_InstFlags & INSTANCE_FLAG_ON_LAYER, 0u) << step;
        deactivated = ie->m_pInstance->IsDeactivated();
        ++instanceElements;
      }
      ASSERT_TRUE(!inDeactivatedTail || deactivated) << "deactivated elements not at the end, step " << step;
      inDeactivatedTail = inDeactivatedTail || deactivated;
    }
    ASSERT_EQ(count, layer->m_elements.m_Count) << step;
    elements += count;
  }
  // The map sizes must equal the totals counted from the lists, so a map can hold no entry for a
  // removed element or layer.
  ASSERT_EQ(room->m_ElementLookup.Count(), elements) << step;
  ASSERT_EQ(room->m_InstanceElementLookup.Count(), instanceElements) << step;
  ASSERT_EQ(room->m_LayerLookup.Count(), CLayerManager::GetNumLayersInRoom(room)) << step;
}
}  // namespace

TEST_F(LayerRandom, OperationsKeepOrderMapsAndDeactivatedElementsAtTheEnds) {
  // The fixed seed makes the operation sequence repeatable, so a failing step number can be
  // reproduced.
  std::mt19937 rng(20261212);
  // Returns a value in 0 to n-1; n must be positive, since a modulo by zero is undefined.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<CLayer*> named;
  for (int i = 0; i < 4; ++i) named.push_back(CLayerManager::AddLayer(room(), 10 * pick(5), "named"));
  std::vector<CInstance*> instances;
  for (int i = 0; i < 40; ++i) instances.push_back(Instance(100001 + i, static_cast<float>(pick(60) - 10)));
  std::vector<int> sprites;

  for (int step = 0; step < 3000; ++step) {
    CInstance* inst = instances[pick(static_cast<int>(instances.size()))];
    // Read before the operation runs, so the move case reflects the state at the start of the
    // step.
    const bool onLayer = (inst->m_InstFlags & INSTANCE_FLAG_ON_LAYER) != 0;
    switch (pick(9)) {
      case 0:
        CLayerManager::AddInstance(room(), inst);
        break;
      case 1:
        CLayerManager::AddInstanceToLayer(room(), named[pick(4)], inst);
        break;
      case 2:
        CLayerManager::RemoveInstance(room(), inst);
        break;
      case 3:
        // Depths run from -20 to 59, half of them with 0.5 added, so fractional depths are
        // exercised as well.
        inst->i_depth = static_cast<float>(pick(80) - 20) + (pick(2) != 0 ? 0.5f : 0.0f);
        CLayerManager::ChangeInstanceDepth(room(), inst);
        break;
      case 4:
        if (inst->IsDeactivated())
          inst->m_InstFlags &= ~INSTANCE_FLAG_DEACTIVATED;
        else
          inst->m_InstFlags |= INSTANCE_FLAG_DEACTIVATED;
        // The flag is toggled first, so this call has to move the element to or from the
        // deactivated tail.
        CLayerManager::UpdateInstanceActivation(room(), inst);
        break;
      case 5:
        if (onLayer) {
          // Only reached when the instance is on a layer, so Find returns an entry to dereference.
          CLayerElementBase* e = *room()->m_InstanceElementLookup.Find(inst->i_id);
          CLayer* target = pick(2) != 0 ? named[pick(4)]
                                        : CLayerManager::GetNthLayerInRoom(
                                              room(), pick(CLayerManager::GetNumLayersInRoom(room())));
          if (!(target->m_dynamic && target->m_elements.m_Count == 0))
            CLayerManager::MoveElement(room(), e, target);
        }
        break;
      case 6: {
        CLayerSpriteElement* s = CLayerManager::GetNewSpriteElement();
        const int id = CLayerManager::AddNewElementAtDepth(room(), 10 * pick(6), s, true, pick(2) != 0);
        if (id >= 0)
          sprites.push_back(id);
        else
          CLayerManager::ReturnElementToPool(s);  // not added: still ours
        break;
      }
      case 7:
        if (!sprites.empty()) {
          const int i = pick(static_cast<int>(sprites.size()));
          CLayerManager::RemoveElement(room(), sprites[i], true, false);
          // The list of ids is kept in step with the room, so later removals name only existing
          // sprites.
          sprites.erase(sprites.begin() + i);
        }
        break;
      case 8: {
        CLayer* layer =
            CLayerManager::GetNthLayerInRoom(room(), pick(CLayerManager::GetNumLayersInRoom(room())));
        if (layer != nullptr && layer->m_dynamic && layer->m_elements.m_Count > 0) {
          // Move instances with their layer, as a layer depth change does.
          const int depth = 10 * pick(6);
          // The depths of the instance elements' instances follow the layer's new depth before a
          // merge may move those elements to another layer.
          for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
            if (e->m_type == eLayerElementType_Instance)
              static_cast<CLayerInstanceElement*>(e)->m_pInstance->i_depth = static_cast<float>(depth);
          CLayerManager::ChangeLayerDepth(room(), layer, depth, true);
        }
        break;
      }
    }
    ExpectConsistent(room(), step);
    // A failed ASSERT inside the helper ends only the helper, so the loop is stopped here at the
    // first fatal failure.
    if (HasFatalFailure()) return;
  }
}
