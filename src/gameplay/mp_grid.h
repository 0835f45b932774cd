#pragma once
// The motion-planning grids of the cell-grid path planner (none exist until the planner is built).

// The number of table slots holding a motion-planning grid.
int CountMpGridEntries();
