#pragma once
// The save-area directory prefix the runner uses for saved files.

// The host's save-area folder (with a trailing '/').
char const* GetSavePrePend();
