#pragma once
// The layer manager of the running room.
class CInstance;

class CLayerManager {
 public:
  // The instance that layer scripts run as, or null; a collector root while it exists.
  static CInstance* m_pScriptInstance;
};
