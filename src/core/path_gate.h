#pragma once
// The confinement of game file access. Names are mapped lexically into the bundle or save area (the file
// layer, data/load_save.h); this gate then looks at what a mapped path really reaches on disk, symbolic links
// followed, so that a link or a linked folder planted in an area cannot carry a read or a write out of it:
// - a write (or a removal, a folder made or destroyed) may reach only the save area or a path the save
//   whitelist holds;
// - a read may reach only the bundle area, the save area or a path either whitelist holds.
// Areas are resolved too and compared by whole path components; a whitelist entry is compared by the place it
// had when it was added (core/load_save_whitelist.h). Path text that is not well-formed UTF-8 is refused,
// except in the area roots (save area, game folder and bundle, temporary folder) and in the exact path of a
// file the player chose in a dialog (a file entry of either whitelist), which the system names.
#include <string>

// The path with every symbolic link of its existing part resolved: the longest existing leading part goes
// through realpath(3) and the rest, which does not exist yet, is appended unchanged. "" when the path is not
// absolute, when the part after the longest area root it lies under (all of it when none) is not well-formed
// UTF-8, when the missing rest holds a "." or ".." component or when a
// link on the way points nowhere (a dangling link would be created where it points by the first write).
// A path that is byte for byte a whitelisted file's text or place is resolved whatever its bytes.
std::string PathGate_Resolve(const std::string& path);
// The same for an absolute path the system gave (a file chosen in a dialog), without the look at its text.
std::string PathGate_ResolveNamed(const std::string& path);

// Whether `path` is `folder` or lies below it, by whole components ("/a/b" holds "/a/b/c", never "/a/bc").
bool PathGate_IsUnder(const std::string& path, const std::string& folder);

// Whether a path lies lexically in the save area or in a path the save whitelist holds (the writes the
// confinement is about; other paths are the runtime's own business).
bool PathGate_InSaveArea(const std::string& path);

// Whether the path, resolved, may be written (save area or save whitelist) or read (bundle, save area or
// either whitelist). False for "".
bool PathGate_MayWrite(const std::string& path);
bool PathGate_MayRead(const std::string& path);
// Whether a folder may be made at the path, resolved: in the save area or in a folder the save whitelist
// holds. A file the whitelist holds is no place for a folder, nor is the missing folder a chosen file was in.
bool PathGate_MayMakeFolder(const std::string& path);

// Whether a path resolves into the save area itself (whitelists not counted): what lies there may have been
// put there by anyone, so it is never loaded as code.
bool PathGate_InsideSaveArea(const std::string& path);
