#pragma once
// One reset of the process-wide state that the cases of a test binary share when they run in one process
// (shuffled, or a binary run whole): the code entries, the cameras, the layer manager's pools and ids, the
// touches and gestures, the run state, the extension packages with the native function table, and the legacy 3D
// mode, depth, matrix stacks, frustum, lights, primitive builder and models. A fixture calls it in SetUp so that what an earlier case left
// behind cannot reach it.
void ResetSharedState();
