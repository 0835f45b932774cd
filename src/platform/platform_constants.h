#pragma once
// Constants of the platform services family. They come with the platform services; nothing is added yet.
void InitWexoFunctionConstants();
