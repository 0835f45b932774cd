#pragma once
// CStream: the runtime's growable in-memory byte stream.
//
// Wire format (little-endian): integers 4 bytes, 64-bit integers and reals 8 bytes, booleans 4 bytes (value in
// the first byte), strings and sub-streams a 32-bit length then the bytes (no terminator), compressed
// sub-streams a 32-bit length then a zlib stream zero padded to that length, hex text two uppercase digits a
// byte. The ds text form and the older resource readers depend on this format byte for byte.
//
// Reads never trust the data: a position outside 0..size reads as the end of the stream, a stored length is
// clipped to the bytes that remain, and a fixed-width read with fewer bytes left than its width returns 0
// without advancing.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class IBitmap;

class CStream {
 public:
  // The constructor, the destructor and the integer write are inline and never hand the stream's address to
  // another function, so that a stream that lives in one function can be kept in registers like a local
  // vector.
  explicit CStream(int size = 0) {
    if (size > 0) {
      m_pData = AllocBuffer(size);
      if (m_pData != nullptr) m_Size = size;
    }
  }
  ~CStream() { Clear(); }
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  // Streams are allocated through the memory manager.
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Unless the memory is borrowed: frees the buffer, data = null, size = 0.
  void Clear() {
    if (m_ReadOnly) return;
    if (m_pData != nullptr) FreeBuffer(m_pData);
    m_pData = nullptr;
    m_Size = 0;
  }
  // Clear, then delete the stream.
  void Free();

  void* GetMemory() const { return m_pData; }
  int GetSize() const { return static_cast<int>(m_Size); }
  long long GetPosition() const { return m_Position; }
  void SetPosition(int position) { m_Position = position; }
  // origin 0: from the start, 1: from the position, 2: from the size; other origins change nothing.
  long long Seek(int offset, short origin);

  // The stream's data becomes the block (no copy); the not-owned flag keeps its value.
  void LoadFromMemory(void* data, long long size);
  // Reads the file from the save area, else the bundle area, dropping the first `skip` bytes.
  void LoadFromFile(char const* name, int skip);
  // Writes the first `position` bytes to a new file at that path through the checked save writer: a save
  // that fails is reported and leaves any old file as it was. A stream without a buffer writes nothing.
  void SaveToFile(char const* path);

  int Read(void* dst, int n);
  int ReadBuffer(void* dst, int n) { return Read(dst, n); }
  int Write(const void* src, int n);
  int WriteBuffer(const void* src, int n) { return Write(src, n); }
  // Makes room for n more bytes at the position without writing; false when the room cannot be made.
  bool _AllocExtraSpace(int n);

  int ReadInteger();
  long long ReadInteger64();
  double ReadReal();
  bool ReadBoolean();
  // The usual case, room at a valid position, is written in place here; the rest takes the checked path.
  void WriteInteger(int value) {
    const int64_t position = m_Position;
    // A buffer of 4 bytes or more is never null (a stream without a buffer has size 0), so room at a valid
    // position also means a buffer.
    if (position < 0 || m_Size - position < 4) [[unlikely]] {
      // At a negative position nothing is written and nothing changes.
      if (position < 0) return;
      // The checked path works on a copy of the fields, so that the stream's address is not taken here.
      Fields fields{m_ReadOnly, m_Size, position, m_pData};
      WriteIntegerSlow(fields, value);
      if (!fields.readOnly) m_ReadOnly = false;  // the write may have taken the buffer over, never given it up
      m_Size = fields.size;
      m_pData = fields.data;
      // A write only ever moves the position forward, so it stays at 0 or above; said here, it lets the
      // compiler drop the sign test from a loop of writes once the position is known to be valid.
      if (fields.position < 0) __builtin_unreachable();
      m_Position = fields.position;
      return;
    }
    // One four-byte store of the little-endian form; the position is read once before it and written once
    // after (a store through a byte pointer may alias the members of a stream that is not kept in registers).
    uint32_t bits = static_cast<uint32_t>(value);
    if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
    std::memcpy(static_cast<uint8_t*>(m_pData) + position, &bits, 4);
    m_Position = position + 4;
  }
  void WriteInteger64(long long value);
  void WriteReal(double value);
  void WriteBoolean(bool value);

