#pragma once
// The runtime's one value type: a 16-byte tagged cell with shared (counted) strings and copy-on-write
// two-dimensional arrays. Release, copy, element access by combined index and the saved byte form.
#include <cstddef>
#include <cstdint>

class QJObjectBase;
class IBuffer;

// Kind numbers (the low 24 bits of the kind word; the high 8 bits are marks, not part of the kind).
enum RValueKind : uint32_t {
  VALUE_REAL = 0,
  VALUE_STRING = 1,
  VALUE_ARRAY = 2,
  VALUE_PTR = 3,
  VALUE_VEC3 = 4,
  VALUE_UNDEFINED = 5,
  VALUE_OBJECT = 6,
  VALUE_INT32 = 7,
  VALUE_VEC4 = 8,
  VALUE_VEC44 = 9,
  VALUE_INT64 = 10,
  VALUE_ACCESSOR = 11,
  VALUE_NULL = 12,
  VALUE_BOOL = 13,
  VALUE_ITERATOR = 14,
  VALUE_UNSET = 0x00FFFFFF,
};
constexpr uint32_t MASK_KIND_RVALUE = 0x00FFFFFF;

// Flags word: property attribute bits, and for a ptr value the "owns the pointed object" bit.
constexpr uint32_t RVALUE_FLAG_ENUMERABLE = 1;
constexpr uint32_t RVALUE_FLAG_CONFIGURABLE = 2;
constexpr uint32_t RVALUE_FLAG_WRITABLE = 4;
constexpr uint32_t RVALUE_FLAG_OWNS_PTR = 8;

// Combined element index: row * ARRAY_ROW_STRIDE + column; ARRAY_INDEX_NO_INDEX means the whole value.
constexpr int32_t ARRAY_ROW_STRIDE = 32000;
constexpr int32_t ARRAY_INDEX_NO_INDEX = INT32_MIN;  // 0x80000000

template <typename T>
struct _RefThing;

// The shared string holder: text (owned, may be null), reference count, byte length when made. The text is
// either a block of its own or kept just behind the holder in the holder's block (the top bit of m_size
// tells which), so that a holder made from a known length costs one allocation.
template <>
struct _RefThing<char const*> {
  char const* m_thing;
  int32_t m_refCount;
  int32_t m_size;

  // A new holder with count 1 and its own copy of text (null text gives null text, length 0).
  static _RefThing* Create(char const* text);
  // A new holder with count 1 and its own terminated copy of the `length` bytes at text, in one block with
  // the holder.
  static _RefThing* Create(char const* text, size_t length);
  // A new holder with count 1 that takes ownership of a memory-manager block (may be null).
  static _RefThing* Assign(char* ownedText);
  // As Assign, for a block whose text length is known (no terminator counted).
  static _RefThing* Assign(char* ownedText, size_t length);
  // Adds one reference (unlocked).
  void inc() { ++m_refCount; }
  // Drops one reference under the value mutex; at 0 frees the text and the holder.
  void dec();
  char const* get() const { return m_thing; }
  int size() const { return m_size & ~kTextInHolder; }

  // The bit of m_size that marks text kept in the holder's own block.
  static constexpr int32_t kTextInHolder = INT32_MIN;
};
using RefString = _RefThing<char const*>;

// Base of objects that a ptr value can own (flags bit RVALUE_FLAG_OWNS_PTR): releasing the value
// destroys the object through its virtual destructor.
class RValueOwnedObject {
 public:
  virtual ~RValueOwnedObject() = default;
};

struct RValue;

// One row of an array: length and a block of `length` cells (null when 0).
struct DynamicArrayOfRValue {
  int32_t length;
  RValue* arr;
};

// The shared array record.
struct RefDynamicArrayOfRValue {
  int32_t m_refCount;
  DynamicArrayOfRValue* m_Array;  // row block
  RValue* m_Owner;                // the cell that may write in place, or null
  uint32_t visited;               // visit mark of the text conversion
  int32_t length;                 // row count
};

