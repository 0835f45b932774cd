// Collector hooks of the grid and the priority queue, which hold no values yet.
#include "data/ds_containers.h"

void CDS_Grid::Add4GC(CGCGeneration*) {}
void CDS_Grid::Mark4GC(uint32_t*, int) {}
void CDS_Grid::MarkOnlyChildren4GC(uint32_t*, int) {}

void CDS_Priority::Add4GC(CGCGeneration*) {}
void CDS_Priority::Mark4GC(uint32_t*, int) {}
void CDS_Priority::MarkOnlyChildren4GC(uint32_t*, int) {}
