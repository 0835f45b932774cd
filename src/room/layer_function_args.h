#pragma once
// What the layer built-ins share: the room they act on, a layer argument (a name or an id), element
// arguments, the argument-count report and their real and array results.
#include <cstdint>

#include "core/rvalue.h"

class CLayer;
class CRoom;
struct CLayerElementBase;
struct CLayerTilemapElement;

// The room the layer functions act on (the target room, else the current room); may be null.
CRoom* LayerFunctionRoom();
// Layer argument i: a string is a name (first match in list order, ignoring case), anything else a 32-bit id.
CLayer* LayerArgument(CRoom* room, RValue* args, int i);
// Element argument i: a 32-bit element id (the found element becomes the room's cached one).
CLayerElementBase* ElementArgument(CRoom* room, RValue* args, int i, CLayer** layerOut = nullptr);
// Tile map argument i: the element of that id when it is a tile map, else null.
CLayerTilemapElement* TilemapArgument(RValue* args, int i);
// "<function>() - <what>" and a line end on the debug console.
void LayerConsole(const char* function, const char* what);
// "<function>() - <what>" on the error display (not fatal).
void LayerReport(const char* function, const char* what);
// False, after "<function>() - <complaint>" went to the error display (not fatal), when argc is not
// `expected`; `complaint` defaults to "wrong number of arguments".
bool LayerArgumentCount(int argc, int expected, const char* function,
                        const char* complaint = "wrong number of arguments");
// Releases what the result held and makes it a real / a one-dimensional array of reals.
void LayerResultReal(RValue& result, double value);
void LayerResultArray(RValue& result, const int32_t* values, int count);
