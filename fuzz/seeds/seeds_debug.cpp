// Seeds of the debugger's packet dispatch: requests built by the tests' debugger client, each given as the
// target reads them (a control byte, then the packet from its command word on).
#include <vector>

#include "bytecode/assembler.h"
#include "seeds.h"
#include "support/debug_packets.h"

using namespace debug_packets;

namespace {

// Drops the first 12 bytes of the built packet, so the seed begins at the command word, and passes
// the control byte separately; every seed in this file goes through here.
void AddPacket(SeedSink& out, uint8_t control, const std::vector<uint8_t>& packet) {
  out.Add(control, std::vector<uint8_t>(packet.begin() + 12, packet.end()));
}

// Assembles a push of the double followed by a conversion word from double to variable.
std::vector<uint8_t> Constant(double v) {
  mxbc::Assembler a;
  a.push_f64(v);
  a.raw(mxbc::Assembler::Word(eVMO_Conv, eVMT_Double, eVMT_Variable, 0, false));
  return a.Bytes();
}

std::vector<uint8_t> ReadsVariable() {
  mxbc::Assembler a;
  a.push_var(-1, mxbc::Ref(0));
  return a.Bytes();
}

}  // namespace

void DebugPacketSeeds(SeedSink& out) {
  // Sends each command word from 1 to 21 with no arguments under control byte 0, so every dispatch
  // case is reached at least once.
  for (uint32_t command = 1; command <= 21; ++command) AddPacket(out, 0, Packet(command));
  AddPacket(out, 1, Packet(1, PingArguments(42, 3)));
  // Builds three watches with ids 1, 2 and 3. Only the second and third pass the optional name and
  // table arguments.
  const std::vector<uint8_t> watches = WatchArguments(
      {{1, CompiledCode("2.5", Constant(2.5))},
       {2, CompiledCode("score", ReadsVariable(), {{"score", 1, 1, 0}})},
       {3, CompiledCode("text", Constant(1), {}, {{"game_end", 1, 0}}, {"hello"}, {{0, 0}})}});
  AddPacket(out, 0, Packet(10, watches));
  Writer several;
  // Packs a leading 3 and then three command words under command 19: 1 with ping arguments, 10
  // with the watch list, and 15 with nothing after it.
  several.S32(3).S32(1).Bytes(PingArguments(7, 0)).S32(10).Bytes(watches).S32(15);
  AddPacket(out, 1, Packet(19, several.bytes()));
  // Writes the same four breakpoints in both layouts. Only the newer layout carries compiled
  // condition code on the first point, and it also switches the control byte to 1.
  for (bool newer : {false, true}) {
    // The last address, 3 << 32 = 12884901888, does not fit in 32 bits.
    const std::vector<Breakpoint> points = {
        {0, true, newer ? CompiledCode("cond", Constant(1)) : std::vector<uint8_t>{}},
        {4, true, {}},
        {8, false, {}},
        {uint64_t{3} << 32, true, {}}};
    AddPacket(out, newer ? 1 : 0, Packet(9, BreakpointArguments(points, newer)));
  }
  AddPacket(out, 0, Packet(6, Writer().U32(1).bytes()));
  AddPacket(out, 0, Packet(7, Writer().U32(2).U32(100000).U32(5).bytes()));
  AddPacket(out, 0, Packet(13, Writer().U32(1).U32(0).U32(0).S32(-1).bytes()));
  // The views: forged references, negative starts, unknown kinds and counts above the bytes left.
  AddPacket(out, 0, Packet(7, Writer().U32(0x7FFFFFFF).U32(100000).bytes()));
  AddPacket(out, 0, Packet(8, Writer().U32(2).U64(1).U64(0xDEADBEEFDEADBEEFull).bytes()));
  AddPacket(out, 0, Packet(8, Writer().U32(1000).U64(1).bytes()));
  AddPacket(out, 0, Packet(12, Writer().U32(2).U64(1).S32(-1).U64(0x00007FFF00001000ull).S32(5).bytes()));
  AddPacket(out, 0, Packet(12, Writer().U32(0xFFFFFFFFu).U64(1).S32(0).bytes()));
  Writer structures;
  structures.U32(7);
  // Kinds 0 to 6 each get the starts -1 to -7 in turn. Only kind 6 gets 0xFFFFFFFF in its second
  // field.
  for (uint32_t kind = 0; kind < 7; ++kind) structures.U32(kind).U32(kind == 6 ? 0xFFFFFFFFu : 0).S32(-1 - kind);
  AddPacket(out, 0, Packet(13, structures.bytes()));
  AddPacket(out, 0, Packet(13, Writer().U32(500).U32(0).U32(0).S32(0).bytes()));
  AddPacket(out, 1, Packet(11, Writer().S32(0x7F).bytes()));
  AddPacket(out, 0, Packet(11, Writer().S32(-1).bytes()));
  AddPacket(out, 0, Packet(16, Writer().S32(3).S32(0).U32(7).S32(-1).U32(0xFFFFFFFFu).S32(1 << 30).U32(0).bytes()));
  AddPacket(out, 0, Packet(16, Writer().S32(-5).bytes()));
  AddPacket(out, 0, Packet(16, Writer().S32(100000).S32(0).U32(0).bytes()));
  // Each of the seven kinds is sent twice: once with 0xFFFFFFFF and a trailing U64, and once with
  // a text.
  for (uint32_t kind = 0; kind < 7; ++kind) {
    AddPacket(out, 0, Packet(17, Writer().U32(kind).U32(0).U32(0xFFFFFFFFu).U32(3).U32(0).U64(0).bytes()));
    AddPacket(out, 0, Packet(17, Writer().U32(kind).U32(0).U32(0).U32(0).U32(1).Text("text").bytes()));
  }
  AddPacket(out, 0, Packet(17, Writer().U32(0).U32(0).U32(0).U32(0).U32(1).U32(0x10000).bytes()));
  AddPacket(out, 0, Packet(18, Writer().S32(2).U32(0).U32(1).U32(0xFFFFFFFFu).U32(0).bytes()));
  AddPacket(out, 0, Packet(18, Writer().S32(-1).bytes()));
  AddPacket(out, 0, Packet(18, Writer().S32(1 << 20).U32(0).U32(1).bytes()));
  Writer views;
  // The leading S32(4) is followed by four command words, 11, 13, 16 and 12, each with its own
  // arguments.
  views.S32(4).S32(11).S32(0x7F).S32(13).U32(1).U32(5).U32(0).S32(-1).S32(16).S32(1).S32(0).U32(0).S32(12)
      .U32(1).U64(2).S32(-1);
  AddPacket(out, 1, Packet(19, views.bytes()));
}
