#pragma once
// What the layer built-ins share: the room they act on, a layer argument (a name or an id), element
// arguments, the argument-count report and their real and array results.
#include <cstdint>

#include "core/argument_getters.h"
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

// How argument i is read into a field of each type, and a field into a real result.
inline void LayerReadArgument(RValue* args, int i, bool& field) { field = QJGetBool(args, i); }
inline void LayerReadArgument(RValue* args, int i, float& field) { field = QJGetFloat(args, i); }
inline void LayerReadArgument(RValue* args, int i, int32_t& field) { field = QJGetInt32(args, i); }
inline void LayerReadArgument(RValue* args, int i, uint32_t& field) {
  field = static_cast<uint32_t>(QJGetInt32(args, i));
}
inline double LayerFieldValue(bool field) { return field ? 1.0 : 0.0; }
inline double LayerFieldValue(float field) { return field; }
inline double LayerFieldValue(int32_t field) { return field; }
inline double LayerFieldValue(uint32_t field) { return field; }

// A field setter of two arguments: answers -1 whatever happens; argument 1 goes into the field of what
// `find` finds from the arguments, when it finds something.
template <typename Find, typename Owner, typename T>
void LayerSetField(RValue& result, int argc, RValue* args, const char* function, Find find, T Owner::*field) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 2, function)) return;
  if (auto* owner = find(args)) LayerReadArgument(args, 1, owner->*field);
}
// A field getter of one argument: answers -1 for a wrong count, else the field of what `find` finds, or
// `notFound`.
template <typename Find, typename Owner, typename T>
void LayerGetField(RValue& result, int argc, RValue* args, const char* function, Find find, T Owner::*field,
                   double notFound) {
  LayerResultReal(result, -1.0);
  if (!LayerArgumentCount(argc, 1, function)) return;
  auto* owner = find(args);
  LayerResultReal(result, owner != nullptr ? LayerFieldValue(owner->*field) : notFound);
}

// The id of the first element of `layer` named `name` (ignoring case) when that element is of `kind`; the
// result is left as it is otherwise, and when the layer or the name is null.
void LayerResultIdByName(RValue& result, const CLayer* layer, const char* name, int32_t kind);
// 1 when the element of id argument `i` on `layer` (may be null) is of `kind`; the result is left otherwise.
void LayerResultExists(RValue& result, CLayer* layer, RValue* args, int i, int32_t kind);
// Gives a new element the next element id and appends it to the layer of `room`; in the running room its
// runtime data is built. Its id.
int32_t LayerAddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element);
// The element destroy functions: answer -1; remove the element of id argument 0, of any kind, from the room
// acted on (an emptied dynamic layer goes with it).
void LayerDestroyElement(RValue& result, int argc, RValue* args, const char* function);
