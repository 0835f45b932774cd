// Registration of the file family and its shutdown.
#include "data/file_functions.h"
#include "data/json_script.h"

#include "code/builtin_result.h"
#include "core/memory_manager.h"
#include "data/file_slots.h"
#include "data/file_system_functions.h"
#include "data/ini_functions.h"
#include "data/json_decode.h"
#include "data/json_encode.h"
#include "data/load_save.h"
#include "data/zip_unzip.h"

namespace {

// The HTTP functions belong to the networking family, which puts its routines in place with Function_Replace;
// until then they give -1.
MX_BUILTIN(F_HttpPending) { Result_SetReal(result, -1); }

// Registration order fixes the built-ins' indices.
const BuiltinRegistration kFileFunctions[] = {
    {"file_bin_open", F_FileBinOpen, 2, false},
    {"file_bin_rewrite", F_FileBinRewrite, 1, false},
    {"file_bin_close", F_FileBinClose, 1, false},
    {"file_bin_position", F_FileBinPosition, 1, false},
    {"file_bin_size", F_FileBinSize, 1, false},
    {"file_bin_seek", F_FileBinSeek, 2, false},
    {"file_bin_read_byte", F_FileBinReadByte, 1, false},
    {"file_bin_write_byte", F_FileBinWriteByte, 2, false},

    {"file_text_open_from_string", F_FileTextSet, 1, false},
    {"file_text_open_read", F_FileTextOpenRead, 1, false},
    {"file_text_open_write", F_FileTextOpenWrite, 1, false},
    {"file_text_open_append", F_FileTextOpenAppend, 1, false},
    {"file_text_close", F_FileTextClose, 1, false},
    {"file_text_read_string", F_FileTextReadString, 1, false},
    {"file_text_read_real", F_FileTextReadReal, 1, false},
    {"file_text_readln", F_FileTextReadLn, 1, false},
    {"file_text_eof", F_FileTextEof, 1, false},
    {"file_text_eoln", F_FileTextEoln, 1, false},
    {"file_text_write_string", F_FileTextWriteString, 2, false},
    {"file_text_write_real", F_FileTextWriteReal, 2, false},
    {"file_text_writeln", F_FileTextWriteLn, 1, false},

    {"file_open_read", F_FileOpenRead, 1, false},
    {"file_open_write", F_FileOpenWrite, 1, false},
    {"file_open_append", F_FileOpenAppend, 1, false},
    {"file_close", F_FileClose, 0, false},
    {"file_read_string", F_FileReadString, 0, false},
    {"file_read_real", F_FileReadReal, 0, false},
    {"file_readln", F_FileReadLn, 0, false},
    {"file_eof", F_FileEof, 0, false},
    {"file_write_string", F_FileWriteString, 1, false},
    {"file_write_real", F_FileWriteReal, 1, false},
    {"file_writeln", F_FileWriteLn, 0, false},

    {"file_exists", F_FileExists, 1, false},
    {"file_delete", F_FileDelete, 1, false},
    {"file_rename", F_FileRename, 2, false},
    {"file_copy", F_FileCopy, 2, false},
    {"directory_exists", F_DirectoryExists, 1, false},
    {"directory_create", F_DirectoryCreate, 1, false},
    {"directory_destroy", F_DirectoryDelete, 1, false},
    {"file_find_first", F_FileFindFirst, 2, false},
    {"file_find_next", F_FileFindNext, 0, false},
    {"file_find_close", F_FileFindClose, 0, false},
    {"file_attributes", F_FileAttributes, 2, false},

    {"filename_name", F_FilenameName, 1, false},
    {"filename_path", F_FilenamePath, 1, false},
    {"filename_dir", F_FilenameDir, 1, false},
    {"filename_drive", F_FilenameDrive, 1, false},
    {"filename_ext", F_FilenameExt, 1, false},
    {"filename_change_ext", F_FilenameChangeExt, 2, false},
    {"execute_program", F_ExecuteProgram, 3, false},
    {"execute_shell", F_ExecuteShell, 2, false},
    {"parameter_count", F_ParameterCount, 0, false},
    {"parameter_string", F_ParameterString, 1, false},
    {"environment_get_variable", F_EnvironmentGetVariable, 1, false},

    {"ini_open_from_string", F_IniOpenFromString, 1, false},
    {"ini_open", F_IniOpen, 1, false},
    {"ini_close", F_IniClose, 0, false},
    {"ini_read_string", F_IniReadString, 3, false},
    {"ini_read_real", F_IniReadReal, 3, false},
    {"ini_write_string", F_IniWriteString, 3, false},
    {"ini_write_real", F_IniWriteReal, 3, false},
    {"ini_key_exists", F_IniKeyExists, 2, false},
    {"ini_section_exists", F_IniSectionExists, 1, false},
    {"ini_key_delete", F_IniKeyDelete, 2, false},
    {"ini_section_delete", F_IniSectionDelete, 1, false},

    {"http_post_string", F_HttpPending, 2, false},
    {"http_get", F_HttpPending, 1, false},
    {"http_get_file", F_HttpPending, 2, false},
    {"http_request", F_HttpPending, 4, false},
    {"http_get_request_crossorigin", F_HttpPending, 0, false},
    {"http_set_request_crossorigin", F_HttpPending, 1, false},

    {"json_encode", F_JsonEncode, 1, false},
    {"json_decode", F_JsonDecode, 1, false},

    {"zip_unzip", F_ZipUnzip, 2, false},
    {"load_csv", F_LoadCSV, 1, true},
};

}  // namespace

void InitFileFunctions() {
  InitBinFiles();
  InitTextFiles();
  for (const BuiltinRegistration& row : kFileFunctions)
    Function_Add(row.name, row.routine, row.argc, row.flag);
  InitScriptJSON();
}

// Teardown runs in a fixed order: binary slots, text slots 1 to 31, the slot-0 stream, a fresh
// text table, then the ini document and the search names.
void FINALIZE_Function_File() {
  // All 32 binary slots are visited, slot 0 included; FindFreeBinSlot never hands that slot out,
  // so it stays zeroed and both tests below skip it.
  for (BinFileSlot& slot : g_BinFiles) {
    if (slot.status == 1) LoadSave::fclose(slot.file);
    // The path is freed apart from the status test, so a slot that keeps a name without an open
    // file still gives its block back.
    if (slot.path != nullptr) MemoryManager::Free(slot.path);
    // Zeroing the slot leaves no stale path or file pointer, so a later InitFileFunctions or
    // another finalize finds it free and frees nothing twice.
    slot = BinFileSlot{};
  }
  // Text files reach disk only through file_text_close: one left open is released unwritten.
  for (int i = 1; i < FILE_SLOTS; ++i) {
    TextFileSlot& slot = g_TextFiles[i];
    if (slot.file != nullptr) {
      // Clearing write before LoadSave::fclose is the step that keeps the buffered text off disk.
      slot.file->write = false;
      LoadSave::fclose(slot.file);
    }
    if (slot.name != nullptr) MemoryManager::Free(slot.name);
    slot = TextFileSlot{};
  }
  // Slot 0 is a platform stream, not a QJFILE: CloseLegacyFile commits the safe writer when one is
  // active, so a legacy file open for writing is saved at shutdown, unlike the text slots.
  CloseLegacyFile();
  // This must follow CloseLegacyFile: it nulls g_LegacyFile without closing it, so a read stream
  // reached only through that pointer would stay open if the two were swapped.
  InitTextFiles();
  FINALIZE_IniFunctions();
  // Frees the search names and resets the search, so a file_find_next after shutdown returns an
  // empty string.
  FINALIZE_FileFind();
}
