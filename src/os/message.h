#pragma once
// Messages the host shows to the user. Until the host registers its error window the text goes to the
// standard error stream (the system log of this platform); the host's window logs it and shows it modally.
void ShowMessage(char const* text);

// The host's modal message: shows the text and returns once it was closed. Null puts the stream back.
using ShowMessageHandler = void (*)(char const* text);
void SetShowMessageHandler(ShowMessageHandler handler);
