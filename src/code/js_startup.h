#pragma once
// The object model's start-up pieces that read the code subsystem's tables: the order of INITIALIZE_JavaScript,
// the tw object (built-in functions, constants and global built-in variables as properties) and the
// intrinsics registered as built-in functions.

// Function, the global object, tw, Object, then the standard objects.
void INITIALIZE_JavaScript();
// Whether a built-in variable is one of the global ones exposed on the tw object.
bool isGlobalBuiltinVar(char const* name);
// Registers the 26 intrinsics ("$PRINT" ... "@@ForInIteratorDelete@@") with Function_Add.
void InitJavaScriptFunctions();

// One resource family for the resource object: its count and the name of an index (null: no resource there;
// with `exists`, an index it denies names nothing either).
struct JSResourceFamily {
  int (*count)() = nullptr;
  char const* (*name)(int index) = nullptr;
  bool (*exists)(int index) = nullptr;
};
// The families in the resource object's order: objects, sprites, sounds, audio assets, backgrounds, paths,
// fonts, timelines, scripts, rooms, shaders. Their folders fill the rows they own (scripts: the code
// subsystem; INITIALIZE_ResourceFamilies in the runner fills the others it can name).
enum JSResourceKind {
  eJSRes_Object,
  eJSRes_Sprite,
  eJSRes_Sound,
  eJSRes_Audio,
  eJSRes_Background,
  eJSRes_Path,
  eJSRes_Font,
  eJSRes_TimeLine,
  eJSRes_Script,
  eJSRes_Room,
  eJSRes_Shader,
  eJSRes_Count,
};
extern JSResourceFamily g_JSResourceFamilies[eJSRes_Count];
// Families of kinds beyond the fixed ones, after them in the resource object's order; the list is kept, not
// copied. An empty list (or null) clears it.
void SetAppendedResourceFamilies(JSResourceFamily const* families, int count);
// The resource object: every existing resource's name holds its index (flags 1), a later family winning a
// name; the global "resource" is this object.
void JS_ResourceSetup();
