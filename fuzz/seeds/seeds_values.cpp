// Seeds of the value, container and text readers, made with the writers that produce those forms: CStream
// writes, RValue::Serialise, ds_*_write, json_encode, the ini writer, base64_encode and buffer_compress.
#include <cstring>

#include "core/memory_manager.h"
#include "core/rvalue.h"
#include "core/stream.h"
#include "data/base64.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/ds_handles.h"
#include "data/ds_text.h"
#include "fuzz_builtins.h"
#include "gfx/image_bmp_file.h"
#include "seeds.h"

namespace {

// GetPosition is used as the length, so only the bytes written so far are copied, and the stream
// must not have been rewound. A null memory block gives an empty vector.
std::vector<uint8_t> StreamBytes(CStream& stream) {
  const auto* at = static_cast<const uint8_t*>(stream.GetMemory());
  return at != nullptr ? std::vector<uint8_t>(at, at + stream.GetPosition()) : std::vector<uint8_t>();
}

// The result is taken by value and freed here, so callers pass a fresh call result. Anything other
// than a string with a non-null text yields "".
std::string TextResult(RValue result) {
  std::string text = KindOf(&result) == VALUE_STRING && result.pRefString != nullptr && result.pRefString->m_thing
                         ? result.pRefString->m_thing
                         : "";
  // The text was already copied into the std::string, so freeing the value does not leave the
  // returned text dangling.
  FREE_RValue(&result);
  return text;
}

// A 2 x 2 picture's BMP file.
std::vector<uint8_t> SmallBmp() {
  const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
  int length = 0;
  // The image comes back from the memory manager, so its bytes are copied into the vector before
  // MemoryManager::Free releases it.
  unsigned char* bmp = CreateBMP(pixels, 2, 2, &length, 4);
  std::vector<uint8_t> bytes(bmp, bmp + length);
  MemoryManager::Free(bmp);
  return bytes;
}

}  // namespace

void StreamSeeds(SeedSink& out) {
  // The program reads, in order: integers, real and boolean, a string, a raw block, a sub-stream, a
  // compressed sub-stream, a skipped compressed sub-stream, a bitmap; the stream holds exactly those.
  CStream sub(0);
  // The sub-stream holds an integer and then a string, and it is embedded three times below.
  sub.WriteInteger(42);
  sub.WriteString("inner text");
  CStream stream(0);
  stream.WriteInteger(7);
  stream.WriteInteger64(-9000000000LL);
  stream.WriteReal(2.5);
  stream.WriteBoolean(true);
  stream.WriteString("hello");
  // A length of 4 followed by one 4-byte integer makes up the raw block.
  stream.WriteInteger(4);
  stream.WriteInteger(0x01020304);
  stream.WriteStream(&sub);
  // The same sub-stream is written compressed twice: the program reads the first and skips the
  // second.
  stream.WriteCompressedStream(&sub);
  stream.WriteCompressedStream(&sub);
  stream.WriteInteger(1);
  CStream bmp(0);
  const std::vector<uint8_t> bmpBytes = SmallBmp();
  bmp.Write(bmpBytes.data(), static_cast<int>(bmpBytes.size()));
  stream.WriteCompressedStream(&bmp);
  // The program bytes are placed in front of the stream body. Mode 0 carries the body as raw
  // bytes, and mode 1 carries it as hex text.
  const std::vector<uint8_t> program = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 8};
  std::vector<uint8_t> raw = program;
  const std::vector<uint8_t> body = StreamBytes(stream);
  raw.insert(raw.end(), body.begin(), body.end());
  out.Add(0, raw);
  // The same as hex text.
  const char* hex = nullptr;
  // ConvertToString allocates the terminated hex text that strlen measures; it is released through
  // MemoryManager at the end.
  stream.ConvertToString(hex);
  std::vector<uint8_t> text = program;
  text.insert(text.end(), hex, hex + std::strlen(hex));
  MemoryManager::Free(const_cast<char*>(hex));
  out.Add(1, text);
}

