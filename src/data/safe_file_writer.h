#pragma once
// The checked save writer lives in core, so that the byte stream below the data layer saves through it too.
#include "core/safe_file_writer.h"
