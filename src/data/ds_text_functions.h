#pragma once
// ds_stack_write/read, ds_queue_write/read, ds_list_write/read and ds_map_write/read: the text form of the
// four first container kinds. A read whose text is refused changes nothing (a map is left empty) and reports
// nothing.
#include "code/function_table.h"

MX_BUILTIN(F_DsStackWrite);
MX_BUILTIN(F_DsStackRead);
MX_BUILTIN(F_DsQueueWrite);
MX_BUILTIN(F_DsQueueRead);
MX_BUILTIN(F_DsListWrite);
MX_BUILTIN(F_DsListRead);
MX_BUILTIN(F_DsMapWrite);
MX_BUILTIN(F_DsMapRead);