struct RValue {
  union {
    double val;
    int32_t v32;
    int64_t v64;
    void* ptr;
    _RefThing<char const*>* pRefString;
    RefDynamicArrayOfRValue* pRefArray;
    QJObjectBase* pObj;
  };
  uint32_t flags;
  uint32_t kind;

  // Writes / reads the value's byte form through the buffer's typed access. The read is false when the
  // form was cut short or refused (the value then holds what could be read, or an empty array).
  void Serialise(IBuffer* buffer);
  bool DeSerialise(IBuffer* buffer);
};

static_assert(sizeof(RValue) == 16);
static_assert(offsetof(RValue, val) == 0 && offsetof(RValue, flags) == 8 && offsetof(RValue, kind) == 12);
static_assert(sizeof(_RefThing<char const*>) == 16);
static_assert(offsetof(RefString, m_thing) == 0 && offsetof(RefString, m_refCount) == 8 &&
              offsetof(RefString, m_size) == 12);
static_assert(sizeof(DynamicArrayOfRValue) == 16 && offsetof(DynamicArrayOfRValue, arr) == 8);
static_assert(offsetof(RefDynamicArrayOfRValue, m_refCount) == 0 &&
              offsetof(RefDynamicArrayOfRValue, m_Array) == 8 &&
              offsetof(RefDynamicArrayOfRValue, m_Owner) == 16 &&
              offsetof(RefDynamicArrayOfRValue, visited) == 24 &&
              offsetof(RefDynamicArrayOfRValue, length) == 28);
static_assert(VALUE_ITERATOR == 14 && VALUE_UNSET == 0xFFFFFF && ARRAY_ROW_STRIDE == 32000 &&
              static_cast<uint32_t>(ARRAY_INDEX_NO_INDEX) == 0x80000000u);

inline uint32_t KindOf(RValue const* v) { return v->kind & MASK_KIND_RVALUE; }
// Kinds 1..4: (kind word - 1) has bits 2..23 clear.
inline bool NeedsRelease(uint32_t kindWord) { return ((kindWord - 1) & (MASK_KIND_RVALUE & ~3u)) == 0; }

// "number", "string", ... ; "method" for a callable object; "unknown" above 14.
const char* KindName(RValue const* value);
inline const char* KindName(RValue const& value) { return KindName(&value); }

// The shared read-only undefined value.
extern const RValue g_undefined;

// Release and copy.
void FREE_RValue__Pre(RValue* value);
// Called with each array record just before it is freed (under the value mutex), when set: the debugger
// forgets the ids it handed out for it.
extern void (*g_pArrayFreedHook)(const RefDynamicArrayOfRValue* array);
void FREE_RValue(RValue* value);
void COPY_RValue(RValue* dest, RValue const* src);
void DEEP_COPY_RValue(RValue* dest, RValue const* src);

// Strings.
void QJCreateString(RValue* value, char const* text);
void QJSetString(RValue* value, char const* text);
void QJCreateString(RValue* value, _RefThing<char const*>* holder);
void QJSetString(RValue* value, _RefThing<char const*>* holder);
char* QJStrDup(char const* text);
void QJStrFree(char const* text);
size_t QJstrnlen(char const* text, size_t n);
char* QJZSL_AddString(char const* a, char const* b);

// Arrays.
RefDynamicArrayOfRValue* ARRAY_RefAlloc(RValue* owner);
RefDynamicArrayOfRValue* CopyRefArrayAndUnref(RefDynamicArrayOfRValue* array, RValue* owner);
bool GET_RValue(RValue* dest, RValue* src, int index);
void SET_RValue(RValue* dest, RValue* src, int index);
void SET_RValue_Array(RValue* dest, RValue* src, int index);
RValue* ARRAY_LVAL_RValue(RValue* value, int index);
RValue* ARRAY_RVAL_RValue(RValue* value, int index);
uint32_t HASH_RValue(RValue const* value);

// Out-of-range report of the last failed element access (main thread).
extern bool g_fIndexOutOfRange;
extern int g_nIndexOutOfRange1;  // row
extern int g_nIndexOutOfRange2;  // column
extern int g_nMaxIndexRange1;    // row count
extern int g_nMaxIndexRange2;    // addressed row's length, -1 without such a row
