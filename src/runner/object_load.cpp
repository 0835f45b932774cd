/*
 * Load steps that do nothing: each call succeeds and no data is kept.
 */
#include "runner/object_load.h"

void Object_Init() {}
bool Object_Load(const uint8_t*, int64_t, const uint8_t*) { return true; }
bool Object_Prepare() { return true; }
