/*
 * Ties the resource subsystem into one module record. Start-up hands over the extension calls and
 * the skeleton page textures. Reset drops the extension packages and empties the native function
 * table. Shut-down runs the sprite, background and font tear-downs. The record also carries the
 * built-in family, the chunk readers and the per-kind lookup rows.
 */
#include "resource/resource_module.h"

#include "code/js_startup.h"
#include "resource/background.h"
#include "resource/extension.h"
#include "resource/font.h"
#include "resource/language.h"
#include "resource/native_library.h"
#include "resource/option_load.h"
#include "resource/resource_functions.h"
#include "resource/resource_lifecycle.h"
#include "resource/resource_load.h"
#include "resource/sprite.h"
#include "resource/sprite_skeleton_textures.h"

namespace {

// The calls into extensions and the skeleton runtime's page textures, handed to the floors that use them.
void Init() {
  INITIALIZE_Extension_Calls();
  INITIALIZE_Skeleton_Textures();
}

void Quit() {
  // The tear-downs run in this order: sprite class, sprite main, backgrounds, then fonts.
  FINALIZE_Sprite_Class();
  FINALIZE_Sprite_Main();
  FINALIZE_Background();
  FINALIZE_Font_Main();
}

// The extension packages with the native function table.
void Reset() {
  // The extension packages are finalised before the native function table is emptied.
  FINALIZE_Extensions();
  FINALIZE_DLL_Functions();
}

// The single family row names InitResourceFunctions as the routine that registers this family's
// built-ins.
constexpr BuiltinFamily kFamilies[] = {{"Resource..", InitResourceFunctions}};
// Each row ties a four-letter chunk tag to its reader, wrapped by ReadChunk; OPTN is listed first.
constexpr ChunkReaderRow kReaders[] = {
    {"OPTN", ReadChunk<Option_Load>},     {"LANG", ReadChunk<CLangMan::Language_Load>},
    {"EXTN", ReadChunk<Extension_Load>},  {"SPRT", ReadChunk<Sprite_Load>},
    {"BGND", ReadChunk<Background_Load>}, {"FONT", ReadChunk<Font_Load>},
};
// Sprites fill every field; backgrounds give only Background_Find and -1; fonts give Font_Find,
// the "Fonts" label with CountFonts, and -1.
constexpr ResourceKind kKinds[] = {
    {"sprite", Sprite_Number, Sprite_Find, Sprite_Name, Sprite_Exists, "Sprites", CountSprites, eJSRes_Sprite},
    {"background", nullptr, Background_Find, nullptr, nullptr, nullptr, nullptr, -1},
    {"font", nullptr, Font_Find, nullptr, nullptr, "Fonts", CountFonts, -1},
};

}  // namespace

// The record combines the module name, the three routines and the three tables above.
ModuleRecord const g_ResourceModule = {"resource", Init, Reset, Quit, kFamilies, kReaders, kKinds};
