#pragma once
// The layer manager: the layers of a room, which layer holds which instance, and what the room asks of it
// when it is built, copied, cleared or changes its instances.
#include <cstdint>

class CInstance;
class CLayer;
class CRoom;

class CLayerManager {
 public:
  // Registers the layer functions (empty until the layer functions are built).
  static void InitLayerFunctions() {}
  // The layer with this id in the room, or null.
  static CLayer* GetLayerFromID(CRoom* room, int id);
  // Puts the instance on the layer: its layer id, the on-a-layer flag, and the layer's depth. Nothing when
  // an argument is null or the instance is already on a layer.
  static void AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* inst);
  // Takes the instance off its layer: clears the on-a-layer flag and sets its layer id to -1. Nothing when
  // the instance is on no layer.
  static void RemoveInstance(CRoom* room, CInstance* inst);

  // What rooms ask of the layers (the layer model; the legacy model has no layers):
  // puts a new instance on a layer of the room chosen by its depth;
  static void AddInstance(CRoom* room, CInstance* inst);
  // moves an instance's element after it was activated or deactivated;
  static void UpdateInstanceActivation(CRoom* room, CInstance* inst);
  // the id of the layer whose stored elements name the instance id, or -1;
  static int GetLayerIDForInstance(CRoom* room, int instanceId);
  // builds the room's layers from the layer list at image offset `at`; false after a load error;
  static bool BuildRoomLayers(CRoom* room, const uint8_t* image, int64_t imageSize, int64_t at);
  // gives `room` copies of the layers of `source`;
  static void DuplicateRoomLayers(CRoom* room, CRoom* source);
  // removes every layer and element of the room and empties its lookups.
  static void CleanRoomLayers(CRoom* room);

  // The instance that layer scripts run as, or null; a collector root while it exists.
  static CInstance* m_pScriptInstance;
};
