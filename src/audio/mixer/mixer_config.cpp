/*
 * The block and key arguments are never read. Each getter returns its default argument unchanged,
 * and ConfigValueExists always answers 0.
 */
#include "audio/mixer/mixer_config.h"

char const* GetConfigValue(char const*, char const*, char const* defaultValue) { return defaultValue; }
int GetConfigValueInt(char const*, char const*, int defaultValue) { return defaultValue; }
float GetConfigValueFloat(char const*, char const*, float defaultValue) { return defaultValue; }
int GetConfigValueBool(char const*, char const*, int defaultValue) { return defaultValue; }
int ConfigValueExists(char const*, char const*) { return 0; }
