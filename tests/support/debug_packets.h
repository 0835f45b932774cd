#pragma once
// A remote debugger's side of the protocol, for tests and seeds: request packets (magic, header size 44,
// whole size, command, arguments; at least 44 bytes) and the compiled code of watches and break conditions
// (a text, the code, then the variable, function, patch-text and patch-place tables).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace debug_packets {

class Writer {
 public:
  Writer& U32(uint32_t v) { return Raw(&v, 4); }
  Writer& S32(int32_t v) { return Raw(&v, 4); }
  Writer& U64(uint64_t v) { return Raw(&v, 8); }
  Writer& Text(const std::string& text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    Raw(text.c_str(), static_cast<int>(text.size() + 1));
    return *this;
  }
  Writer& Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Writer& Raw(const void* data, int length) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + length);
    return *this;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

struct VariableFixup {
  std::string name;
  int32_t kind;
  int32_t places;
  int32_t first;
};
struct FunctionFixup {
  std::string name;
  int32_t places;
  int32_t first;
};
struct TextPlace {
  int32_t place;
  int32_t index;
};

// One piece of compiled code with its fix-up tables.
inline std::vector<uint8_t> CompiledCode(const std::string& text, const std::vector<uint8_t>& code,
                                         const std::vector<VariableFixup>& variables = {},
                                         const std::vector<FunctionFixup>& functions = {},
                                         const std::vector<std::string>& texts = {},
                                         const std::vector<TextPlace>& places = {}) {
  Writer w;
  w.Text(text).U32(static_cast<uint32_t>(code.size())).Bytes(code);
  w.U32(static_cast<uint32_t>(variables.size()));
  for (const VariableFixup& v : variables) w.Text(v.name).S32(v.kind).S32(v.places).S32(v.first);
  w.U32(static_cast<uint32_t>(functions.size()));
  for (const FunctionFixup& f : functions) w.Text(f.name).S32(f.places).S32(f.first);
  w.U32(static_cast<uint32_t>(texts.size()));
  for (const std::string& t : texts) w.Text(t);
  w.U32(static_cast<uint32_t>(places.size()));
  for (const TextPlace& p : places) w.S32(p.place).S32(p.index);
  return w.bytes();
}

// A request packet: the header, then the arguments, padded to 44 bytes, its size word filled in.
inline std::vector<uint8_t> Packet(uint32_t command, const std::vector<uint8_t>& arguments = {}) {
  Writer w;
  w.U32(0xBE11C0DEu).U32(44).U32(0).U32(command).Bytes(arguments);
  std::vector<uint8_t> bytes = w.bytes();
  if (bytes.size() < 44) bytes.resize(44, 0);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  std::memcpy(bytes.data() + 8, &size, 4);
  return bytes;
}

// The ping's arguments: the echo word and the flags.
inline std::vector<uint8_t> PingArguments(uint32_t echo, int32_t flags) {
  return Writer().U32(echo).S32(flags).bytes();
}

// The watches' arguments: count, then per watch its id and its compiled code.
inline std::vector<uint8_t> WatchArguments(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& watches) {
  Writer w;
  w.U32(static_cast<uint32_t>(watches.size()));
  for (const auto& [id, code] : watches) w.U32(id).Bytes(code);
  return w.bytes();
}

struct Breakpoint {
  uint64_t reference;  // code index << 32 | byte offset
  bool set;
  std::vector<uint8_t> condition;  // newer generation only: its compiled code, may be empty
};
// Command 9's arguments (after the four header words, which Packet writes): count, then the entries.
inline std::vector<uint8_t> BreakpointArguments(const std::vector<Breakpoint>& breakpoints, bool newer) {
  Writer w;
  w.U32(static_cast<uint32_t>(breakpoints.size()));
  for (const Breakpoint& b : breakpoints) {
    w.U64(b.reference).U32(b.set ? 1 : 0);
    if (newer) w.U32(static_cast<uint32_t>(b.condition.size())).Bytes(b.condition);
  }
  return w.bytes();
}

}  // namespace debug_packets
