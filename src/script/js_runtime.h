#pragma once
// Start-up of the script object runtime when the data file asks for its collector: its set-up at header
// time and the script-object views of the loaded resources after the chunk walk. Least forms until the
// standard objects exist.
void INITIALIZE_JavaScript();
void JS_ResourceSetup();
