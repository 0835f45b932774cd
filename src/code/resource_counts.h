#pragma once
// The resource count dump of debug_event("ResourceCounts").

// Writes "Resource Counts" and one line per kind of live resource to the debug console.
void DumpResourceCounts();
