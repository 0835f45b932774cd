// The file_bin_* built-ins: binary files held whole in memory (QJFILE) and written back when closed.
#include <string>

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "data/file_functions.h"
#include "data/file_open.h"
#include "data/file_slots.h"
#include "data/load_save.h"

namespace {

// The mode values of file_bin_open's second argument. They also index kModes.
constexpr int kModeRead = 0;
constexpr int kModeWrite = 1;
constexpr int kModeReadWrite = 2;

// The open slot named by argument i, or null after the action error `message`.
BinFileSlot* OpenSlot(RValue* args, int i, const char* message = "File is not opened.") {
  const int handle = QJGetInt32(args, i);
  // Handles below 1 or at FILE_SLOTS and above, and slots whose status is not 1, give the action
  // error and null.
  if (handle >= 1 && handle < FILE_SLOTS && g_BinFiles[handle].status == 1) return &g_BinFiles[handle];
  Error_Show_Action(message, false);
  return nullptr;
}

}  // namespace

MX_BUILTIN(F_FileBinOpen) {
  // The result is -1 until the file opens, so every early return reports failure as -1.
  Result_SetReal(result, -1);
  const int slot = FindFreeBinSlot();
  if (slot < 0) return;
  const char* name = QJGetString(args, 0);
  if (name == nullptr) name = "";
  const int requested = QJGetInt32(args, 1);
  // Any mode other than 0 or 1 is treated as read-write. For example, file_bin_open(name, 7) opens
  // with mode 2.
  const int mode = requested == kModeRead ? kModeRead : requested == kModeWrite ? kModeWrite : kModeReadWrite;
  const std::string path = MapExistingFile(name, true);
  // Only the writing modes create the directories of the path.
  if (mode != kModeRead) EnsureDirectoryIsCreated(path.c_str());
  static const char* const kModes[] = {"rb", "wb", "rw"};
  // An empty mapped path skips fopen and takes the error path, which prints the name as the script
  // passed it.
  QJFILE* file = path.empty() ? nullptr : LoadSave::fopen(path.c_str(), kModes[mode]);
  if (file == nullptr) {
    dbg_csol->Output("Error opening binary file %s\n", name);
    return;
  }
  BinFileSlot& s = g_BinFiles[slot];
  ReplaceName(s.path, path);
  s.mode = mode;
  s.file = file;
  s.status = 1;
  Result_SetReal(result, slot);
}

MX_BUILTIN(F_FileBinRewrite) {
  BinFileSlot* s = OpenSlot(args, 0, "Trying to rewrite unopened file.");
  if (s == nullptr) return;
  LoadSave::fclose(s->file);
  // The file is reopened on the slot's stored path with "wb+". The slot's mode becomes write, so
  // later byte reads are refused.
  s->file = LoadSave::fopen(s->path, "wb+");
  s->mode = kModeWrite;
}

MX_BUILTIN(F_FileBinClose) {
  BinFileSlot* s = OpenSlot(args, 0, "Trying to close unopened file.");
  if (s == nullptr) return;
  LoadSave::fclose(s->file);
  // The path block is freed, then the slot is value-initialized, clearing the file, path, mode and
  // status it held.
  MemoryManager::Free(s->path);
  *s = BinFileSlot{};
}

MX_BUILTIN(F_FileBinPosition) {
  if (BinFileSlot* s = OpenSlot(args, 0)) Result_SetReal(result, LoadSave::ftell(s->file));
}

MX_BUILTIN(F_FileBinSize) {
  BinFileSlot* s = OpenSlot(args, 0);
  if (s == nullptr) return;
  // The position is saved, the file is seeked to its end (origin 2), and the value fseek returns
  // becomes the result. The position is then restored with origin 0, so the call leaves the file
  // position where it was.
  const int position = LoadSave::ftell(s->file);
  Result_SetReal(result, LoadSave::fseek(s->file, 0, 2));
  LoadSave::fseek(s->file, position, 0);
}

MX_BUILTIN(F_FileBinSeek) {
  BinFileSlot* s = OpenSlot(args, 0);
  // Seeks from the start of the file (origin 0) to the offset in argument 1.
  if (s != nullptr) LoadSave::fseek(s->file, QJGetInt32(args, 1), 0);
}

MX_BUILTIN(F_FileBinReadByte) {
  BinFileSlot* s = OpenSlot(args, 0);
  if (s == nullptr) return;
  unsigned char byte = 0;
  // A write-only slot, or a fread that returns no byte, shows an action error and gives 0.
  const bool readable = s->mode == kModeRead || s->mode == kModeReadWrite;
  if (!readable || LoadSave::fread(&byte, 1, 1, s->file) != 1) {
    Error_Show_Action("Error reading byte.", false);
    Result_SetReal(result, 0);
    return;
  }
  Result_SetReal(result, byte);
}

MX_BUILTIN(F_FileBinWriteByte) {
  BinFileSlot* s = OpenSlot(args, 0);
  // Read-only slots are skipped silently, whereas reads from a write-only slot raise an error.
  if (s == nullptr || (s->mode != kModeWrite && s->mode != kModeReadWrite)) return;
  // Only the low byte is written. For example, 300 becomes 44 (300 & 0xFF).
  const unsigned char byte = static_cast<unsigned char>(QJGetInt64(args, 1) & 0xFF);
  LoadSave::fwrite(&byte, 1, 1, s->file);
}
