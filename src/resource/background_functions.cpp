/*
 * Implements the script-callable background built-ins as thin wrappers over the background table.
 * Each handler reads its arguments by position, calls a Background_* operation or a CBackground
 * method, and writes a real (or, for names, a string) into result. Queries go through Answer,
 * which turns a missing background into -1. Creation handlers append an empty slot before filling
 * it, so they return an index even when the image grab produced nothing. Handlers with an optional
 * trailing preload argument tell the two argument lists apart by argc, and
 * g_BackgroundFunctionRows ties each script name to its handler and registered argument count.
 */
#include "resource/background_functions.h"

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "gfx/bitmap.h"
#include "gfx/bitmap32.h"
#include "gfx/image_png_write.h"
#include "gfx/pixel_transfer.h"
#include "gfx/surface_draw.h"
#include "resource/background.h"

namespace {

// Reads argument i as a 32-bit integer; used for every index, coordinate and size in this file.
int Int(RValue* args, int i) { return QJGetInt32(args, i); }

// A query of an existing background, else -1.
template <typename Query>
void Answer(RValue& result, RValue* args, Query query) {
  // The index is argument 0; Background_Data gives null for an index out of range or a deleted
  // slot, so a deleted background answers -1.
  const CBackground* background = Background_Data(Int(args, 0));
  // The callers' lambdas map booleans to 1 or 0, so a present background answers 0, 1 or a size,
  // and a missing one -1.
  Result_SetReal(result, background != nullptr ? static_cast<double>(query(*background)) : -1.0);
}

// A new background made from a grabbed image (the index answers even when the grab gave none).
int FromImage(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha) {
  // The slot is appended before the image is examined, so a failed grab still uses a table slot
  // holding an empty background, and that index is returned.
  const int index = Background_AddEmpty();
  if (image != nullptr) {
    Background_Data(index)->CreateFromBitmap(image, transparent, smooth, preload, keepAlpha);
    // FromImage owns the grabbed bitmap and deletes it once the background has been built from it;
    // a null image needs no delete.
    delete image;
  }
  return index;
}

}  // namespace

MX_BUILTIN(F_BackgroundExists) { Result_SetReal(result, Background_Exists(Int(args, 0)) ? 1.0 : 0.0); }

MX_BUILTIN(F_BackgroundGetName) {
  // Background_Name gives "<undefined>" for an unknown index, so this handler reports no error for
  // a missing background.
  const char* name = Background_Name(QJGetInt32(args, 0));
  // The previous content of result is released before the string is written into it.
  FREE_RValue(&result);
  result.kind = VALUE_UNDEFINED;
  QJCreateString(&result, name);
}

MX_BUILTIN(F_BackgroundGetWidth) { Answer(result, args, [](const CBackground& b) { return b.GetWidth(); }); }
MX_BUILTIN(F_BackgroundGetHeight) { Answer(result, args, [](const CBackground& b) { return b.GetHeight(); }); }
MX_BUILTIN(F_BackgroundGetTransparent) {
  Answer(result, args, [](const CBackground& b) { return b.GetTransparent() ? 1 : 0; });
}
MX_BUILTIN(F_BackgroundGetSmooth) { Answer(result, args, [](const CBackground& b) { return b.Smooth() ? 1 : 0; }); }
MX_BUILTIN(F_BackgroundGetPreload) {
  Answer(result, args, [](const CBackground& b) { return b.GetPreload() ? 1 : 0; });
}

MX_BUILTIN(F_BackgroundSetAlphaFromBackground) {
  CBackground* background = Background_Data(Int(args, 0));
  CBackground* alpha = Background_Data(Int(args, 1));
  if (background != nullptr && alpha != nullptr) background->SetAlphaFromBackground(alpha);
}

// w, h, colour [, preload]
MX_BUILTIN(F_BackgroundCreateColor) {
  // With 3 arguments preload defaults to true; a 4th argument overrides it.
  const bool preload = argc >= 4 ? QJGetBool(args, 3) : true;
  const int index = Background_AddEmpty();
  Background_Data(index)->CreateColor(Int(args, 0), Int(args, 1), QJGetUint32(args, 2), preload);
  Result_SetReal(result, index);
}

// w, h, colour 1, colour 2, kind [, preload]
MX_BUILTIN(F_BackgroundCreateGradient) {
  const bool preload = argc >= 6 ? QJGetBool(args, 5) : true;
  const int index = Background_AddEmpty();
  Background_Data(index)->CreateGradient(Int(args, 0), Int(args, 1), QJGetUint32(args, 2), QJGetUint32(args, 3),
                                         Int(args, 4), preload);
  Result_SetReal(result, index);
}

// x, y, w, h, removeback, smooth [, preload]: the current list keeps the grab's alpha unless removing the
// background; the older one with a preload flag never does.
MX_BUILTIN(F_BackgroundCreateFromScreen) {
  const int removeBack = Int(args, 4), smooth = Int(args, 5);
  IBitmap* image = GR_D3D_Screenshot_Part(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3));
  // Transparency and smoothing test > 0, so a negative argument counts as off; for example
  // removeback 0 with 6 arguments gives preload false and keepAlpha true.
  const int index = argc >= 7 ? FromImage(image, removeBack > 0, smooth > 0, Int(args, 6) > 0, false)
                              : FromImage(image, removeBack > 0, smooth > 0, false, removeBack <= 0);
  Result_SetReal(result, index);
}

// surface, x, y, w, h, transparent, smooth [, preload]
MX_BUILTIN(F_BackgroundCreateFromSurface) {
  // keepAlpha is passed as the inverse of transparent, so an opaque grab keeps the surface's
  // alpha.
  const bool transparent = QJGetBool(args, 5), smooth = QJGetBool(args, 6);
  const bool preload = argc >= 8 ? QJGetBool(args, 7) : true;
  IBitmap* image = GR_Surface_Screenshot_Part(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4));
  Result_SetReal(result, FromImage(image, transparent, smooth, preload, !transparent));
}

