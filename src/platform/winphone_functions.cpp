#include "platform/winphone_functions.h"

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/console.h"
#include "platform/registration.h"

namespace {
// Shared by every built-in here; the trailing newline ends the console line.
constexpr char kPhoneNotice[] = "Windows Phone functionality not supported on this platform\n";
// The largest argument count that cycle images accepts.
constexpr int kMaxCycleImages = 9;

// Only the bits under MASK_KIND_RVALUE are compared, so other bits of the kind word do not stop a
// value counting as a string.
bool IsString(RValue const& value) { return (value.kind & MASK_KIND_RVALUE) == VALUE_STRING; }

// The notice goes in as the argument to "%s", so its text is never read as a format.
void PhoneNotice() { dbg_csol->Output("%s", kPhoneNotice); }

// The tile setters that take one text: the notice for exactly one string argument, else the usage text.
void SetTileText(RValue& result, int argc, RValue* args, char const* usage) {
  // Both count and type must fit: two strings, or a single number, get the usage text instead of
  // the notice.
  if (argc == 1 && IsString(args[0]))
    PhoneNotice();
  else
    dbg_csol->Output("%s", usage);
  // Set after either branch, so the answer is 0 whether or not the arguments fit.
  Result_SetReal(result, 0.0);
}
}  // namespace

MX_BUILTIN(F_Wexo_WinPhone_SetTile_Common_Title) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_title( title )\n");
}
// Prints the notice whatever the arguments and sets no result.
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Common_Count) { PhoneNotice(); }
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackTitle) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_back_title( title )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackContent) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_back_content( content )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackContentWide) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_back_content_wide( content )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_FrontImage) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_front_image( filename )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_FrontImageSmall) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_front_image_small( filename )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_FrontImageWide) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_front_image_wide( filename )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackImage) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_back_image( filename )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Flip_BackImageWide) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_back_image_wide( filename )\n");
}
// Like count: the notice for any arguments and no result.
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_BackgroundColour) { PhoneNotice(); }
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_IconImage) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_icon_image( filename )\n");
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_SmallIconImage) {
  SetTileText(result, argc, args, "incorrect arguments to winphone_tile_small_icon_image( filename )\n");
}
// Registered with two arguments but checks none, so it always prints the notice and answers 0.
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Iconic_WideContent) {
  PhoneNotice();
  Result_SetReal(result, 0.0);
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Cycle_CycleImages) {
  // Only the first argument's type is checked; ten file names, or none, fall to the error branch.
  if (argc >= 1 && argc <= kMaxCycleImages && IsString(args[0])) {
    PhoneNotice();
  } else {
    dbg_csol->Output(
        "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    // Unlike the single-text setters, a bad call here also raises the script error after the usage
    // text.
    Error_Show_Action("Illegal argument count", false);
  }
  // The result is 0 on both paths, including after the error.
  Result_SetReal(result, 0.0);
}
MX_BUILTIN(F_Wexo_WinPhone_SetTile_Cycle_SmallBackgroundImage) {
  SetTileText(result, argc, args,
              "incorrect arguments to winphone_tile_small_background_image( filename )\n");
}

namespace {
// Argument counts: 1 for the setters, 2 for wide content, and -1 for cycle images, whose count is
// checked in the built-in itself. Background colour is registered under both spellings.
BuiltinRegistration const kWinPhoneFunctions[] = {
    {"winphone_tile_title", F_Wexo_WinPhone_SetTile_Common_Title, 1, false},
    {"winphone_tile_count", F_Wexo_WinPhone_SetTile_Common_Count, 1, false},
    {"winphone_tile_back_title", F_Wexo_WinPhone_SetTile_Flip_BackTitle, 1, false},
    {"winphone_tile_back_content", F_Wexo_WinPhone_SetTile_Flip_BackContent, 1, false},
    {"winphone_tile_back_content_wide", F_Wexo_WinPhone_SetTile_Flip_BackContentWide, 1, false},
    {"winphone_tile_front_image", F_Wexo_WinPhone_SetTile_Flip_FrontImage, 1, false},
    {"winphone_tile_front_image_small", F_Wexo_WinPhone_SetTile_Flip_FrontImageSmall, 1, false},
    {"winphone_tile_front_image_wide", F_Wexo_WinPhone_SetTile_Flip_FrontImageWide, 1, false},
    {"winphone_tile_back_image", F_Wexo_WinPhone_SetTile_Flip_BackImage, 1, false},
    {"winphone_tile_back_image_wide", F_Wexo_WinPhone_SetTile_Flip_BackImageWide, 1, false},
    {"winphone_tile_background_color", F_Wexo_WinPhone_SetTile_Iconic_BackgroundColour, 1, false},
    {"winphone_tile_background_colour", F_Wexo_WinPhone_SetTile_Iconic_BackgroundColour, 1, false},
    {"winphone_tile_icon_image", F_Wexo_WinPhone_SetTile_Iconic_IconImage, 1, false},
    {"winphone_tile_small_icon_image", F_Wexo_WinPhone_SetTile_Iconic_SmallIconImage, 1, false},
    {"winphone_tile_wide_content", F_Wexo_WinPhone_SetTile_Iconic_WideContent, 2, false},
    {"winphone_tile_cycle_images", F_Wexo_WinPhone_SetTile_Cycle_CycleImages, -1, false},
    {"winphone_tile_small_background_image", F_Wexo_WinPhone_SetTile_Cycle_SmallBackgroundImage, 1, false},
};
}  // namespace

void Wexo_RegisterWinPhoneFunctions() { Wexo_AddRows(kWinPhoneFunctions); }
