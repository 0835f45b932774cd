/*
 * Declares, through MX_BUILTIN, each builtin in the layer script set, so that the function table
 * can bind script names to them. Most properties come as a setter and getter pair, such as
 * F_LayerX and F_LayerGetX, or F_LayerScriptBegin and F_LayerGetScriptBegin. The target room and
 * forced depth groups each have a set, a query and a reset or read call.
 */
#pragma once
// The script functions on layers as a whole, the instances on them, their elements, the target room and
// the forced drawing depth. Registered by CLayerManager::InitLayerFunctions.
#include "code/function_table.h"

MX_BUILTIN(F_LayerGetId);
MX_BUILTIN(F_LayerGetIdAtDepth);
MX_BUILTIN(F_LayerGetDepth);
MX_BUILTIN(F_LayerCreate);
MX_BUILTIN(F_LayerDestroy);
MX_BUILTIN(F_LayerExists);
MX_BUILTIN(F_LayerGetName);
MX_BUILTIN(F_LayerGetAll);
MX_BUILTIN(F_LayerGetAllElements);
MX_BUILTIN(F_LayerDepth);
MX_BUILTIN(F_LayerSetVisible);
MX_BUILTIN(F_LayerGetVisible);
MX_BUILTIN(F_LayerX);
MX_BUILTIN(F_LayerY);
MX_BUILTIN(F_LayerHspeed);
MX_BUILTIN(F_LayerVspeed);
MX_BUILTIN(F_LayerGetX);
MX_BUILTIN(F_LayerGetY);
MX_BUILTIN(F_LayerGetHspeed);
MX_BUILTIN(F_LayerGetVspeed);
MX_BUILTIN(F_LayerScriptBegin);
MX_BUILTIN(F_LayerScriptEnd);
MX_BUILTIN(F_LayerShader);
MX_BUILTIN(F_LayerGetScriptBegin);
MX_BUILTIN(F_LayerGetScriptEnd);
MX_BUILTIN(F_LayerGetShader);
MX_BUILTIN(F_LayerAddInstance);
MX_BUILTIN(F_LayerHasInstance);
MX_BUILTIN(F_LayerDestroyInstances);
MX_BUILTIN(F_LayerActivate);
MX_BUILTIN(F_LayerDeactivate);
MX_BUILTIN(F_LayerInstanceGetInstance);
MX_BUILTIN(F_LayerGetElementLayer);
MX_BUILTIN(F_LayerGetElementType);
MX_BUILTIN(F_LayerElementMove);
MX_BUILTIN(F_LayerSetTargetRoom);
MX_BUILTIN(F_LayerGetTargetRoom);
MX_BUILTIN(F_LayerResetTargetRoom);
MX_BUILTIN(F_LayerForceDrawDepth);
MX_BUILTIN(F_LayerIsDrawDepthForced);
MX_BUILTIN(F_LayerGetForcedDepth);
