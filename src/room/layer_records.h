#pragma once
// The layer list of a ROOM record in the data file: an int32 count, then u32 image offsets of layer records.
// A layer record is 36 bytes followed by the data of its kind. All values little-endian; offsets count from
// the start of the data image, 0 meaning none where a field allows it.
#include <cstdint>

// Layer record.
constexpr int64_t kLayerName = 0;  // text offset, 0 none
constexpr int64_t kLayerId = 4;
constexpr int64_t kLayerKind = 8;
constexpr int64_t kLayerDepth = 12;
constexpr int64_t kLayerXOffset = 16;  // float
constexpr int64_t kLayerYOffset = 20;
constexpr int64_t kLayerHSpeed = 24;
constexpr int64_t kLayerVSpeed = 28;
constexpr int64_t kLayerVisible = 32;
constexpr int64_t kLayerRecordSize = 36;

// Layer kinds; any other value gives a layer without elements.
constexpr int32_t kLayerKindBackground = 1;
constexpr int32_t kLayerKindInstances = 2;
constexpr int32_t kLayerKindAssets = 3;
constexpr int32_t kLayerKindTilemap = 4;

// Background data, from the end of the layer record.
constexpr int64_t kBackgroundVisible = 0;
constexpr int64_t kBackgroundForeground = 4;
constexpr int64_t kBackgroundSprite = 8;
constexpr int64_t kBackgroundHTiled = 12;
constexpr int64_t kBackgroundVTiled = 16;
constexpr int64_t kBackgroundStretch = 20;
constexpr int64_t kBackgroundColour = 24;      // u32: blend in the low 24 bits, alpha in the top 8
constexpr int64_t kBackgroundImageIndex = 28;  // float
constexpr int64_t kBackgroundImageSpeed = 32;  // float
constexpr int64_t kBackgroundSpeedType = 36;   // 1 frames per step, otherwise per second
constexpr int64_t kBackgroundDataSize = 40;

// Instances data: int32 count m, then m instance ids.

// Assets data: offsets of a tile list and a sprite list (0 for none), each an int32 count and u32 record
// offsets.
constexpr int64_t kAssetsTiles = 0;
constexpr int64_t kAssetsSprites = 4;
constexpr int64_t kAssetsDataSize = 8;

constexpr int64_t kAssetTileX = 0;
constexpr int64_t kAssetTileY = 4;
constexpr int64_t kAssetTileSprite = 8;
constexpr int64_t kAssetTileLeft = 12;
constexpr int64_t kAssetTileTop = 16;
constexpr int64_t kAssetTileWidth = 20;
constexpr int64_t kAssetTileHeight = 24;
// 28 and 32: not read.
constexpr int64_t kAssetTileXScale = 36;
constexpr int64_t kAssetTileYScale = 40;
constexpr int64_t kAssetTileColour = 44;
constexpr int64_t kAssetTileRecordSize = 48;

constexpr int64_t kAssetSpriteName = 0;
constexpr int64_t kAssetSpriteIndex = 4;
constexpr int64_t kAssetSpriteX = 8;
constexpr int64_t kAssetSpriteY = 12;
constexpr int64_t kAssetSpriteXScale = 16;
constexpr int64_t kAssetSpriteYScale = 20;
constexpr int64_t kAssetSpriteColour = 24;
constexpr int64_t kAssetSpriteImageSpeed = 28;
constexpr int64_t kAssetSpriteSpeedType = 32;
constexpr int64_t kAssetSpriteImageIndex = 36;
constexpr int64_t kAssetSpriteAngle = 40;
constexpr int64_t kAssetSpriteRecordSize = 44;

// Tile-map data: tile set, width and height in cells, then width x height u32 cell words row by row.
constexpr int64_t kTilemapTileSet = 0;
constexpr int64_t kTilemapWidth = 4;
constexpr int64_t kTilemapHeight = 8;
constexpr int64_t kTilemapDataSize = 12;

// An old-style tile record (the block of an old-style tile element): x, y, background, source left, top,
// width, height, depth, id (int32), x and y scale (float), colour (u32).
constexpr int64_t kOldTileRecordSize = 48;

// A colour word's blend colour and alpha (the float nearest 1/255 per step).
constexpr uint32_t ColourBlend(uint32_t colour) { return colour & 0xFFFFFFu; }
constexpr float ColourAlpha(uint32_t colour) { return static_cast<float>(colour >> 24) * 0.003921569f; }
