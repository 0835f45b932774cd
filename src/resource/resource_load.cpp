/*
 * The extension chunk reader and its preparation, both answering success without reading.
 */
#include "resource/resource_load.h"

bool Extension_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Extension_Prepare() { return true; }
