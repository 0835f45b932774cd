/*
 * Defines the one shared list that collects instances whose depth changed.
 */
#include "runner/step/instance_change_depth.h"

List<CInstance*> g_InstanceChangeDepth;
