// Seeds of the targets for the start-up's files and the file built-ins: debug-information files for the small
// game of the debug_info target, code blocks with loops, calls and with-blocks, options files, command lines,
// texture payloads, text and legacy files, and zip archives written with the archive library (packages also
// as a server's answers to their download).
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "code/function_table.h"
#include "host/download_mode.h"
#include "seeds.h"

namespace {

// A little-endian byte builder with absolute offsets, for files whose pieces point at each other.
struct Bytes {
  std::vector<uint8_t> b;
  uint32_t Here() const { return static_cast<uint32_t>(b.size()); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Put(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Text(const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
  }
  // A chunk: tag, size patched by End().
  uint32_t Begin(const char* tag) {
    b.insert(b.end(), tag, tag + 4);
    U32(0);
    return Here();
  }
  void End(uint32_t body) { Put(body - 4, Here() - body); }
};

// A debug file for three code blocks: statement tables and source texts for blocks 1 and 2 (block 0 has
// none), instance names. `pad` puts a chunk of an odd size first, so every table after it is unaligned;
// `entries` cuts the tables short.
std::vector<uint8_t> DebugFile(bool pad, uint32_t entries) {
  Bytes f;
  f.b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  if (pad) {
    const uint32_t body = f.Begin("PADS");
    f.b.insert(f.b.end(), {1, 2, 3});
    f.End(body);
  }
  const uint32_t dbgi = f.Begin("DBGI");
  f.U32(entries);
  const uint32_t table = f.Here();
  for (uint32_t i = 0; i < entries; ++i) f.U32(0);
  for (uint32_t i = 1; i < entries && i < 3; ++i) {
    f.Put(table + 4 * i, f.Here());
    f.U32(2 * i);  // words: i statements of two
    for (uint32_t s = 0; s < i; ++s) {
      f.U32(4 * s);
      f.U32(3 + 5 * s);
    }
  }
  f.End(dbgi);
  const uint32_t inst = f.Begin("INST");
  f.U32(2);
  const uint32_t names = f.Here();
  f.U32(0);
  f.U32(0);
  f.Put(names, f.Here());
  f.Text("obj_ship");
  f.Put(names + 4, f.Here());
  f.Text("obj_rock");
  f.End(inst);
  const uint32_t scpt = f.Begin("SCPT");
  f.U32(entries);
  const uint32_t refs = f.Here();
  for (uint32_t i = 0; i < entries; ++i) f.U32(0);
  for (uint32_t i = 1; i < entries && i < 3; ++i) {
    f.Put(refs + 4 * i, f.Here());
    const uint32_t ref = f.Here();
    f.U32(0);
    f.Put(ref, f.Here());
    f.Text(i == 1 ? "x = 1;\ny = 2;\n" : "// first\n#line 10 other\nz = x + y;\n");
  }
  f.End(scpt);
  f.Put(4, f.Here() - 8);
  return f.b;
}

int32_t Builtin(const char* name) {
  int index = -1;
  Code_Function_Find(name, &index);
  return index;
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += '\0';
    out += arguments[i];
  }
  return out;
}

// A zip archive of the entries (name, content; a name ending in "/" is a folder), deflated when asked.
std::vector<uint8_t> Zip(const std::vector<std::pair<std::string, std::string>>& entries, bool deflate) {
  const std::string path = (std::filesystem::temp_directory_path() / "mx_seed_archive.zip").string();
  std::filesystem::remove(path);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, content] : entries) {
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
      continue;
    }
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                             0);
  }
  zip_close(archive);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

void DebugInfoSeeds(SeedSink& out) {
  out.Add(DebugFile(false, 3));
  out.Add(DebugFile(true, 3));
  out.Add(DebugFile(false, 2));  // shorter than the game's code
  out.Add(DebugFile(true, 5));
}

