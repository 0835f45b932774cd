#pragma once
// Input options of the game's ini file (read when the game file is chosen). Least form until the input
// subsystem reads them.
class IniFile;

void IO_Setup(IniFile* ini);
