#pragma once
// Configuration lookups of the mixer. The mixer has no configuration file, so every lookup yields its
// default.

char const* GetConfigValue(char const* block, char const* key, char const* defaultValue);
int GetConfigValueInt(char const* block, char const* key, int defaultValue);
float GetConfigValueFloat(char const* block, char const* key, float defaultValue);
int GetConfigValueBool(char const* block, char const* key, int defaultValue);
int ConfigValueExists(char const* block, char const* key);
