/*
 * Implements the helpers the layer built-ins share. Rooms, layers and elements are resolved
 * through CLayerManager's static lookups, and argument-count failures go to the non-fatal error
 * display. Results are written by freeing the RValue first and then setting its kind.
 * LayerAddNewElement and LayerDestroyElement wrap the manager's add and remove for elements that
 * scripts make and destroy.
 */
#include "room/layer_function_args.h"

#include <strings.h>

#include <cstdio>

#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "room/layer_elements.h"
#include "room/layer_manager.h"
#include "room/room.h"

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
  // A function name and text longer than 159 characters in all are cut short by snprintf.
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

void LayerResultIdByName(RValue& result, const CLayer* layer, const char* name, int32_t kind) {
  if (layer == nullptr || name == nullptr) return;
  for (const CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) {
    if (e->m_pName == nullptr || strcasecmp(e->m_pName, name) != 0) continue;
    // The walk stops at the first name match even when its kind differs, so a same-named element
    // of another kind earlier in the list hides a later one of the right kind.
    if (e->m_type == kind) LayerResultReal(result, e->m_id);
    return;
  }
}

void LayerResultExists(RValue& result, CLayer* layer, RValue* args, int i, int32_t kind) {
  // A null layer gives a null element here, leaving the result untouched.
  CLayerElementBase* e = CLayerManager::GetElementFromID(layer, QJGetInt32(args, i));
  if (e != nullptr && e->m_type == kind) LayerResultReal(result, 1.0);
}

int32_t LayerAddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element) {
  // The id is taken before placement. Placement follows AddElementToLayer's kind rules, since
  // atEnd is false, and runtime data is built only for the room being played.
  element->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(room, layer, element, false);
  if (room == Run_Room && !element->m_bRuntimeDataInitialised)
    CLayerManager::BuildElementRuntimeData(room, layer, element);
  return element->m_id;
}

void LayerDestroyElement(RValue& result, int argc, RValue* args, const char* function) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  // Passes removeEmptyDynamicLayer true and destroyInstance false, so an instance element's
  // instance outlives its element.
  if (CRoom* room = LayerFunctionRoom()) CLayerManager::RemoveElement(room, QJGetInt32(args, 0), true, false);
}
