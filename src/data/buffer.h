#pragma once
// Binary buffer: a block of bytes with a read/write position, an alignment (a power of two, 1 to 512) and a
// kind that decides what happens at the end (fixed, grow, wrap, fast, vertex). Typed little-endian element
// access, raw byte access, peek/poke at absolute offsets, seeking and resizing (buffer.cpp,
// buffer_typed.cpp, buffer_raw.cpp, buffer_fast.cpp), and the whole-range operations: copy, fill, files,
// zlib, Base64, digests and surfaces (buffer_copy.cpp, buffer_fill.cpp, buffer_file.cpp, buffer_zlib.cpp,
// buffer_base64.cpp, buffer_digest.cpp, buffer_surface.cpp).
#include <cstddef>
#include <cstdint>

#include "core/rvalue.h"

enum eBuffer_Format : int32_t {
  eBuffer_Fixed = 0,
  eBuffer_Grow = 1,
  eBuffer_Wrap = 2,
  eBuffer_Fast = 3,
  eBuffer_VBuffer = 4,
};

enum eBuffer_Type : int32_t {
  eBuffer_U8 = 1,
  eBuffer_S8 = 2,
  eBuffer_U16 = 3,
  eBuffer_S16 = 4,
  eBuffer_U32 = 5,
  eBuffer_S32 = 6,
  eBuffer_F16 = 7,
  eBuffer_F32 = 8,
  eBuffer_F64 = 9,
  eBuffer_Bool = 10,
  eBuffer_String = 11,
  eBuffer_U64 = 12,
  eBuffer_Text = 13,
};
static_assert(eBuffer_S32 == 6 && eBuffer_F64 == 9 && eBuffer_String == 11 && eBuffer_U64 == 12);

enum eBuffer_Seek : int32_t {
  eBuffer_Start = 0,
  eBuffer_Relative = 1,
  eBuffer_End = 2,
};

class IBuffer {
 public:
  // An empty grow buffer (size 0, alignment 1, nothing used); it owns the memory it gets later.
  IBuffer();
  // Owns a zeroed block of size + alignment bytes (the sum taken in 64 bits). When the memory manager cannot
  // give the block (its failure report has run) the buffer has no data and size 0: see HasFailed.
  IBuffer(int size, eBuffer_Format format, int alignment);
  // Wraps memory the caller made; `owns` makes the destructor free it.
  IBuffer(void* data, int size, eBuffer_Format format, int alignment, bool owns);
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;
  // Buffer objects live in memory-manager blocks.
  static void* operator new(size_t size);
  static void operator delete(void* p);

  // Aligns, then writes `value` as the element type and advances: 0, -1 unsupported type / no text,
  // -2 does not fit.
  virtual int Write(eBuffer_Type type, RValue* value);
  // Writes `count` bytes (type u8 only, else -4) at the position without alignment: 0, or -2 when they do
  // not fit (a grow buffer grows instead).
  virtual int WriteArray(eBuffer_Type type, const unsigned char* bytes, int count);
  // Aligns, reads one element into `value` and advances: 0, or -1 (value real -3 past the end).
  virtual int Read(eBuffer_Type type, RValue* value);
  // Moves the position; returns the new position.
  virtual int Seek(eBuffer_Seek base, int offset);
  // Reads an element at an absolute offset without moving the position or aligning.
  virtual void Peek(int offset, eBuffer_Type type, RValue* result);
  // Writes an element at an absolute offset without moving the position, aligning or growing.
  virtual void Poke(int offset, eBuffer_Type type, RValue* value);
  // Writes the used range as the file `name`: whether the file was written.
  virtual bool Save(const char* name, int offset, int size);
  // Copies (part of) the file `name` into the buffer at `destOffset`: 1, or 0 when it cannot be read.
  virtual int Load(const char* name, int srcOffset, int srcSize, int destOffset);
  // The Base64 text of the used range, as a string value.
  virtual void Base64encode(RValue* result, int offset, int size);
  // Decodes `text` into the buffer at `destOffset` (a negative size: all of it): 1, or 0 without text.
  virtual int Base64decode(const char* text, int destOffset, int size);
  // Lowercase hexadecimal digests of a range (circular for wrap buffers).
  virtual void MD5(RValue* result, int offset, int size);
  virtual void SHA1(RValue* result, int offset, int size);
  // Reallocates to `size` usable bytes, keeping what fits: the new size. A negative size or a failed
  // allocation (the memory manager reports it) changes nothing. A buffer in use (m_InUseCount above 0: a
  // sound plays from its memory) is refused with the fatal "Cannot resize buffer, it's in use by %d others".
  virtual int Resize(int size);
  // Copies a range of this buffer into `dest` by the copy rule.
  virtual void Copy(int srcOffset, int size, IBuffer* dest, int destOffset);
  // Fills a range with repeated elements; stride <= 0 means "aligned elements".
  virtual void Fill(int offset, int size, eBuffer_Type type, RValue* value, int stride, bool zeroGaps);
  // Exchanges RGBA pixels with a surface.
  virtual void GetSurface(int surface, int mode, int offset, int modulo);
  virtual void SetSurface(int surface, int offset, int modulo);
  // zlib compression of the used range: a new memory-manager block and its length, or null.
  virtual unsigned char* Compress(int offset, int size, int* outLength);
  // Inflates the used part: a new memory-manager block and its length, or null.
  virtual unsigned char* Decompress(int* outLength);

