#pragma once
// Device-bound ds_map files and buffers. The secure text is an 80-character device tag (lowercase hex) followed
// by the Base64 text of the map's JSON text and its terminating 0 byte; nothing follows. Only a device that
// computes the same tag reads it back. The tag rule and the two mask constants are frozen: changing them
// makes every saved secure file unreadable.
#include "code/function_table.h"

constexpr int SECURE_TAG_LENGTH = 80;
// Masks of the tag's code byte: the first when the code's position is odd, the second when it is even.
constexpr unsigned char SECURE_MASK_ODD = 0x5A;
constexpr unsigned char SECURE_MASK_EVEN = 0x3C;

// This device's tag: a new 81-byte memory-manager text (freed by the caller), or null when the device
// identifier is empty (no tag can be made; saves write nothing and loads fail).
char* EncryptUDID();
// True when the first 80 characters of `text` equal this device's tag (a shorter text never matches).
bool CheckEncryptedUDID(const char* text);

// The secure text of a map handle (a handle naming no map gives the JSON text "{ }"): a new memory-manager
// text and its length; null when no tag can be made.
char* SecureMap_Text(int map, int* length);
// A new map from `length` bytes of secure text: its handle, or -1 for a foreign or damaged text.
int SecureMap_Load(const char* bytes, int length);

MX_BUILTIN(F_DsMapSecureSave);
MX_BUILTIN(F_DsMapSecureLoad);
MX_BUILTIN(F_DsMapSecureSaveBuffer);
MX_BUILTIN(F_DsMapSecureLoadBuffer);
