#pragma once
#include "core/module_record.h"
// The rooms and layers subsystem's record.
extern ModuleRecord const g_RoomModule;
