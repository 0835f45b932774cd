/*
 * Implements the font built-ins that scripts call. Each one reads its arguments from the RValue
 * array, looks up the font or sprite slot through the Font_ and Sprite_ functions, and writes a
 * real or a string into result. The adding and replacing built-ins check their slots first, report
 * a missing one through Error_Show_Action and return early. The two settings built-ins only store
 * or read g_FontAntialias and g_nFontTextureSize, which fonts created later pick up.
 * g_FontFunctionRows pairs each script name with its handler.
 */
#include "resource/font_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/rvalue.h"
#include "resource/font.h"
#include "resource/sprite.h"

namespace {
// Argument 0 is the font slot. Font_Data gives null when the slot holds no font, and every caller
// here checks for that.
CFontTW* FontArg(RValue* args) { return Font_Data(QJGetInt32(args, 0)); }

// Frees whatever result held before storing the new string; a null text is stored as the empty
// string.
void SetString(RValue& result, const char* text) {
  FREE_RValue(&result);
  QJCreateString(&result, text != nullptr ? text : "");
}

// A query of the font in argument 0: `missing` when there is none.
template <typename Read>
void Query(RValue& result, RValue* args, double missing, Read read) {
  const CFontTW* font = FontArg(args);
  // Each value, int or float, is passed through double, and the boolean getters return 1 or 0 from
  // their lambdas. Example: font_get_first on an empty slot gives -1, while font_get_size gives 0.
  Result_SetReal(result, font != nullptr ? static_cast<double>(read(font)) : missing);
}

// Answers only 1 or 0, and makes no report for an empty slot.
MX_BUILTIN(F_FontExists) { Result_SetReal(result, Font_Exists(QJGetInt32(args, 0)) ? 1.0 : 0.0); }
MX_BUILTIN(F_FontGetName) { SetString(result, Font_Name(QJGetInt32(args, 0))); }
MX_BUILTIN(F_FontGetFontName) {
  const CFontTW* font = FontArg(args);
  SetString(result, font != nullptr ? font->GetName() : "");
}
MX_BUILTIN(F_FontGetSize) { Query(result, args, 0, [](const CFontTW* f) { return f->GetSize(); }); }
MX_BUILTIN(F_FontGetBold) { Query(result, args, 0, [](const CFontTW* f) { return f->GetBold() ? 1 : 0; }); }
MX_BUILTIN(F_FontGetItalic) { Query(result, args, 0, [](const CFontTW* f) { return f->GetItalic() ? 1 : 0; }); }
MX_BUILTIN(F_FontGetFirst) { Query(result, args, -1, [](const CFontTW* f) { return f->GetFirst(); }); }
MX_BUILTIN(F_FontGetLast) { Query(result, args, -1, [](const CFontTW* f) { return f->GetLast(); }); }

// Only the truth of the argument is kept. The CFontTW constructor turns a nonzero value into
// antialias mode 3 for fonts created afterwards.
MX_BUILTIN(F_FontAddEnableAA) { g_FontAntialias = QJGetBool(args, 0) ? 1 : 0; }
MX_BUILTIN(F_FontAddGetEnableAA) { Result_SetReal(result, g_FontAntialias != 0 ? 1.0 : 0.0); }

// The arguments are file name, size, bold, italic, first and last character; Font_Add's value is
// returned unchanged as a real.
MX_BUILTIN(F_FontAdd) {
  const char* name = ArgString(argc, args, 0);
  Result_SetReal(result, Font_Add(name, ArgFloat(argc, args, 1), ArgBool(argc, args, 2), ArgBool(argc, args, 3),
                                  ArgInt32(argc, args, 4), ArgInt32(argc, args, 5)));
}

// The adding built-ins refuse a missing sprite with a report and -1.
bool SpriteToAddFrom(int sprite, RValue& result) {
  if (Sprite_Exists(sprite)) return true;
  Error_Show_Action("Trying to create font from non-existing sprite.", false);
  Result_SetReal(result, -1);
  return false;
}
MX_BUILTIN(F_FontAddSprite) {
  const int sprite = QJGetInt32(args, 0);
  if (!SpriteToAddFrom(sprite, result)) return;
  Result_SetReal(result, Font_AddSprite(sprite, ArgInt32(argc, args, 1), ArgBool(argc, args, 2),
                                        ArgInt32(argc, args, 3)));
}
MX_BUILTIN(F_FontAddSpriteExt) {
  const int sprite = QJGetInt32(args, 0);
  if (!SpriteToAddFrom(sprite, result)) return;
  const char* map = ArgString(argc, args, 1);
  Result_SetReal(result, Font_AddSpriteExt(sprite, map, ArgBool(argc, args, 2), ArgInt32(argc, args, 3)));
}

// The checks shared by the replacing built-ins: a slot without a font is reported and the replacement goes
// on; a missing sprite is reported and refused.
bool ReplaceChecks(int index, int sprite, RValue& result) {
  if (!Font_Exists(index)) Error_Show_Action("Trying to replace non-existing font.", false);
  if (Sprite_Exists(sprite)) return true;
  Error_Show_Action("Trying to replace font from non-existing sprite.", false);
  Result_SetReal(result, 0);
  return false;
}
MX_BUILTIN(F_FontReplaceSprite) {
  const int index = QJGetInt32(args, 0), sprite = ArgInt32(argc, args, 1);
  if (!ReplaceChecks(index, sprite, result)) return;
  // Font_ReplaceSprite's success becomes 1.0 or 0.0, and arguments 2 to 4 are passed through
  // unchanged.
  Result_SetReal(result, Font_ReplaceSprite(index, sprite, ArgInt32(argc, args, 2), ArgBool(argc, args, 3),
                                            ArgInt32(argc, args, 4))
                             ? 1.0
                             : 0.0);
}
MX_BUILTIN(F_FontReplaceSpriteExt) {
  const int index = QJGetInt32(args, 0), sprite = ArgInt32(argc, args, 1);
  if (!ReplaceChecks(index, sprite, result)) return;
  const char* map = ArgString(argc, args, 2);
  Result_SetReal(result,
                 Font_ReplaceSpriteExt(index, sprite, map, ArgBool(argc, args, 3), ArgInt32(argc, args, 4)) ? 1.0 : 0.0);
}

MX_BUILTIN(F_FontDelete) {
  const int index = QJGetInt32(args, 0);
  // Font_Delete is never called on an empty slot; the report and the 0 result match F_FontReplace.
  if (!Font_Exists(index)) {
    Error_Show_Action("Trying to delete non-existing font.", false);
    Result_SetReal(result, 0);
    return;
  }
  Result_SetReal(result, Font_Delete(index) ? 1.0 : 0.0);
}

// Stored without a check. CreateFromMemory clamps it to 1..MAX_TEXTURE_SIZE when it lays out a
// cache, so a 0 or negative value only affects fonts added later.
MX_BUILTIN(F_FontSetDynamicTextureSize) { g_nFontTextureSize = QJGetInt32(args, 0); }
MX_BUILTIN(F_FontGetDynamicTextureSize) { Result_SetReal(result, g_nFontTextureSize); }
}  // namespace

