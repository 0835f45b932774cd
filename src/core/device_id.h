#pragma once
// The device identifier: 40 lowercase hexadecimal digits that stay the same on one machine. It is the SHA-1
// of the text form ("AA:BB:CC:DD:EE:FF", upper-case hex) of the primary network interface's hardware
// address: the first interface by name that is a physical device (it has <net>/<name>/device) with a
// non-zero address. Without one it is the SHA-1 of the text of the machine-id file. Device-bound files
// (secure maps) depend on this rule: changing it makes them unreadable.
#include <string>

// Stores through `out` a new memory-manager copy of the identifier (freed by the caller).
void QJUDID(char** out);
// The identifier in a block from the system allocator (freed by the caller with free()); "" when the device
// offers neither a hardware address nor a machine id.
char* GetUDID();

// The identifier computed from a network-interface folder (normally /sys/class/net) and a machine-id file
// (normally /etc/machine-id); "" when neither gives one.
std::string ComputeDeviceIdentifier(const char* netRoot, const char* machineIdFile);
// The text the identifier hashes: the hardware address text, else the machine id; "" when neither exists.
std::string DeviceIdentifierSource(const char* netRoot, const char* machineIdFile);
// A salted identifier: the SHA-1 of the same text followed by the salt (null: none); "" without a text.
std::string UDIDWithSalt(const char* salt, const char* netRoot = "/sys/class/net",
                         const char* machineIdFile = "/etc/machine-id");
// The lowercase hex SHA-1 of a text's bytes (terminator not included).
std::string Sha1Hex(const std::string& text);

// Replaces the identifier by a fixed text (tests); null returns to the device's own.
void SetUDIDOverride(const char* identifier);
