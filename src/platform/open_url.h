#pragma once
// Hands a URL to the desktop's opener (xdg-open, found on PATH), which chooses the application. The URL is
// passed as one argument, never through a shell; the opener runs on its own and is reaped when it ends.
// Returns 0; a failure to start the opener is reported on the debug console.
int OpenURL(char const* url);
// What url_open and its variants hand their URL to: OpenURL, or a recorder a test puts in its place.
extern int (*g_pOpenURL)(char const* url);
