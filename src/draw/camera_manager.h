#pragma once
// The camera manager.
class CInstance;

class CCameraManager {
 public:
  // The instance that camera scripts run as, or null; a collector root while it exists.
  CInstance* m_pScriptInstance = nullptr;
};

extern CCameraManager g_CM;
