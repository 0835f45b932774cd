#pragma once
// The layer manager: which layer holds which instance.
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
  // Puts the instance on the layer its layer id names (nothing when there is none).
  static void AddInstance(CRoom* room, CInstance* inst);
  // Takes the instance off its layer: clears the on-a-layer flag and sets its layer id to -1. Nothing when
  // the instance is on no layer.
  static void RemoveInstance(CRoom* room, CInstance* inst);

  // The instance that layer scripts run as, or null; a collector root while it exists.
  static CInstance* m_pScriptInstance;
};
