#pragma once
// The save-area folder of the host.

// The save-area folder path with a trailing '/'; the empty text while no save area is set.
char const* sysGetSavePrePend();