// Defined outside the anonymous namespace so that the header's declaration links to it. Unlike the
// sprite replacements, a missing font stops the call before Font_Replace runs.
MX_BUILTIN(F_FontReplace) {
  const int index = QJGetInt32(args, 0);
  if (!Font_Exists(index)) {
    Error_Show_Action("Trying to replace non-existing font.", false);
    Result_SetReal(result, 0);
    return;
  }
  const char* name = ArgString(argc, args, 1);
  Result_SetReal(result, Font_Replace(index, name, ArgFloat(argc, args, 2), ArgBool(argc, args, 3),
                                      ArgBool(argc, args, 4), ArgInt32(argc, args, 5), ArgInt32(argc, args, 6))
                             ? 1.0
                             : 0.0);
}

// Each row holds a script name, its handler, its argument count and a flag. font_name and
// font_get_name share F_FontGetName, and the number of rows must stay FONT_FUNCTION_COUNT, which
// is 19.
const ConditionalRegistration g_FontFunctionRows[FONT_FUNCTION_COUNT] = {
    {{"font_name", F_FontGetName, 1, false}, kAlways},
    {{"font_exists", F_FontExists, 1, false}, kAlways},
    {{"font_get_name", F_FontGetName, 1, false}, kAlways},
    {{"font_get_fontname", F_FontGetFontName, 1, false}, kAlways},
    {{"font_get_size", F_FontGetSize, 1, false}, kAlways},
    {{"font_get_bold", F_FontGetBold, 1, false}, kAlways},
    {{"font_get_italic", F_FontGetItalic, 1, false}, kAlways},
    {{"font_get_first", F_FontGetFirst, 1, false}, kAlways},
    {{"font_get_last", F_FontGetLast, 1, false}, kAlways},
    {{"font_add_enable_aa", F_FontAddEnableAA, 1, true}, kAlways},
    {{"font_add_get_enable_aa", F_FontAddGetEnableAA, 0, true}, kAlways},
    {{"font_add", F_FontAdd, 6, true}, kAlways},
    {{"font_add_sprite", F_FontAddSprite, 4, true}, kAlways},
    {{"font_add_sprite_ext", F_FontAddSpriteExt, 4, true}, kAlways},
    {{"font_replace_sprite", F_FontReplaceSprite, 5, true}, kAlways},
    {{"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5, true}, kAlways},
    {{"font_delete", F_FontDelete, 1, true}, kAlways},
    {{"font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1, true}, kAlways},
    {{"font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0, true}, kAlways},
};
