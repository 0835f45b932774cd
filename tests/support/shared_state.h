#pragma once
// One reset of the process-wide state that the cases of a test binary share when they run in one process
// (shuffled, or a binary run whole): every subsystem back to the state a fresh process has, through the Reset
// of its record in the module table (runner/module_table.h's ResetAll). A fixture calls it in SetUp so that
// what an earlier case left behind cannot reach it.
void ResetSharedState();
