#pragma once
// Binary buffer with a position, an alignment (a power of two, 1 to 512) and a kind; typed little-endian
// element access. This holds the element types the value code uses (s32, f64, string, u64).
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

class IBuffer {
 public:
  // An empty grow buffer.
  IBuffer();
  // Owns a zeroed block of size + alignment bytes.
  IBuffer(int size, eBuffer_Format format, int alignment);
  // Wraps memory the caller made; `owns` makes the destructor free it.
  IBuffer(void* data, int size, eBuffer_Format format, int alignment, bool owns);
  virtual ~IBuffer();
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // Aligns, then writes `value` as the element type and advances: 0, -1 unsupported type / no text,
  // -2 does not fit.
  virtual int Write(eBuffer_Type type, RValue* value);
  // Aligns, reads one element into `value` and advances: 0, or -1 (value real -3 past the end).
  virtual int Read(eBuffer_Type type, RValue* value);
  // Writes text and terminator as a string element through the scratch value; null text is "\x04".
  int Write(char const* text);
  // Reads a string element; a new memory-manager copy of its text (caller frees), or null.
  char* ReadString();

  // Rounds an alignment to a power of two (below 2 gives 1; 257-512 give 512; above gives 1024).
  static int GetPOW2Alignment(int alignment);

  void* m_pMemory;
  bool m_bOwnsMemory;
  int32_t m_AllocSize;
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
  void Align();
  void Resize(int size);
};

// The class of fixed, grow, wrap and vertex buffers.
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Standard() override;
};
