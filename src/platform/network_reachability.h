#pragma once
// Whether the machine can reach a network: some interface other than loopback is up and running and has an
// IPv4 or IPv6 address. Asked anew on every call.
bool GetIsNetworkConnected();
