#pragma once
// Helpers shared by the file function families.
#include <string>

// The mapped path of a file: the save area when the file exists there, else the bundle area when it exists
// there, else the save area (with fallBackToSave) or "".
std::string MapExistingFile(const char* name, bool fallBackToSave);
// Replaces an owned memory-manager text slot with a copy of `text`.
void ReplaceName(char*& slot, const std::string& text);
