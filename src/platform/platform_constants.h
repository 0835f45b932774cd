#pragma once
// The platform constants, registered last by the constants table's initialisation: first the host's own
// constants (none on the desktop), then the operating-system, device, browser, achievement, asset and
// data-structure constants; os_psp only while the new-generation flag is clear, the kbv_ constants only
// while it is set.
void InitWexoFunctionConstants();
