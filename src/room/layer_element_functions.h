/*
 * Declares, through the function table's MX_BUILTIN macro, the native entry points for two element
 * kinds. Sprite elements get an id lookup, an existence test, create, destroy and change, plus a
 * setter and a getter for each drawn property. Tile elements get the same set without the id
 * lookup and the index, speed and angle pairs, and add region and visibility pairs instead.
 */
#pragma once
// The script functions on the sprite elements and tile elements of layers. Registered by
// CLayerManager::InitLayerFunctions.
#include "code/function_table.h"

MX_BUILTIN(F_LayerSpriteGetID);
MX_BUILTIN(F_LayerSpriteExists);
MX_BUILTIN(F_LayerSpriteCreate);
MX_BUILTIN(F_LayerSpriteDestroy);
MX_BUILTIN(F_LayerSpriteChange);
MX_BUILTIN(F_LayerSpriteIndex);
MX_BUILTIN(F_LayerSpriteSpeed);
MX_BUILTIN(F_LayerSpriteXScale);
MX_BUILTIN(F_LayerSpriteYScale);
MX_BUILTIN(F_LayerSpriteAngle);
MX_BUILTIN(F_LayerSpriteBlend);
MX_BUILTIN(F_LayerSpriteAlpha);
MX_BUILTIN(F_LayerSpriteX);
MX_BUILTIN(F_LayerSpriteY);
MX_BUILTIN(F_LayerSpriteGetSprite);
MX_BUILTIN(F_LayerSpriteGetIndex);
MX_BUILTIN(F_LayerSpriteGetSpeed);
MX_BUILTIN(F_LayerSpriteGetXScale);
MX_BUILTIN(F_LayerSpriteGetYScale);
MX_BUILTIN(F_LayerSpriteGetAngle);
MX_BUILTIN(F_LayerSpriteGetBlend);
MX_BUILTIN(F_LayerSpriteGetAlpha);
MX_BUILTIN(F_LayerSpriteGetX);
MX_BUILTIN(F_LayerSpriteGetY);

// Tile functions start here; unlike the sprite group there is no F_LayerTileGetID.
MX_BUILTIN(F_LayerTileExists);
MX_BUILTIN(F_LayerTileCreate);
MX_BUILTIN(F_LayerTileDestroy);
MX_BUILTIN(F_LayerTileChange);
MX_BUILTIN(F_LayerTileXScale);
MX_BUILTIN(F_LayerTileYScale);
MX_BUILTIN(F_LayerTileBlend);
MX_BUILTIN(F_LayerTileAlpha);
MX_BUILTIN(F_LayerTileX);
MX_BUILTIN(F_LayerTileY);
MX_BUILTIN(F_LayerTileRegion);
MX_BUILTIN(F_LayerTileVisible);
MX_BUILTIN(F_LayerTileGetSprite);
MX_BUILTIN(F_LayerTileGetXScale);
MX_BUILTIN(F_LayerTileGetYScale);
MX_BUILTIN(F_LayerTileGetBlend);
MX_BUILTIN(F_LayerTileGetAlpha);
MX_BUILTIN(F_LayerTileGetX);
MX_BUILTIN(F_LayerTileGetY);
MX_BUILTIN(F_LayerTileGetRegion);
MX_BUILTIN(F_LayerTileGetVisible);
