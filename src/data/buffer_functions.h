#pragma once
// Registers the buffer_* built-in functions (in their fixed table order, flag off) and creates the
// "Buffer_Alloc" mutex of the buffer table.
void InitBufferFunctions();
