#pragma once
// Writer of a room's layer list (the list a ROOM record points at from room format version 2): an int32
// count and the offsets of layer records, each 36 bytes followed by its kind's data: 1 background, 2
// instances (instance ids), 3 assets (a tile list and a sprite list), 4 tile map (tile set, size, cells).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafile/writer.h"

namespace datafile {

constexpr int32_t kLayerBackground = 1;
constexpr int32_t kLayerInstances = 2;
constexpr int32_t kLayerAssets = 3;
constexpr int32_t kLayerTilemap = 4;

struct LayerBackgroundDesc {
  int32_t visible = 1;
  int32_t foreground = 0;
  int32_t sprite = -1;
  int32_t htiled = 0;
  int32_t vtiled = 0;
  int32_t stretch = 0;
  uint32_t colour = 0xFFFFFFFFu;  // blend in the low 24 bits, alpha in the top 8
  float imageIndex = 0.0f;
  float imageSpeed = 1.0f;
  int32_t speedType = 0;
};

struct LayerTileDesc {
  int32_t x = 0;
  int32_t y = 0;
  int32_t sprite = -1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFFu;
};

struct LayerSpriteDesc {
  std::optional<std::string> name;
  int32_t sprite = -1;
  int32_t x = 0;
  int32_t y = 0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  uint32_t colour = 0xFFFFFFFFu;
  float imageSpeed = 1.0f;
  int32_t speedType = 0;
  float imageIndex = 0.0f;
  float angle = 0.0f;
};

struct LayerDesc {
  std::optional<std::string> name{};
  int32_t id = 0;
  int32_t kind = 0;  // any value other than 1-4 gives a layer without elements
  int32_t depth = 0;
  float xoffset = 0.0f;
  float yoffset = 0.0f;
  float hspeed = 0.0f;
  float vspeed = 0.0f;
  int32_t visible = 1;
  LayerBackgroundDesc background{};                     // kind 1
  std::vector<int32_t> instances{};                     // kind 2
  std::optional<std::vector<LayerTileDesc>> tiles{};    // kind 3; no list when absent
  std::optional<std::vector<LayerSpriteDesc>> sprites{};  // kind 3; no list when absent
  int32_t tileset = -1;                                 // kind 4
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> cells{};  // kind 4: width x height words, row by row
};

// Writes the layer list into `chunk` and returns the list's handle (the ROOM record's layers field).
Handle WriteLayerList(Writer& w, Handle chunk, const std::vector<LayerDesc>& layers);

}  // namespace datafile
