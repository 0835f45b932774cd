#pragma once
// The launch arguments `main` records (the program path first), read by parameter_count and
// parameter_string.
extern int g_nArgC;
extern char** g_pArgV;

// Records the arguments (the array is borrowed: it lives as long as the process); null and 0 forget them.
void SetLaunchArguments(int argc, char** argv);
