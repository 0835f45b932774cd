#pragma once
// The CSV loader: a comma-separated text becomes a new ds_grid of strings, one row per non-empty line and
// as many columns as the first line has fields.

// Reads the whole file (the save area when it is there, else the bundle area) and loads it: the grid's
// handle, or -1 for a missing or empty file.
int LoadCSV(const char* name);

// Loads `length` bytes of text already in memory: the grid's handle, or -1 when there is no byte.
int LoadCSV_FromText(const char* text, int length);