void RValueSeeds(SeedSink& out) {
  // All seven scalars and the nested array serialise one after another into one growing buffer.
  // The seed is the bytes up to m_Position.
  IBuffer values(0, eBuffer_Grow, 1);
  RValue scalars[] = {Real(1.5), Int32(-7), Int64(1LL << 40), Bool(true), Undefined(), MakeValue(VALUE_PTR, 0x1234),
                      Str("text")};
  // The scalars cover real, 32- and 64-bit integers, boolean, undefined, a pointer and a string.
  for (RValue& v : scalars) v.Serialise(&values);
  // A two-row array holding a nested array.
  Cell array, inner;
  RValue one = Real(1), s = Str("a");
  // The inner value gets 1 at index 0 and "a" at index 1. The outer value gets the inner one at
  // index 0 and "a" at index 3.
  SET_RValue(&inner.v, &one, 0);
  SET_RValue(&inner.v, &s, 1);
  SET_RValue(&array.v, &inner.v, 0);
  SET_RValue(&array.v, &s, 3);
  FREE_RValue(&s);
  array.v.Serialise(&values);
  // The scalars are freed only after all of them and the array have been serialised.
  for (RValue& v : scalars) FREE_RValue(&v);
  out.Add(0, std::vector<uint8_t>(values.m_pData, values.m_pData + values.m_Position));

  // A globals block of three globals: the count, the values, then the declared flags.
  IBuffer globals(0, eBuffer_Grow, 1);
  RValue count = Real(3);
  // The count of 3 is written as a 32-bit integer through an RValue, and it matches the three
  // cells serialised after it.
  globals.Write(eBuffer_S32, &count);
  RValue cells[] = {Real(4), Str("name"), Unset()};
  for (RValue& v : cells) v.Serialise(&globals);
  for (RValue& v : cells) FREE_RValue(&v);
  // A second count of 3 precedes the three flags 1, 0 and 1, which are also written as 32-bit
  // integers.
  RValue flags = Real(3);
  globals.Write(eBuffer_S32, &flags);
  for (double f : {1.0, 0.0, 1.0}) {
    RValue flag = Real(f);
    globals.Write(eBuffer_S32, &flag);
  }
  out.Add(1, std::vector<uint8_t>(globals.m_pData, globals.m_pData + globals.m_Position));
}

void DsTextSeeds(SeedSink& out) {
  struct Kind {
    const char* create;
    const char* fill;
    const char* write;
    int version, oldVersion;
  };
  const Kind kinds[] = {
      {"ds_stack_create", "ds_stack_push", "ds_stack_write", DS_TEXT_STACK, DS_TEXT_STACK_OLD},
      {"ds_queue_create", "ds_queue_enqueue", "ds_queue_write", DS_TEXT_QUEUE, DS_TEXT_QUEUE_OLD},
      {"ds_list_create", "ds_list_add", "ds_list_write", DS_TEXT_LIST, DS_TEXT_LIST_OLD},
      {"ds_map_create", "ds_map_add", "ds_map_write", DS_TEXT_MAP, DS_TEXT_MAP_OLD},
      {"ds_priority_create", "ds_priority_add", "ds_priority_write", DS_TEXT_PRIORITY, DS_TEXT_PRIORITY_OLD},
      {"ds_grid_create", "ds_grid_set", "ds_grid_write", DS_TEXT_GRID, DS_TEXT_GRID_OLD},
  };
  for (int k = 0; k < 6; ++k) {
    const Kind& kind = kinds[k];
    const bool grid = k == 5;
    // Only the grid takes a size at creation (2 by 2); the other kinds are created without
    // arguments.
    const double handle = grid ? FuzzCallNumber(kind.create, {MakeReal(2), MakeReal(2)}) : FuzzCallNumber(kind.create, {});
    if (grid) {
      // Both cells, (0,0) holding 1.5 and (1,1) holding "cell", lie inside the 2 by 2 grid.
      FuzzCallNumber(kind.fill, {MakeReal(handle), MakeReal(0), MakeReal(0), MakeReal(1.5)});
      FuzzCallNumber(kind.fill, {MakeReal(handle), MakeReal(1), MakeReal(1), MakeString("cell")});
    } else if (k == 3 || k == 4) {
      // Map and priority kinds take two values after the handle, so each gets two calls pairing a
      // string with a number in both orders.
      FuzzCallNumber(kind.fill, {MakeReal(handle), MakeString("key"), MakeReal(3)});
      FuzzCallNumber(kind.fill, {MakeReal(handle), MakeReal(2), MakeString("value")});
    } else {
      // Stack, queue and list get one call adding three values of different kinds: a real, a
      // string and a 64-bit integer.
      FuzzCallNumber(kind.fill, {MakeReal(handle), MakeReal(3), MakeString("value"), MakeInt64(1LL << 40)});
    }
    std::string text = TextResult(FuzzCall(kind.write, {MakeReal(handle)}));
    out.Add(static_cast<uint8_t>(k), text);
    // Mode k reads the text in the current form, and mode k + 6 reads it as legacy text, so modes
    // span 0 to 11.
    out.Add(static_cast<uint8_t>(k + 6), text);  // read as legacy text
    // The older generation's version number in front of the same body.
    if (text.size() >= 8) {
      CStream version(0);
      version.WriteInteger(kind.oldVersion);
      const char* hex = nullptr;
      version.ConvertToString(hex);
      out.Add(static_cast<uint8_t>(k), std::string(hex, 8) + text.substr(8));
      MemoryManager::Free(const_cast<char*>(hex));
    }
  }
  // This frees every structure the loop created, so later seed functions do not see these handles.
  FreeAllDataStructures();
}

