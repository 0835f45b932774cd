#pragma once
// The file-access layer: the runtime's one gate to the file system. Names are mapped into one of two areas
// and whole files are read or written there:
// - the bundle area below the file root (the game's own files; read-only in practice), whose file names are
//   lower-case with blanks turned into "_" below the root;
// - the save area below the save root (everything the game writes), whose names keep their case.
// A name that maps into neither area is refused (it maps to "") unless the load whitelist (reading) or the
// save whitelist (writing) holds it. Full paths longer than MAX_FULL_PATH bytes are refused, never cut.
//
// QJFILE is the buffered file of the text and binary file functions: the whole file sits in a grow buffer,
// is read and written in memory, and reaches disk (the save area) only when it is closed.
#include <cstddef>
#include <string>

class IBuffer;
class IniFile;
struct ASYNC_SAVE_LOAD_REQ_CONTEXT;
struct HTTP_REQ_CONTEXT;
// The callbacks of an asynchronous request record (runner/async/async_request.h).
using PFN_HTTP_PROCESS = int (*)(HTTP_REQ_CONTEXT* record, void* data, int* mapIndex);
using PFN_HTTP_CLEANUP = void (*)(HTTP_REQ_CONTEXT* record);

struct QJFILE {
  IBuffer* buffer;  // the whole file: its position is the file position; the used size is the end of the data
  bool text;        // opened with "t"
  char* path;       // the name written back to (write, append and update modes), or null
  bool write;       // written back on close

  static void* operator new(size_t size);
  static void operator delete(void* p);
};

// Creates the folders of a file path: the path is cut at its last "\", else its last "/" (no separator:
// nothing to create) and that folder and all missing parents are created. For a file named in the save area
// or on the save whitelist, folders are made only where the gate allows a write (core/path_gate.h): never
// through a linked folder leading out of the area, never beside a whitelisted file.
void EnsureDirectoryIsCreated(const char* path);

// The most a game package may expand to (LoadSave::_ExpandCompressedFile).
constexpr unsigned long long kMaxExpandedPackageBytes = 2ULL << 30;

class LoadSave {
 public:
  // The roots of the two areas (the host's file and save roots), each ending in "/".
  static const char* GetFilePrePend();
  static const char* GetSavePrePend();

  // The full path of a name in the save or bundle area, or "" when the name is refused.
  static std::string _GetSaveFileName(const char* name);
  static std::string _GetBundleFileName(const char* name);
  // The same into a caller's buffer of `size` bytes; a mapped path that does not fit is refused (""), never
  // cut. False when the result is "".
  static bool _GetSaveFileName(char* out, int size, const char* name);
  static bool _GetBundleFileName(char* out, int size, const char* name);

  // A new memory-manager block holding the whole file and one extra 0 byte (freed by the caller), its length
  // through `length`; null when the file cannot be read. ReadBundleFile reads a file existing at the name
  // taken literally before it maps the name into the bundle area.
  static char* ReadSaveFile(const char* name, int* length);
  static char* ReadBundleFile(const char* name, int* length);
  // The same for a path already mapped; a failure is reported on standard error and the debug console.
  static char* _ReadFile(const char* path, int* length);

  // Writes the block as the mapped file in the save area, creating its folders, through SafeFileWriter: the
  // old file is replaced only by a completely written new one. False when the file could not be written
  // (reported on the debug console; the old file is untouched). The context is not used.
  static bool WriteFile(const char* name, const void* data, int length, ASYNC_SAVE_LOAD_REQ_CONTEXT* context);
  // The same for a path already mapped (no folders are created).
  static bool _WriteFile(const char* path, const void* data, int length);

  // Whether a file (not a folder) exists at the mapped name, or at the path unchanged.
  static bool SaveFileExists(const char* name);
  static bool BundleFileExists(const char* name);
  static bool _FileExists(const char* path);
  // The byte size of a file at a real path; -1 when there is none.
  static long long _GetSize(const char* path);
  // Removes the mapped file from the save area: true when it was removed.
  static bool RemoveSaveFile(const char* name);

  // Extracts a zip archive below the destination folder (zip_unzip's extraction, data/zip_unzip.h): the number
  // of entries, 0 when the archive cannot be opened or its entries declare more than
  // kMaxExpandedPackageBytes together (a game package from outside must not fill the disk). The first
  // nameCount entries' paths go into names.
  static int _ExpandCompressedFile(const char* destination, const char* archive, char* names, int nameSize,
                                   int nameCount);

  // HTTP requests (defined with the networking layer, net/http_request.cpp): each makes a request record with
  // a 131072-byte buffer and the next id at the head of the asynchronous request list and asks the host's HTTP
  // client to start it (queued, never sent, while no client is registered). The numbers `kind` and `unused`
  // are not used. Bodies are given with their length. Answer the request id.
  static int HTTP_Get(const char* url, int kind, PFN_HTTP_PROCESS process, PFN_HTTP_CLEANUP cleanup, void* data);
  static int HTTP_Post(const char* url, const char* body, int length, PFN_HTTP_PROCESS process,
                       PFN_HTTP_CLEANUP cleanup, void* data);
  static int HTTP_Request(const char* url, const char* method, const char* headers, const char* body, int length,
                          PFN_HTTP_PROCESS process, PFN_HTTP_CLEANUP cleanup, void* data, int unused);

  // Hooks that do nothing on this platform (LoadData gives null).
  static void SetUp(IniFile* ini);
  static void SaveData(const char* name, int length);
  static char* LoadData(int* length);

  // Buffered files. The mode is read for its letters "t", "r", "w", "a" and "+": "r" and "a" read the file
  // (bundle area first, then save area); "a", "w" and "+" make it writable (a new empty file when nothing
  // was read; "a" then positions at the end). Null when nothing was read and the mode cannot write.
  static QJFILE* fopen(const char* name, const char* mode);
  // Writes a writable file back (through the buffer save into the save area), then releases it. False when
  // the write-back failed (the old file is untouched).
  static bool fclose(QJFILE* file);
  static int ftell(QJFILE* file);
  // whence 0 from the start, 1 from the position, 2 back from the end; other values leave the position.
  static int fseek(QJFILE* file, int offset, int whence);
  static bool qjfeof(QJFILE* file);
  // True at the end, or when the byte at the position is CR or LF (the position does not move).
  static bool qjfeoln(QJFILE* file);
  // The byte at the position as a signed 8-bit value (0xFF reads as -1); -1 at the end. Advances by one.
  static int fgetc(QJFILE* file);
  // Skips spaces, then reads a number as strtod does without looking past the data: the characters used
  // (0 when there is no number), the value through `value`.
  static int freadreal(QJFILE* file, double* value);
  // Raw reads and writes of size * count bytes at the position: the bytes moved.
  static int fread(void* dst, int size, int count, QJFILE* file);
  static int fwrite(const void* src, int size, int count, QJFILE* file);
  // Writes the text with every LF not preceded by CR written as CR LF: the bytes written.
  static int fputs(QJFILE* file, const char* text);
};

// True for an address that starts with "http://" or "https://" exactly (case included): the resources an
// address names are downloaded through `LoadSave::HTTP_Get` (defined with the networking layer).
bool HTTP_IsAddress(const char* url);
