/*
 * Script built-ins over the on-screen key table. Add fills a freshly allocated entry and answers
 * its index plus 1. Delete, show and hide map an id back to its entry through KeyOf, which reports
 * and rejects ids outside 1..g_NumSoftwareKeys. Each built-in is registered under two names with
 * the same argument count.
 */
#include "platform/virtual_key_functions.h"

#include "code/builtin_args.h"
#include "code/builtin_result.h"
#include "code/error.h"
#include "input/virtual_keys.h"
#include "platform/registration.h"

namespace {
// The entry of a key id, or null after reporting an id outside 1..g_NumSoftwareKeys.
SVirtualKeyDef* KeyOf(int argc, RValue* args) {
  int const id = ArgInt32(argc, args, 0);
  if (id < 1 || id > g_NumSoftwareKeys) {
    Error_Show_Action("Illegal virtual key handle", false);
    return nullptr;
  }
  // Ids start at 1, so id 3 is entry 2.
  return &g_pVirtualKeys[id - 1];
}
}  // namespace

MX_BUILTIN(F_IO_AddVirtualKey) {
  // Preset to -1 so that a full table, where AllocateVirtualKey gives null, answers -1.
  Result_SetReal(result, -1.0);
  SVirtualKeyDef* key = AllocateVirtualKey();
  if (key == nullptr) return;
  key->x = ArgInt32(argc, args, 0);
  key->y = ArgInt32(argc, args, 1);
  key->width = ArgInt32(argc, args, 2);
  key->height = ArgInt32(argc, args, 3);
  key->keycode = ArgInt32(argc, args, 4);
  // The far edges are stored as well as the size: x 10 with width 40 gives right 50.
  key->right = key->x + key->width;
  key->bottom = key->y + key->height;
  key->u = 0.0f;
  key->v = 0.0f;
  key->mouseButton = 0;
  // Plain assignment rather than |=, so a reused entry starts hidden with only the in-use flag
  // set.
  key->flags = VIRTUAL_KEY_IN_USE;
  Result_SetReal(result, key->index + 1);
}

MX_BUILTIN(F_IO_DeleteVirtualKey) {
  // The pointer difference turns the entry back into its index, which is the id minus 1.
  if (SVirtualKeyDef* key = KeyOf(argc, args)) FreeVirtualKey(static_cast<int>(key - g_pVirtualKeys));
}

MX_BUILTIN(F_IO_ShowVirtualKey) {
  if (SVirtualKeyDef* key = KeyOf(argc, args)) key->flags |= VIRTUAL_KEY_SHOWN;
}

MX_BUILTIN(F_IO_HideVirtualKey) {
  if (SVirtualKeyDef* key = KeyOf(argc, args)) key->flags &= ~VIRTUAL_KEY_SHOWN;
}

namespace {
BuiltinRegistration const kVirtualKeyFunctions[] = {
    {"Wexo_AddVirtualKey", F_IO_AddVirtualKey, 5, false},
    {"virtual_key_add", F_IO_AddVirtualKey, 5, false},
    {"Wexo_DeleteVirtualKey", F_IO_DeleteVirtualKey, 1, false},
    {"virtual_key_delete", F_IO_DeleteVirtualKey, 1, false},
    {"Wexo_ShowVirtualKey", F_IO_ShowVirtualKey, 1, false},
    {"virtual_key_show", F_IO_ShowVirtualKey, 1, false},
    {"Wexo_HideVirtualKey", F_IO_HideVirtualKey, 1, false},
    {"virtual_key_hide", F_IO_HideVirtualKey, 1, false},
};
}  // namespace

void Wexo_RegisterVirtualKeyFunctions() { Wexo_AddRows(kVirtualKeyFunctions); }
