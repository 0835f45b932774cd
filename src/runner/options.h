#pragma once
// The runner's options from the game's options file (section "Mac").
class IniFile;

// Reads the platform options of the options file (null: none).
void Platform_Setup(IniFile* ini);
