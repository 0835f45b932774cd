#pragma once
// The ds text form: a container written as the uppercase hexadecimal text of a little-endian byte stream that
// starts with a version number (kind and generation), followed by the container's body of serialised values.
// Files and saved games keep these texts, so the form is frozen.
#include "core/rvalue.h"
#include "core/stream.h"

// Version numbers, the first int32 of every text: the older generation, then the one written now.
constexpr int DS_TEXT_STACK_OLD = 101;
constexpr int DS_TEXT_STACK = 102;
constexpr int DS_TEXT_QUEUE_OLD = 201;
constexpr int DS_TEXT_QUEUE = 202;
constexpr int DS_TEXT_LIST_OLD = 301;
constexpr int DS_TEXT_LIST = 302;
constexpr int DS_TEXT_MAP_OLD = 401;
constexpr int DS_TEXT_MAP = 402;
constexpr int DS_TEXT_PRIORITY_OLD = 501;
constexpr int DS_TEXT_PRIORITY = 502;
constexpr int DS_TEXT_GRID_OLD = 601;
constexpr int DS_TEXT_GRID = 602;

// Reading modes of a value: 0 current texts, 1 legacy texts (every value a string), 2 older texts.
constexpr int DS_READ_CURRENT = 0;
constexpr int DS_READ_LEGACY = 1;
constexpr int DS_READ_OLD = 2;

// Appends one serialised value: the kind (low 24 bits only), then its payload. Kinds without a text form
// write only their kind and print "Attempting to WriteValue for unsupported type %d\n" on the debug console.
void WriteValue(CStream& stream, RValue& value);

// Releases what the target held and reads one value in the given mode. A kind read from a text never keeps
// marks in its top 8 bits. False when the text asks for an impossible array (a negative row or element count,
// more than the bytes left, or nesting too deep): the target is then undefined and the text is to be refused.
bool ReadValue(RValue& target, CStream& stream, int mode);

// The mode for a text of `version`: legacy when asked, older texts in mode 2, current texts in mode 0.
int DS_ReadMode(bool legacy, int version, int oldVersion);

// Decodes a hex text into the stream and reads its version: the reading mode of the body, or -1 when the
// version is neither `version` nor `oldVersion` (the text is then refused).
int DS_OpenText(CStream& stream, const char* text, bool legacy, int version, int oldVersion);

// Bytes from the stream's position to the end of its data.
int64_t DS_BytesLeft(const CStream& stream);
// A count read from a text is usable: not negative and not above the bytes left.
bool DS_CountFits(const CStream& stream, int64_t count);

// The stream's hex text as a new memory-manager block (freed by the caller).
const char* DS_StreamText(CStream& stream);

// Reads `count` values into a new zero-filled block of cells (null for 0). False (nothing allocated, nothing
// left to free) when the count or one of the values is refused.
bool DS_ReadValues(CStream& stream, int count, int mode, RValue** cells);
// Releases `count` cells and frees the block.
void DS_FreeValues(RValue* cells, int count);

// Sets a script result to the new text (taking it over) or, without text, to the empty string.
void DS_ReturnText(RValue& result, const char* text);
