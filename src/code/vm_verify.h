#pragma once
// The operand-stack check of a code block: an abstract run over every instruction and branch target that
// follows the shape of the stack (4-byte cells of plain data, string holders and values, and with-records of
// unknown size). Every path must reach an instruction with the same shape, and no instruction may take more
// than lies above its frame or take an item as a kind it is not (a plain cell as a value or a string).
#include <cstdint>
#include <vector>

// What the check learns of a code block.
struct VMStackShape {
  // Per instruction (by word index of its offset): the bytes on the stack before it runs, kDepthUnknown
  // where a with-record lies under it, kDepthUnreached where no path reaches it.
  std::vector<int32_t> depthAt;
  // The deepest the stack gets (a with-record counted at its largest), so an entry can make room once.
  int32_t maxBytes = 0;
  // Every path that runs off the end of the code (or branches to it) with items on the stack has a whole
  // value on top; and so does every exit and every return of no item (at the context's own depth these end
  // the code with the stack as it is). Only then may the end of a context take the top item as its result.
  bool valueAtEnd = true;
  bool valueAtExit = true;
};

constexpr int32_t VM_DEPTH_UNREACHED = -1;
constexpr int32_t VM_DEPTH_UNKNOWN = -2;
// Deepest stack a code block may need: blocks beyond it are refused. The run-time stack block doubles as it
// fills and keeps its size in 32 bits, so it grows to 1 GiB; a block may take a quarter of that, leaving the
// rest for the frames and stacks of the calls it runs under.
constexpr int32_t VM_MAX_VERIFIED_STACK = 1 << 28;
// The stack shapes the check keeps (at the places where paths meet) and copies (for branches), in cells
// summed over the whole check: a block past it is refused, so that the check's time and memory stay in
// proportion however deep the stack gets where many paths meet.
constexpr int64_t VM_MAX_VERIFIED_SHAPE_CELLS = int64_t{1} << 28;

// Checks the stack of a code block whose instruction boundaries and branch targets are already valid. The
// walks start at offset 0 and at `entryOffset` with an empty stack; an instruction no walk reaches starts
// one of its own, with an empty stack or (a catch or finally block, entered with the exception's value) one
// value. False with the offset of the first faulty instruction.
bool VM_VerifyStack(uint8_t const* code, int32_t size, int32_t entryOffset, int32_t* badOffset,
                    VMStackShape* shape);
