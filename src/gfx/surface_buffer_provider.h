#pragma once
// The renderer's answers to the buffer functions: surfaces exist, have a size, and exchange their pixels
// (buffer_get_surface, buffer_set_surface). Vertex buffers and formats are not answered here yet: none
// exists, as with no provider.

// Installs the provider (window start-up).
void InstallSurfaceBufferProvider();
