#include "room/layer_function_args.h"

#include <cstdio>

#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "room/layer_elements.h"
#include "room/layer_manager.h"

CRoom* LayerFunctionRoom() { return CLayerManager::GetTargetRoomObj(); }

CLayer* LayerArgument(CRoom* room, RValue* args, int i) {
  if (room == nullptr) return nullptr;
  if (KindOf(&args[i]) == VALUE_STRING) return CLayerManager::GetLayerFromName(room, QJGetString(args, i));
  return CLayerManager::GetLayerFromID(room, QJGetInt32(args, i));
}

CLayerElementBase* ElementArgument(CRoom* room, RValue* args, int i, CLayer** layerOut) {
  if (room == nullptr) return nullptr;
  return CLayerManager::GetElementFromID(room, QJGetInt32(args, i), layerOut);
}

CLayerTilemapElement* TilemapArgument(RValue* args, int i) {
  CLayerElementBase* e = ElementArgument(LayerFunctionRoom(), args, i);
  return e != nullptr && e->m_type == eLayerElementType_Tilemap ? static_cast<CLayerTilemapElement*>(e)
                                                                : nullptr;
}

void LayerConsole(const char* function, const char* what) { dbg_csol->Output("%s() - %s\n", function, what); }

void LayerReport(const char* function, const char* what) {
  char message[160];
  std::snprintf(message, sizeof message, "%s() - %s", function, what);
  Error_Show(message, false);
}

bool LayerArgumentCount(int argc, int expected, const char* function, const char* complaint) {
  if (argc == expected) return true;
  LayerReport(function, complaint);
  return false;
}

void LayerResultReal(RValue& result, double value) {
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_REAL;
  result.val = value;
}

void LayerResultArray(RValue& result, const int32_t* values, int count) {
  FREE_RValue(&result);
  result.flags = 0;
  result.kind = VALUE_ARRAY;
  result.pRefArray = ARRAY_RefAlloc(&result);
  // Filled from the end so the row is sized once.
  for (int i = count - 1; i >= 0; --i) {
    RValue cell = g_undefined;
    cell.kind = VALUE_REAL;
    cell.val = values[i];
    SET_RValue_Array(&result, &cell, i);
  }
}
