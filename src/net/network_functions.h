#pragma once
// The network_* built-ins, registered in table order by InitNetworkingFunctions.
void RegisterNetworkFunctions();
