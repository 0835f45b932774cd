#include "room/layer_manager.h"

CInstance* CLayerManager::m_pScriptInstance = nullptr;
