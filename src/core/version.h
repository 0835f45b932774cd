#pragma once

// The runner's version text.
const char* RunnerVersion();