void BytecodeSeeds(SeedSink& out) {
  using namespace mxbc;
  {  // a loop that never ends: the step budget stops it
    Assembler a;
    Label top = a.label();
    a.bind(top);
    a.push_i32(1);
    a.pop_null(eVMT_Int32);
    a.branch(top);
    out.Add(0, a.Bytes());
  }
  {  // local 0 counts to 10 and a built-in takes each value
    Assembler a;
    Label top = a.label(), done = a.label();
    a.push_i32(0);
    a.pop_var(kLocal, Ref(UserId(0)), eVMT_Int32);
    a.bind(top);
    a.push_var(kLocal, Ref(UserId(0)));
    a.push_i32(10);
    a.raw(Assembler::Word(eVMO_Set, eVMT_Int32, eVMT_Variable, 1u << 8, false));
    a.branch_false(done);
    a.push_var(kLocal, Ref(UserId(0)));
    a.call(Builtin("abs"), 1);
    a.pop_null(eVMT_Variable);
    a.push_var(kLocal, Ref(UserId(0)));
    a.push_i32(1);
    a.raw(Assembler::Word(eVMO_Add, eVMT_Int32, eVMT_Variable, 0, false));
    a.pop_var(kLocal, Ref(UserId(0)));
    a.branch(top);
    a.bind(done);
    a.push_var(kLocal, Ref(UserId(0)));
    a.ret(eVMT_Variable);
    for (uint8_t control : {1, 2, 7}) out.Add(control, a.Bytes());
  }
  {  // a with-block over self storing into self
    Assembler a;
    Label end = a.label(), body = a.label();
    a.push_imm(-1);
    a.push_env(end);
    a.bind(body);
    a.push_f64(3.5);
    a.pop_var(kSelf, Ref(UserId(1)), eVMT_Double);
    a.bind(end);
    a.pop_env(body);
    out.Add(3, a.Bytes());
  }
  {  // typed arithmetic on self's slots, a conversion and a compare
    Assembler a;
    a.push_var(kSelf, Ref(UserId(2)));
    a.push_i64(7);
    a.raw(Assembler::Word(eVMO_Mul, eVMT_Int64, eVMT_Variable, 0, false));
    a.raw(Assembler::Word(eVMO_Conv, eVMT_Variable, eVMT_Double, 0, false));
    a.push_f64(0.5);
    a.raw(Assembler::Word(eVMO_Set, eVMT_Double, eVMT_Double, 4u << 8, false));
    a.pop_null(eVMT_Bool);
    out.Add(4, a.Bytes());
  }
}

void OptionsFileSeeds(SeedSink& out) {
  out.Add(std::string("[Mac]\nDisplayName=Meteorax\nCopyright=Copyright line\nMajorVersion=1\nMinorVersion=2\n"
                      "OrientLandscape=True\nOrientPortrait=False\nDebug=0\nTrace=0\n"
                      "[IPAD_OPTIONS]\nCLICK_ON_TAP=1\n"
                      "[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=2\nTEXTURE=keys.png\n"
                      "[IO_BUTTON_0]\nX=10\nY=20\nW=32\nH=32\nU=0\nV=0\nKEY=VK_LEFT\n"
                      "[IO_BUTTON_1]\nX=50\nY=20\nW=32\nH=32\nBUTTON=MB_LEFT\n"));
  const std::string withNul = std::string("[Mac]\r\nDisplayName=Me") + '\0' + "teorax\r\nDebug=1" + '\0' +
                              "\r\n; comment\r\n[Other\r\nkey = value ; trailing\r\n";
  out.Add(withNul);
  out.Add(std::string("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=3\n[IO_BUTTON_2]\nX=-5\nW=-10\nKEY=65\n"));
}

void CommandLineSeeds(SeedSink& out) {
  out.Add(Joined({"/Applications/Meteorax.app/Contents/MacOS/Meteorax", "-game", "game.ios", "-headless",
                  "-debugoutput", "debug.txt", "-output", "out.txt"}));
  out.Add(Joined({"runner", "-profiledump", "profile.txt", "30", "-sleepmargin", "5", "-record", "input.rec",
                  "-debug", "-noaudio", "-inawindow"}));
  out.Add(Joined({"runner", "twplayer://game/", "-exit", "a b", "-dir", "folder with \"quote\"", "-game"}));
  out.Add(std::string("runner \"-game\" \"spaced name.ios\" -trace -vmtrace \"unbalanced"));
}

