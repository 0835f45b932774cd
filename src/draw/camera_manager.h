#pragma once
// The camera manager.
class CInstance;

class CCameraManager {
 public:
  // Forgets the last game's cameras, and makes the default camera (layer model, at load). Cameras come
  // with the views; until then there is nothing to forget or make.
  void Clean() {}
  void CreateDefaultCamera() {}
  // Registers the camera functions (empty until cameras are built).
  static void SetupZSLFunctions() {}

  // The instance that camera scripts run as, or null; a collector root while it exists.
  CInstance* m_pScriptInstance = nullptr;
};

extern CCameraManager g_CM;