void JsonSeeds(SeedSink& out) {
  const double map = FuzzCallNumber("ds_map_create", {});
  const double list = FuzzCallNumber("ds_list_create", {});
  const double inner = FuzzCallNumber("ds_map_create", {});
  FuzzCallNumber("ds_map_add", {MakeReal(inner), MakeString("deep"), MakeReal(-1e300)});
  FuzzCallNumber("ds_list_add", {MakeReal(list), MakeReal(1), MakeString("two\n\"quoted\""), MakeReal(0.25)});
  FuzzCallNumber("ds_map_add", {MakeReal(map), MakeString("name"), MakeString("seed")});
  FuzzCallNumber("ds_map_add", {MakeReal(map), MakeString("count"), MakeReal(12)});
  // The list and the inner map are attached with the _list and _map calls so json_encode nests
  // them rather than writing their handles as numbers.
  FuzzCallNumber("ds_map_add_list", {MakeReal(map), MakeString("items"), MakeReal(list)});
  FuzzCallNumber("ds_map_add_map", {MakeReal(map), MakeString("child"), MakeReal(inner)});
  const std::string json = TextResult(FuzzCall("json_encode", {MakeReal(map)}));
  out.Add(0, json);
  out.Add(0, std::string("{ \"default\": [ true, false, null, 1e5, -0, \"\\u00e9\\ud83d\\ude00\" ] }"));
  // The secure form after the tag: the JSON text's Base64 with its terminating 0 byte.
  std::vector<char> base64(4 * ((json.size() + 1 + 2) / 3) + 1);
  base64_encode(reinterpret_cast<const unsigned char*>(json.c_str()), static_cast<int>(json.size() + 1),
                base64.data());
  out.Add(1, std::string(base64.data()));
  FreeAllDataStructures();
}

void IniSeeds(SeedSink& out) {
  // This opens an empty ini in memory and writes three keys into two sections; ini_close returns
  // the whole text.
  FuzzCallNumber("ini_open_from_string", {MakeString("")});
  FuzzCallNumber("ini_write_string", {MakeString("section"), MakeString("key"), MakeString("value with spaces")});
  FuzzCallNumber("ini_write_real", {MakeString("section"), MakeString("number"), MakeReal(-2.5)});
  FuzzCallNumber("ini_write_string", {MakeString("other"), MakeString("quoted"), MakeString("\"a;b\"")});
  out.Add(TextResult(FuzzCall("ini_close", {})));
  // A hand-written ini with both comment styles, a trailing comment, CRLF, an empty section, a key
  // without a value, a value without a key and an unterminated section header.
  out.Add(std::string("; comment\n[section]\r\nkey = \"quoted\" ; trailing\n\n# hash\n[empty]\nnovalue\n=x\n[x"));
}

void CsvSeeds(SeedSink& out) {
  // Quoted commas, doubled quotes, CRLF, a blank line, and rows with two and four fields against a
  // three-field header.
  out.Add(std::string("a,b,c\n1,2,3\n\"quoted, with comma\",\"doubled \"\"quote\"\"\",x\r\n\n4,5\n6,7,8,9\n"));
  // A quote that opens and runs across lines.
  out.Add(std::string("single\n\"open quote\nover lines\",end"));
}

void Base64Seeds(SeedSink& out) {
  // Lengths 0 to 3 cover every padding case of standard Base64: none, two '=', one '=' and none
  // again. The mode byte alternates with the length's low bit.
  for (int length : {0, 1, 2, 3, 10, 64}) {
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    // For length 10, (10 + 2) / 3 = 4 groups, giving 16 characters plus the terminator: 17.
    std::vector<char> text(4 * ((length + 2) / 3) + 1);
    base64_encode(bytes.data(), length, text.data());
    out.Add(static_cast<uint8_t>(length & 1), std::string(text.data()));
  }
}

void BufferLoadSeeds(SeedSink& out) {
  // A compressed buffer of typed values, as buffer_save would store it.
  const double b = FuzzCallNumber("buffer_create", {MakeReal(0), MakeReal(eBuffer_Grow), MakeReal(1)});
  FuzzCallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_U8), MakeReal(200)});
  FuzzCallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_S16), MakeReal(-3)});
  FuzzCallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_S32), MakeReal(70000)});
  FuzzCallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_F64), MakeReal(0.5)});
  FuzzCallNumber("buffer_write", {MakeReal(b), MakeReal(eBuffer_String), MakeString("packed text")});
  IBuffer* plain = GetIBuffer(static_cast<int>(b));
  // The plain seed stops at m_Position, the last byte written.
  out.Add(std::vector<uint8_t>(plain->m_pData, plain->m_pData + plain->m_Position));
  // This compresses bytes 0 to m_Position of b into a new buffer whose handle is returned; the
  // compressed seed spans that buffer's whole m_Size.
  const double z = FuzzCallNumber("buffer_compress", {MakeReal(b), MakeReal(0), MakeReal(plain->m_Position)});
  IBuffer* packed = GetIBuffer(static_cast<int>(z));
  out.Add(std::vector<uint8_t>(packed->m_pData, packed->m_pData + packed->m_Size));
  // Frees both buffers so their handles do not outlive this seed function.
  FreeAllBuffers();
}
