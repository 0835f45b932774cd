#pragma once
// Messages the host shows to the user: the text goes to the standard error stream (the system log of this
// platform); once the host has a window it is also shown there.
void ShowMessage(char const* text);