  // Raw access: moves elementSize * count bytes at the position; returns the bytes moved.
  int Write(const void* bytes, int elementSize, int count);
  int Read(void* destination, int elementSize, int count);
  // Writes text and terminator as a string element through the scratch value; null text is "\x04".
  int Write(char const* text);
  // Reads a string element; a new memory-manager copy of its text (caller frees), or null.
  char* ReadString();

  // Rounds an alignment to a power of two (below 2 gives 1; 257-512 give 512; above gives 1024).
  static int GetPOW2Alignment(int alignment);
  // `value` brought into 0..size-1 (size above 0), computed in 64 bits so that sizes near the largest
  // 32-bit value cannot overflow.
  static int Wrapped(int64_t value, int size) {
    const int64_t rest = value % size;
    return static_cast<int>(rest < 0 ? rest + size : rest);
  }
  // Bytes of one element: 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8 for types 1 to 12, 0 otherwise.
  static int SizeOf(eBuffer_Type type);

  // Copies `count` bytes (negative: all) of `src` from `srcOffset` into `dest` at `destOffset`, growing a
  // grow destination and wrapping as asked: the destination offset after the last byte, or -1.
  static int CopyMemoryToBuffer(IBuffer* dest, const unsigned char* src, int srcLength, int srcOffset,
                                int count, int destOffset, bool grow, bool wrapDest, bool wrapSrc);
  // The same between two plain blocks (no growth, no used size).
  static int CopyMemoryToMemory(unsigned char* dest, int destLength, const unsigned char* src, int srcLength,
                                int srcOffset, int count, int destOffset, bool wrapDest, bool wrapSrc);

  // True when the constructor was asked for bytes the memory manager could not give.
  bool HasFailed() const { return m_AllocFailed; }

  void* m_pMemory;
  bool m_bOwnsMemory;
  int64_t m_AllocSize;  // size + alignment: beyond 32 bits for the largest sizes
  uint8_t* m_pData;
  int32_t m_Size;
  int32_t m_Alignment;
  eBuffer_Format m_Type;
  int32_t m_Position;
  int32_t m_UsedSize;
  int32_t m_AlignmentOffset;
  int32_t m_InUseCount;
  RValue m_Value;  // scratch value of the text operations

 protected:
  // Moves the position to the next aligned stream position; wrap buffers then bring it back inside.
  void Align();
  // Brings a wrap buffer's position inside 0..size-1, moving the alignment grid by each size passed.
  void WrapPosition();
  // Sets the position to `p`: wrap buffers bring it inside 0..size-1 (moving the alignment grid by each
  // size passed); the other kinds stop at 0 and at the largest position.
  void WrapPositionFrom(int64_t p);
  // The used size grows to cover `end` (capped at the size).
  void MarkUsed(int64_t end);
  // Clamped ranges over the used size and over the size: start and length (0 when empty).
  void UsedRange(int offset, int size, int* start, int* length) const;
  void SizedRange(int offset, int size, int* start, int* length) const;
  // The digested range: circular for a wrap buffer (start brought into it, a negative size meaning the
  // size; the range may run round it), the sized range otherwise.
  void DigestRange(int offset, int size, int* start, int* length) const;
  // A wrap buffer with no bytes has no room for anything.
  bool IsEmptyWrap() const { return m_Type == eBuffer_Wrap && m_Size <= 0; }

 private:
  bool m_AllocFailed = false;
};

// The class of fixed, grow, wrap and vertex buffers.
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Standard() override;
};

// The fast kind: bytes only, no alignment, no wrapping, no used-size bookkeeping.
class Buffer_Fast : public IBuffer {
 public:
  using IBuffer::IBuffer;
  using IBuffer::Read;
  using IBuffer::Write;
  ~Buffer_Fast() override;
  int Write(eBuffer_Type type, RValue* value) override;
  int Read(eBuffer_Type type, RValue* value) override;
  void Peek(int offset, eBuffer_Type type, RValue* result) override;
  void Poke(int offset, eBuffer_Type type, RValue* value) override;
};
