#pragma once
// The remote debugger's output buffer: console text waiting to be sent to a connected debugger.

// Appends a text to the buffer (32 KiB, allocated on first use); a text that would take the total past
// 32,766 characters is dropped whole.
void Debug_BufferOutput(char const* text);
// The buffered text (empty before the first append) and its length; the sender empties it when sent.
char const* Debug_GetBufferedOutput();
int Debug_GetBufferedOutputLength();
void Debug_ClearBufferedOutput();