void TexturePayloadSeeds(SeedSink& out) {
  for (const uint32_t format : {0u, 1u}) {  // "RAW " 4 x 2, 32-bit and 4-4-4-4
    Bytes f;
    f.U32(0x20574152u);
    f.U32(4);
    f.U32(2);
    f.U32(format);
    for (uint32_t i = 0; i < (format == 1 ? 4u : 8u); ++i) f.U32(0x80402010u + i);
    out.Add(f.b);
  }
  for (const uint32_t bits : {4u, 2u}) {  // PVR v2 headers, 8 x 8 and 16 x 8 block grids
    Bytes f;
    f.U32(52);                     // header size: the data starts there
    f.U32(8);                      // height
    f.U32(bits == 2 ? 16 : 8);     // width
    for (int i = 0; i < 3; ++i) f.U32(0);
    f.U32(bits);                   // bits per pixel at 24
    for (int i = 0; i < 4; ++i) f.U32(0);
    f.b.insert(f.b.end(), {'P', 'V', 'R', '!'});
    f.U32(0);
    for (uint32_t i = 0; i < 16; ++i) {
      f.U32(0xE4E4E4E4u ^ i);
      f.U32(0x80018001u | (i << 17));
    }
    out.Add(f.b);
  }
  out.Add(std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0, 0, 0, 8, 0, 0, 0, 8, 8, 6, 0, 0, 0});
}

void TextFileSeeds(SeedSink& out) {
  const std::string text = "first line\n12.5 more\r\n-3e2\n\n\"quoted\"\tlast";
  for (uint8_t pattern : {0x00, 0x1B, 0x6C, 0xE4}) out.Add(pattern, text);
  out.Add(0x55, std::string("1\n2\n3\n"));
}

void LegacyFileSeeds(SeedSink& out) {
  const std::string text = "name\n42\n\r\n3.25 trailing\nend";
  for (uint8_t pattern : {0x00, 0x24, 0x99}) {
    std::vector<uint8_t> seed{pattern, static_cast<uint8_t>(pattern == 0x99 ? 0x85 : 0x20)};
    seed.insert(seed.end(), text.begin(), text.end());
    out.Add(seed);
  }
}

void ZipSeeds(SeedSink& out) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"readme.txt", "plain text\n"},
      {"folder/", ""},
      {"folder/data.bin", std::string(300, 'x') + "tail"},
      {"empty.txt", ""},
      {"../outside.txt", "refused"}};
  out.Add(Zip(entries, false));
  out.Add(Zip(entries, true));
  out.Add(Zip({{"only.txt", "one entry"}}, true));
}

void ZipExpandSeeds(SeedSink& out) {
  const std::vector<uint8_t> package = Zip({{"assets/game.ios", "FORM"}, {"assets/splash.png", "picture"}}, true);
  out.Add(package);
  out.Add(Zip({{"assets/game.ios", "FORM"}, {"../x", "up"}, {"a/../../z", "up"}, {"/x/y", "root"}}, false));
  out.Add(std::vector<uint8_t>(package.begin(), package.begin() + static_cast<long>(package.size() / 2)));
}

// Seeds of the package download target: a package written with the archive library, answered whole with its
// length, chunked, until the connection closes (past the file limit), in pieces past the package limit, cut
// short, announcing more than the package limit, as an error page over an old package, as a redirect, and no
// answer at all.
void HttpDownloadSeeds(SeedSink& out) {
  const std::vector<uint8_t> bytes = Zip({{"assets/game.ios", "FORM"}, {"assets/splash.png", "picture"}}, true);
  const std::string package(bytes.begin(), bytes.end());
  const std::vector<uint8_t> largeBytes =
      Zip({{"assets/game.ios", "FORM"}, {"assets/data.bin", std::string(3000, 'd')}}, false);
  const std::string large(largeBytes.begin(), largeBytes.end());
  const auto length = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()); };
  char size[16];
  std::snprintf(size, sizeof size, "%zx", package.size());
  const std::string chunked = std::string(size) + "\r\n" + package + "\r\n0\r\n\r\n";
  const std::pair<uint8_t, std::string> answers[] = {
      {0, "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n" + length(package) + "\r\n\r\n" + package},
      {4, "HTTP/1.1 200 OK\r\n" + length(package) + "\r\n\r\n" + package},
      {0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked},
      {1, "HTTP/1.0 200 OK\r\n\r\n" + large},
      {2, "HTTP/1.1 200 OK\r\n" + length(large) + "\r\n\r\n" + large},
      {2 | 8, "HTTP/1.1 200 OK\r\n" + length(large) + "\r\n\r\n" + large},
      {1 | 4 | 8, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked},
      {4, "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + package},
      {8, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxPackageBytes + 1) + "\r\n\r\n" + package},
      {4, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"},
      {0, "HTTP/1.1 302 Found\r\nLocation: /elsewhere.zip\r\nContent-Length: 0\r\n\r\n"},
      {4, ""},
  };
  for (const auto& [mode, answer] : answers) out.Add(mode, answer);
}
