/*
 * Declares the builtins that layer_background_functions.cpp defines: lookup, existence, creation
 * and removal, then one setter and one getter per descriptor field. Each has the MX_BUILTIN
 * signature, so the function table can register them alike.
 */
#pragma once
// The script functions on background elements of layers and their descriptors. Registered by
// CLayerManager::InitLayerFunctions.
#include "code/function_table.h"

MX_BUILTIN(F_LayerBackgroundGetID);
MX_BUILTIN(F_LayerBackgroundExists);
MX_BUILTIN(F_LayerBackgroundCreate);
MX_BUILTIN(F_LayerBackgroundDestroy);
// Setters from here on; the _Get ones follow from F_LayerBackgroundGetVisible.
MX_BUILTIN(F_LayerBackgroundVisible);
MX_BUILTIN(F_LayerBackgroundHtiled);
MX_BUILTIN(F_LayerBackgroundVtiled);
MX_BUILTIN(F_LayerBackgroundStretch);
MX_BUILTIN(F_LayerBackgroundXscale);
MX_BUILTIN(F_LayerBackgroundYscale);
MX_BUILTIN(F_LayerBackgroundBlend);
MX_BUILTIN(F_LayerBackgroundAlpha);
MX_BUILTIN(F_LayerBackgroundIndex);
MX_BUILTIN(F_LayerBackgroundSpeed);
MX_BUILTIN(F_LayerBackgroundSprite);
MX_BUILTIN(F_LayerBackgroundGetVisible);
MX_BUILTIN(F_LayerBackgroundGetSprite);
MX_BUILTIN(F_LayerBackgroundGetHtiled);
MX_BUILTIN(F_LayerBackgroundGetVtiled);
MX_BUILTIN(F_LayerBackgroundGetStretch);
MX_BUILTIN(F_LayerBackgroundGetXscale);
MX_BUILTIN(F_LayerBackgroundGetYscale);
MX_BUILTIN(F_LayerBackgroundGetBlend);
MX_BUILTIN(F_LayerBackgroundGetAlpha);
MX_BUILTIN(F_LayerBackgroundGetIndex);
MX_BUILTIN(F_LayerBackgroundGetSpeed);
