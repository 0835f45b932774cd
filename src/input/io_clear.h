#pragma once
// Clears the keyboard and mouse state (called after every error display).
void IO_Clear();
