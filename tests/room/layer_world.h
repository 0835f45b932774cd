#pragma once
// A world for layer tests: the newer data-file generation, a current room with object types and instances
// (InstanceWorld), extra rooms, a data image made by the layer-list writer, and a layer manager given back
// to its start state afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datafile/layers.h"
#include "room/layer_manager.h"
#include "room/room.h"
#include "runner/load/game_data.h"
#include "runner/load/game_flags.h"
#include "support/instance_world.h"

class LayerWorld : public ::testing::Test {
 protected:
  LayerWorld() : savedVorn_(g_isVorn), savedBase_(g_pWADBaseAddress), savedSize_(g_nWADSize) {
    g_isVorn = true;
    object_ = world_.Object(0, "obj");
  }
  ~LayerWorld() override {
    rooms_.clear();
    CLayerManager::CleanRoomLayers(room());
    CLayerManager::Finalize();
    world_.Clear();
    g_isVorn = savedVorn_;
    g_pWADBaseAddress = savedBase_;
    g_nWADSize = savedSize_;
  }

  CRoom* room() { return &world_.m_room; }
  CObjectTW* object() { return object_; }
  CObjectTW* NewObject(int index, const char* name) { return world_.Object(index, name); }
  // An instance of `object` in the id map and the current room's active list.
  CInstance* InstanceOf(int id, CObjectTW* object) { return world_.Make(id, object); }
  CRoom* NewRoom() {
    rooms_.push_back(std::make_unique<CRoom>());
    return rooms_.back().get();
  }
  // An instance in the id map and the current room's active list (on no layer yet), at `depth`.
  CInstance* Instance(int id, float depth = 0.0f) {
    CInstance* inst = world_.Make(id, object_);
    inst->i_depth = depth;
    return inst;
  }

  // Makes the data image of one "ROOM" chunk holding the layer list and returns the list's offset.
  int64_t Image(const std::vector<datafile::LayerDesc>& layers) {
    datafile::Writer w;
    const datafile::Handle chunk = w.Chunk("ROOM");
    const datafile::Handle list = datafile::WriteLayerList(w, chunk, layers);
    uint32_t at = 0;
    w.AfterPlacement([&](datafile::Layout& l) { at = l.OffsetOf(list); });
    image_ = w.Finish();
    g_pWADBaseAddress = image_.data();
    g_nWADSize = static_cast<int64_t>(image_.size());
    return at;
  }
  // A table room built from the layers.
  CRoom* TableRoom(const std::vector<datafile::LayerDesc>& layers) {
    CRoom* table = NewRoom();
    const int64_t at = Image(layers);
    EXPECT_TRUE(CLayerManager::BuildRoomLayers(table, image_.data(), static_cast<int64_t>(image_.size()), at));
    return table;
  }

  std::vector<uint8_t> image_;

 private:
  InstanceWorld world_;
  CObjectTW* object_ = nullptr;
  std::vector<std::unique_ptr<CRoom>> rooms_;
  bool savedVorn_;
  uint8_t* savedBase_;
  int64_t savedSize_;
};

// The elements of a layer in list order, and their ids.
inline std::vector<CLayerElementBase*> Elements(const CLayer* layer) {
  std::vector<CLayerElementBase*> out;
  for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) out.push_back(e);
  return out;
}
inline std::vector<int> ElementIds(const CLayer* layer) {
  std::vector<int> ids;
  for (CLayerElementBase* e : Elements(layer)) ids.push_back(e->m_id);
  return ids;
}
// The layers of a room in list order.
inline std::vector<CLayer*> Layers(CRoom* room) {
  std::vector<CLayer*> out;
  for (CLayer* l = room->m_Layers.m_pFirst; l != nullptr; l = l->m_pNext) out.push_back(l);
  return out;
}
