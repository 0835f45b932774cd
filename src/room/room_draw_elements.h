#pragma once
// Drawing the elements of a layer: backgrounds, instances, old-style tile blocks, sprites, tile maps,
// particle systems and single tiles, and one tile of a tile set (draw_tile). The renderer, sprites and
// particle systems are reached through g_RoomDrawBackend.
#include <cstdint>

class CBackground;
class CLayer;
struct CLayerElementBase;
struct CLayerBackgroundElement;
struct CLayerInstanceElement;
struct CLayerOldTilemapElement;
struct CLayerSpriteElement;
struct CLayerTilemapElement;
struct CLayerParticleElement;
struct CLayerTileElement;
struct tagQJRECT;

// Draws one element of `layer` by its kind; true when the walk of the layer ends here (a deactivated
// instance: those stand at the end of the list).
bool DrawLayerElement(const tagQJRECT& rect, CLayer* layer, CLayerElementBase* element);

// A visible background element: its sprite tiled from the layer offset (stretched over the room when asked),
// or without a sprite the whole viewport filled with its colour.
void DrawLayerBackgroundElement(const tagQJRECT& rect, CLayer* layer, CLayerBackgroundElement* element);
// The element's instance drawn as any instance; true (nothing drawn) when it is deactivated.
bool DrawLayerInstanceElement(const tagQJRECT& rect, CLayer* layer, CLayerInstanceElement* element);
// Each visible tile of the block whose sprite exists and whose box (at the layer offset) meets the rectangle:
// the source part of the sprite at layer offset + tile position.
void DrawLayerOldTilemapElement(const tagQJRECT& rect, CLayer* layer, CLayerOldTilemapElement* element);
// The element's sprite at its frame, offset by the layer.
void DrawLayerSpriteElement(CLayer* layer, CLayerSpriteElement* element);
void DrawLayerParticleElement(CLayerParticleElement* element);
// A visible tile whose sprite exists and whose box meets the rectangle, as an old-style tile.
void DrawLayerTileElement(const tagQJRECT& rect, CLayer* layer, CLayerTileElement* element);

// A tile map. With a layer the map stands at its position plus the layer offset, at the current 3D depth;
// without one (draw_tilemap) its top-left cell stands at (x, y) at `depth`. Cells are drawn from their
// effective word (cell AND map mask AND global mask) with the map's animation frame.
void DrawLayerTilemapElement(const tagQJRECT& rect, CLayer* layer, CLayerTilemapElement* element, float x,
                             float y, float depth);

// Where the tiles of a tile set lie on their texture: a tile's left texture coordinate is column x uStride +
// uOffset and its right one that + uSize (rows likewise with v). `fast` when the quads go straight into the
// vertex batch: the image is a texture of its own, or a page region neither offset nor trimmed; otherwise
// tiles are drawn through the background's part drawing with the region's trim factors trimX, trimY.
struct TilemapParams {
  int texture = -1;
  float uSize = 0, vSize = 0;
  float uOffset = 0, vOffset = 0;
  float uStride = 0, vStride = 0;
  float trimX = 1, trimY = 1;
  bool fast = false;
};
// False when the tile set cannot be drawn: no texture, a texture or region without size, or tile-set data
// whose tile size, columns or frames per tile are not positive.
bool CalcLayerTilemapParams(const CBackground* tileset, TilemapParams* params);

// One tile of a tile set: the word masked with the global mask, the frame taken modulo the frames per tile,
// covering (x, y) to (x + tile width, y + tile height) at `depth`. Nothing without a rectangle, for index 0,
// or an id-table entry of 0 or outside the table.
void DrawTile(const tagQJRECT* rect, CBackground* tileset, uint32_t word, int frame, float x, float y,
              float depth);