  // A new NUL-terminated block (freed by the caller), null for a stored length of 0 or below, an empty text at
  // the end of the stream.
  char* ReadString();
  void ReadString(char const*& out);
  void WriteString(char const* text);

  CStream* ReadStream();
  void WriteStream(CStream* stream);
  void WriteBitmap(IBitmap* bitmap);
  void Encrypt(int key, int start, int count);
  void Encrypt2(int key, int start, int count);
  int CheckSum();

  // A new stream (position 0) with the inflated bytes; null when inflation fails.
  CStream* ReadCompressedStream();
  long long SkipCompressedStream();
  void WriteCompressedStream(CStream* src);
  // A 32-bit flag (0: no bitmap, null), then a compressed sub-stream holding a BMP file, read by the
  // installed bitmap reader; null when the sub-stream cannot be inflated or no reader is installed.
  IBitmap* ReadBitmap();

  long long CopyFrom(CStream* src, long long n, bool borrow);
  long long CopyFrom(CStream* src, long long n) { return CopyFrom(src, n, false); }

  void ConvertToString(char const*& out);
  void ConvertFromString(char const* text);

  void Decrypt(int key, int start, int count);
  void Decrypt2(int key, int start, int count);
  CStream* ReadEncryptedStream();

  // Field order is part of the stream's contract (see the static_asserts below).
  bool m_ReadOnly = false;   // not-owned: the memory belongs to someone else
  int64_t m_Size = 0;        // buffer length in bytes
  int64_t m_Position = 0;    // read/write position
  void* m_pData = nullptr;   // the buffer, or null

 private:
  // Bytes readable at the position: 0 when the position lies outside 0..size.
  int64_t Remaining() const;
  // n bytes fit at the position without growing the buffer.
  bool HasRoom(int64_t n) const { return m_pData != nullptr && m_Position >= 0 && m_Size - m_Position >= n; }
  struct Fields {
    bool readOnly;
    int64_t size;
    int64_t position;
    void* data;
  };
  // Writes through the checked path of a stream holding `fields`, and leaves its fields there.
  static void WriteIntegerSlow(Fields& fields, int value);
  // A zeroed block of the memory manager, and its release.
  static void* AllocBuffer(int size);
  static void FreeBuffer(void* data);
  // Grows the buffer so that n bytes fit at the position; false when that is impossible.
  bool Reserve(int64_t n);
  // Makes a borrowed buffer the stream's own copy so it can grow and be freed.
  bool TakeOwnership();
  // Reads `width` bytes into dst when they all remain; else zero-fills dst and leaves the position.
  bool ReadFixed(void* dst, int width);
  // Applies a byte map (and, for the second form, the position offset) to bytes start..start+count-1.
  void ApplyDescramble(int key, int start, int count, bool positional);
};

static_assert(offsetof(CStream, m_ReadOnly) == 0, "CStream layout: not-owned flag first");
static_assert(offsetof(CStream, m_Size) == 8, "CStream layout: size second");
static_assert(offsetof(CStream, m_Position) == 16, "CStream layout: position third");
static_assert(offsetof(CStream, m_pData) == 24, "CStream layout: data last");
static_assert(sizeof(CStream) == 32, "CStream layout");

// Makes a bitmap object from a stream holding a BMP file. The bitmap module above this floor installs it
// (null uninstalls); the caller of CStream::ReadBitmap deletes the result.
using StreamBitmapReader = IBitmap* (*)(CStream* image);
void SetStreamBitmapReader(StreamBitmapReader reader);

// zlib over streams with the memory manager as allocator. Decompression reads from in's position and appends
// to out: 0 on success, -3 when the input ends early or asks for a dictionary, -1 when out cannot grow, else
// zlib's data or memory error. Compression reads from in's position to its size and appends to out.
int ZDecompressStream(CStream* in, CStream* out);
int ZCompressStream(CStream* in, CStream* out, int level);

// Hex helpers of the hex text form.
char IntToHex(int value);    // the uppercase digit of the low 4 bits
int Hex2Int(char c);         // the value of a hex digit
bool isHexdigit(char c);     // 0-9, A-F, a-f

// The byte maps of the legacy descrambling, rebuilt from the key on every call.
namespace Support_Stream {
extern uint8_t map1[256];
extern uint8_t map2[256];
void BuildMaps(int key);
}  // namespace Support_Stream