// fname, transparent, smooth [, preload]
MX_BUILTIN(F_BackgroundAdd) {
  const bool preload = argc >= 4 ? QJGetBool(args, 3) : true;
  // Background_Add answers -1 for a null path or a local file found nowhere; an address answers a
  // fresh index at once while the download runs.
  Result_SetReal(result, Background_Add(QJGetString(args, 0), QJGetBool(args, 1), QJGetBool(args, 2), preload));
}

// back, fname, transparent, smooth [, preload]
MX_BUILTIN(F_BackgroundReplace) {
  const int index = Int(args, 0);
  // The result is set to 0 up front so the early error return reports failure.
  Result_SetReal(result, 0.0);
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to replace non-existing background.", false);
    return;
  }
  const bool preload = argc >= 5 ? QJGetBool(args, 4) : true;
  // Background_Replace returns false when the path is an address, so a replacement started as a
  // download reports 0 here even though the slot is filled later.
  const bool replaced =
      Background_Replace(index, QJGetString(args, 1), QJGetBool(args, 2), QJGetBool(args, 3), preload);
  Result_SetReal(result, replaced ? 1.0 : 0.0);
}

MX_BUILTIN(F_BackgroundDelete) {
  // 0 is set first so a failed delete returns 0 after the error is shown.
  Result_SetReal(result, 0.0);
  if (!Background_Delete(Int(args, 0))) {
    Error_Show_Action("Trying to delete non-existing background.", false);
    return;
  }
  Result_SetReal(result, 1.0);
}

MX_BUILTIN(F_BackgroundDuplicate) {
  const int index = Int(args, 0);
  // -1 is set first so the error path answers -1, the same value a failed query gives.
  Result_SetReal(result, -1.0);
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to duplicate non-existing background.", false);
    return;
  }
  Result_SetReal(result, Background_Duplicate(index));
}

MX_BUILTIN(F_BackgroundAssign) {
  // Fails when the source is missing or the destination index is outside the table; an emptied but
  // in-range destination is refilled.
  if (!Background_Assign(Int(args, 0), Int(args, 1))) Error_Show_Action("Error assigning a background.", false);
}

MX_BUILTIN(F_BackgroundSave) {
  CBackground* background = Background_Data(Int(args, 0));
  const char* name = QJGetString(args, 1);
  if (background == nullptr || name == nullptr) {
    Error_Show_Action("Trying to save non-existing background bitmap.", false);
    return;
  }
  // A background can exist without pixel data, so the bitmap is checked separately from the
  // background.
  CBitmap32* bitmap = background->m_pBitmap;
  if (bitmap == nullptr) {
    dbg_csol->Output("background_save() failed - no bitmap data available\n");
    return;
  }
  // Writes the 32-bit pixels as PNG under the given name; this handler never sets result.
  WritePNG32(name, bitmap->GetData()->pixels, bitmap->GetWidth(), bitmap->GetHeight());
}

MX_BUILTIN(F_BackgroundAddBackground) {
  // Both of these handlers only log and answer -1; they create nothing.
  dbg_csol->Output("unsupported function");
  Result_SetReal(result, -1.0);
}

MX_BUILTIN(F_BackgroundReplaceBackground) {
  dbg_csol->Output("unsupported function");
  Result_SetReal(result, -1.0);
}

// Each row pairs a script name with its handler, registered argument count and a flag, plus its
// registration condition; background_name and background_get_name share one handler, as do the two
// colour spellings. The array length is fixed by BACKGROUND_FUNCTION_COUNT, so adding a row means
// raising that count.
const ConditionalRegistration g_BackgroundFunctionRows[BACKGROUND_FUNCTION_COUNT] = {
    {{"background_name", F_BackgroundGetName, 1, false}, kAlways},
    {{"background_exists", F_BackgroundExists, 1, false}, kAlways},
    {{"background_get_name", F_BackgroundGetName, 1, false}, kAlways},
    {{"background_get_width", F_BackgroundGetWidth, 1, false}, kAlways},
    {{"background_get_height", F_BackgroundGetHeight, 1, false}, kAlways},
    {{"background_get_transparent", F_BackgroundGetTransparent, 1, false}, kAlways},
    {{"background_get_smooth", F_BackgroundGetSmooth, 1, false}, kAlways},
    {{"background_get_preload", F_BackgroundGetPreload, 1, false}, kAlways},
    {{"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, true}, kAlways},
    {{"background_create_color", F_BackgroundCreateColor, 3, true}, kAlways},
    {{"background_create_colour", F_BackgroundCreateColor, 3, true}, kAlways},
    {{"background_replace", F_BackgroundReplace, 4, true}, kAlways},
    {{"background_create_from_screen", F_BackgroundCreateFromScreen, 6, true}, kAlways},
    {{"background_create_from_surface", F_BackgroundCreateFromSurface, 7, true}, kAlways},
    {{"background_create_gradient", F_BackgroundCreateGradient, 5, true}, kAlways},
    {{"background_add", F_BackgroundAdd, 3, true}, kAlways},
    {{"background_add_background", F_BackgroundAddBackground, 1, true}, kAlways},
    {{"background_replace_background", F_BackgroundReplaceBackground, 2, true}, kAlways},
    {{"background_delete", F_BackgroundDelete, 1, true}, kAlways},
    {{"background_duplicate", F_BackgroundDuplicate, 1, true}, kAlways},
    {{"background_assign", F_BackgroundAssign, 2, true}, kAlways},
    {{"background_save", F_BackgroundSave, 2, true}, kAlways},
};
