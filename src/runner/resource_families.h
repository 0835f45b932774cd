#pragma once
// Hands the object model's resource object the families the runner can name (objects, sprites, rooms).
void INITIALIZE_ResourceFamilies();
