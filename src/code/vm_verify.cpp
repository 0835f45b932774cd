#include "code/vm_verify.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "code/vm_decode.h"
#include "code/vm_format.h"
#include "core/code_variable.h"

namespace {

// One 4-byte cell of the abstract stack. Items are pushed deepest cell first, so the top cell of a string
// is kS0 and of a value kV0.
enum Cell : uint8_t { kP = 1, kS1, kS0, kV3, kV2, kV1, kV0, kW };
constexpr int32_t kWithRecordBytes = 40;  // the largest with-record: the saved pair and three words

using Stack = std::vector<uint8_t>;

// The shape of an item type on the stack; types outside 0-6 take no cells.
enum class Kind { kNone, kPlain4, kPlain8, kString, kValue };
Kind KindOfType(int type) {
  switch (type) {
    case eVMT_Double:
    case eVMT_Int64: return Kind::kPlain8;
    case eVMT_Float:
    case eVMT_Int32:
    case eVMT_Bool: return Kind::kPlain4;
    case eVMT_Variable: return Kind::kValue;
    case eVMT_String: return Kind::kString;
    default: return Kind::kNone;
  }
}

// The abstract state of one walk.
struct Walker {
  Stack s;
  int32_t withs = 0;  // with-records in s
  bool ok = true;

  int32_t Bytes() const {
    return static_cast<int32_t>(s.size() - static_cast<size_t>(withs)) * 4 + withs * kWithRecordBytes;
  }

  void Push(Kind k) {
    switch (k) {
      case Kind::kNone: break;
      case Kind::kPlain4: s.push_back(kP); break;
      case Kind::kPlain8: s.insert(s.end(), {kP, kP}); break;
      case Kind::kString: s.insert(s.end(), {kS1, kS0}); break;
      case Kind::kValue: s.insert(s.end(), {kV3, kV2, kV1, kV0}); break;
    }
  }
  // Plain data may be read from any cell but a with-record's (reading a holder's bits as a number is
  // harmless); a string or a value must be exactly one.
  bool Has(Kind k, size_t depthCells = 0) const {
    size_t n = s.size();
    if (depthCells > n) return false;
    n -= depthCells;
    auto plain = [&](size_t cells) {
      if (cells > n) return false;
      for (size_t i = 0; i < cells; ++i)
        if (s[n - 1 - i] == kW) return false;
      return true;
    };
    switch (k) {
      case Kind::kNone: return true;
      case Kind::kPlain4: return plain(1);
      case Kind::kPlain8: return plain(2);
      case Kind::kString: return n >= 2 && s[n - 1] == kS0 && s[n - 2] == kS1;
      case Kind::kValue: return n >= 4 && s[n - 1] == kV0 && s[n - 2] == kV1 && s[n - 3] == kV2 && s[n - 4] == kV3;
    }
    return false;
  }
  // Whether the top `cells` cells are whole items (the deepest of them starts an item).
  bool WholeItems(size_t cells) const {
    if (cells == 0) return true;
    if (cells > s.size()) return false;
    uint8_t deepest = s[s.size() - cells];
    return deepest == kP || deepest == kS1 || deepest == kV3 || deepest == kW;
  }
  // Whether the top `cells` cells are all plain data (for an instruction that copies or rewrites them in
  // place: a holder's bits copied or changed would be released twice or freed as garbage).
  bool AllPlain(size_t cells) const {
    if (cells > s.size()) return false;
    for (size_t i = 0; i < cells; ++i)
      if (s[s.size() - 1 - i] != kP) return false;
    return true;
  }
  static size_t Cells(Kind k) {
    switch (k) {
      case Kind::kPlain4: return 1;
      case Kind::kPlain8:
      case Kind::kString: return 2;
      case Kind::kValue: return 4;
      default: return 0;
    }
  }
  void Pop(Kind k) {
    if (!ok || !Has(k)) {
      ok = false;
      return;
    }
    s.resize(s.size() - Cells(k));
  }
  void PopType(int type) { Pop(KindOfType(type)); }
  void PopValues(int64_t count) {
    for (int64_t i = 0; i < count && ok; ++i) Pop(Kind::kValue);
  }
};

int32_t OperandAt(uint8_t const* code, int32_t at) {
  int32_t value;
  memcpy(&value, code + at + 4, sizeof value);
  return value;
}

// The operand of an instruction is there and holds at least `bytes`.
bool HasOperandBytes(uint32_t word, int bytes) { return VM_HasOperand(word) && g_paramSize[VM_FirstType(word)] >= bytes; }

// A variable reference: pops the index and instance words it takes from the stack; returns the values a
// stack member (1) or element (2) takes after them. An instance taken from the stack is checked when it runs.
int VarRefWords(Walker& w, uint32_t word, uint8_t const* code, int32_t at) {
  int32_t instance = static_cast<int16_t>(word & 0xFFFF);
  if (VM_HasOperand(word)) {
    if (g_paramSize[VM_FirstType(word)] < 4) {
      w.ok = false;
      return 0;
    }
    uint32_t v = static_cast<uint32_t>(OperandAt(code, at));
    if (!(v & (1u << 31))) w.Pop(Kind::kPlain4);
    if (!(v & (1u << 29))) {
      w.Pop(Kind::kPlain4);
      return 0;
    }
    if (v & (1u << 30)) instance += VARIABLE_USER_ID_BASE;
  }
  return instance == -9 ? 1 : instance == -10 ? 2 : 0;
}

// The effective class of a typed operand of the arithmetic and bitwise instructions.
enum class Eff { kD, kI, kL, kS, kB, kBad };
Eff EffOf(int type, bool stringsStay) {
  switch (type) {
    case eVMT_Double: return Eff::kD;
    case eVMT_Int32: return Eff::kI;
    case eVMT_Int64: return Eff::kL;
    case eVMT_String: return stringsStay ? Eff::kS : Eff::kD;  // a text that is no number raises
    case eVMT_Bool: return Eff::kB;
    default: return Eff::kBad;
  }
}
bool Numeric(Eff e) { return e == Eff::kD || e == Eff::kI || e == Eff::kL; }

// The result of a typed arithmetic instruction without value operands; kNone when it raises.
Kind ArithmeticResult(uint32_t opcode, int rightType, int leftType) {
  bool stringsStay = opcode == eVMO_Add || opcode == eVMO_Mul;
  Eff r = EffOf(rightType, stringsStay), l = EffOf(leftType, stringsStay);
  if (r == Eff::kB) r = Eff::kBad;
  if (l == Eff::kB) l = Eff::kBad;
  if (Numeric(l) && Numeric(r)) {
    if (l == Eff::kD || r == Eff::kD) return Kind::kPlain8;
    return l == Eff::kI && r == Eff::kI ? Kind::kPlain4 : Kind::kPlain8;
  }
  if (opcode == eVMO_Add && l == Eff::kS && r == Eff::kS) return Kind::kString;
  if (opcode == eVMO_Add && r == Eff::kS && l == Eff::kD) return Kind::kPlain8;
  if (opcode == eVMO_Add && r == Eff::kS && l == Eff::kI) return Kind::kPlain4;
  if (opcode == eVMO_Add && r == Eff::kS && l == Eff::kL) return Kind::kPlain8;
  if (opcode == eVMO_Mul && r == Eff::kS && (l == Eff::kD || l == Eff::kI)) return Kind::kString;
  return Kind::kNone;
}

// The result of a typed bitwise or shift instruction without value operands; kNone when it raises.
Kind BitwiseResult(uint32_t opcode, int rightType, int leftType) {
  Eff r = EffOf(rightType, false), l = EffOf(leftType, false);
  bool shift = opcode == eVMO_Shl || opcode == eVMO_Shr;
  if (!shift) {
    if (l == Eff::kB && r == Eff::kB) return Kind::kPlain4;
    if ((l == Eff::kB && r == Eff::kD) || (r == Eff::kB && l == Eff::kD))
      return opcode == eVMO_Xor ? Kind::kNone : Kind::kPlain8;
  }
  if (!Numeric(l) || !Numeric(r)) return Kind::kNone;
  if (!shift) {
    if (l == Eff::kD || r == Eff::kD) return Kind::kPlain8;
    return l == Eff::kI && r == Eff::kI ? Kind::kPlain4 : Kind::kPlain8;
  }
  if (l == Eff::kI && r != Eff::kL) return r == Eff::kD ? Kind::kPlain8 : Kind::kPlain4;
  return Kind::kPlain8;
}

// Pops the operand of a script-mode operator as it is loaded (type 9 takes nothing); false for a type that
// loads nothing and raises.
bool PopScriptOperand(Walker& w, int type) {
  if (type == eVMT_Undefined) return true;
  Kind k = KindOfType(type);
  if (k == Kind::kNone) return false;
  w.Pop(k);
  return true;
}

// What an instruction does to the stack. `fallsThrough` is cleared for an instruction that ends the walk
// (a jump, a return, or a form that always raises); `target` receives the shape at its branch target.
struct Effect {
  bool fallsThrough = true;
  bool hasTarget = false;
  Stack atTarget;
  int32_t withsAtTarget = 0;
};

void Step(Walker& w, uint8_t const* code, int32_t at, Effect* e) {
  uint32_t word = VM_CodeWord(code + at);
  if (word >= VM_BREAK_WORD) {
    // A break word with immediate 0 stands for a breakpoint, which the debugger writes into checked code
    // while it runs (its covered word is what is checked); in code being checked it would run whatever
    // follows it as the covered instruction.
    if ((word & 0xFFFF) == 0) w.ok = false;
    if ((word & 0xFFFF) == 0xFFFF) {  // the index check reads the int32 on top
      if (!w.Has(Kind::kPlain4)) w.ok = false;
    }
    return;
  }
  uint32_t opcode = VM_Opcode(word);
  int first = VM_FirstType(word), second = VM_SecondType(word);
  int mode = static_cast<int>((word >> 8) & 0xF);
  auto ends = [&] { e->fallsThrough = false; };
  switch (opcode) {
    case eVMO_Push:
      if (first == eVMT_Variable) {
        w.PopValues(VarRefWords(w, word, code, at));
        w.Push(Kind::kValue);
      } else if (first == eVMT_Short) {
        w.Push(Kind::kPlain4);
      } else if (first == eVMT_PatchString) {
        if (!HasOperandBytes(word, 4)) w.ok = false;
        w.Push(Kind::kString);
      } else if (KindOfType(first) != Kind::kNone) {
        if (!HasOperandBytes(word, KindOfType(first) == Kind::kPlain4 ? 4 : (first == eVMT_String ? 4 : 8)))
          w.ok = false;
        w.Push(KindOfType(first));
      }
      return;
    case eVMO_PushLocal:
    case eVMO_PushGlobal:
    case eVMO_PushBuiltin:
      if (!HasOperandBytes(word, 4)) w.ok = false;
      w.Push(Kind::kValue);
      return;
    case eVMO_PushImmediate:
      w.Push(Kind::kPlain4);
      return;
    case eVMO_Pop: {
      if (first == eVMT_Short) {
        // Rearrangement: the top item moves below the 4k bytes under it, then 4m bytes go (or come, as
        // plain cells, when m is negative).
        size_t n = static_cast<size_t>(ParamSizeOnStack(second) / 4);
        int k = static_cast<int8_t>(word & 0xFF);
        int m = static_cast<int8_t>((word >> 8) & 0xFF);
        if (k > 0 && n > 0) {
          // Whole items only: a value moved in pieces could join the halves of two others.
          size_t span = n + static_cast<size_t>(k);
          if (span > w.s.size() || !w.WholeItems(n) || !w.WholeItems(span) ||
              std::count(w.s.end() - static_cast<ptrdiff_t>(span), w.s.end(), kW) != 0) {
            w.ok = false;
            return;
          }
          Stack top(w.s.end() - static_cast<ptrdiff_t>(n), w.s.end());
          w.s.resize(w.s.size() - n);
          w.s.insert(w.s.end() - k, top.begin(), top.end());
        }
        if (m > 0) {
          if (static_cast<size_t>(m) > w.s.size() || !w.WholeItems(static_cast<size_t>(m)) ||
              std::count(w.s.end() - m, w.s.end(), kW) != 0) {
            w.ok = false;
            return;
          }
          w.s.resize(w.s.size() - static_cast<size_t>(m));
        } else {
          w.s.insert(w.s.end(), static_cast<size_t>(-m), kP);
        }
        return;
      }
      if (first != eVMT_Int32 && first != eVMT_Variable) return ends();
      if (first == eVMT_Variable) {
        int containers = VarRefWords(w, word, code, at);
        if (second == 8) {  // delete: the containers, then the answer
          w.PopValues(containers);
          w.Push(Kind::kValue);
          return;
        }
        if (second != 9) {
          if (KindOfType(second) == Kind::kNone || second == eVMT_Float) return ends();
          w.PopType(second);
        }
        w.PopValues(containers);
        return;
      }
      if (second == eVMT_Float || KindOfType(second) == Kind::kNone) return ends();
      w.PopType(second);
      w.PopValues(VarRefWords(w, word, code, at));
      return;
    }
    case eVMO_Dup: {
      if ((word & 0xFF00) == 0) {
        Kind k = KindOfType(first);
        if (first > eVMT_String || k == Kind::kNone) return;
        size_t n = (word & 0xFF) + 1;
        size_t cells = Walker::Cells(k);
        for (size_t i = 0; i < n; ++i)
          if (!w.Has(k, i * cells)) {
            w.ok = false;
            return;
          }
        if ((k == Kind::kPlain4 || k == Kind::kPlain8) && !w.AllPlain(n * cells)) {
          w.ok = false;  // a raw copy of a holder would be released twice
          return;
        }
        Stack copy(w.s.end() - static_cast<ptrdiff_t>(n * cells), w.s.end());
        w.s.insert(w.s.end(), copy.begin(), copy.end());
        return;
      }
      int types = static_cast<int>((word >> 16) & 0xFF);
      if (types == eVMT_Variable) {
        size_t a = (word >> 4) & 0xF, b = word & 0xF;
        for (size_t i = 0; i < a + b; ++i)
          if (!w.Has(Kind::kValue, 4 * i)) {
            w.ok = false;
            return;
          }
        // Values only: the order of whole values changes, not the cells' shape.
        return;
      }
      return;  // other kinds: nothing moves (an error the caller may suppress)
    }
    case eVMO_Conv: {
      if ((mode & 3) != 0) {
        if (!PopScriptOperand(w, first)) return ends();
        w.Push((mode & 1) != 0 ? Kind::kPlain4 : Kind::kValue);
        return;
      }
      if (first > eVMT_String || second > eVMT_String) return ends();
      w.PopType(first);
      w.Push(KindOfType(second));
      return;
    }
    case eVMO_Mul:
    case eVMO_Div:
    case eVMO_Rem:
    case eVMO_Mod:
    case eVMO_Add:
    case eVMO_Sub:
    case eVMO_And:
    case eVMO_Or:
    case eVMO_Xor:
    case eVMO_Shl:
    case eVMO_Shr: {
      bool bitwise = opcode == eVMO_And || opcode == eVMO_Or || opcode == eVMO_Xor || opcode == eVMO_Shl ||
                     opcode == eVMO_Shr;
      bool script = bitwise ? mode != 0
                            : (opcode == eVMO_Add && (mode == 1 || mode == 2)) ||
                                  (opcode != eVMO_Add && opcode != eVMO_Rem && mode == 1);
      if (script) {
        // Both operands are loaded (and released) even when one of them raises.
        bool right = PopScriptOperand(w, first), left = PopScriptOperand(w, second);
        if (!right || !left) return ends();
        w.Push(Kind::kValue);
        return;
      }
      w.PopType(first);
      w.PopType(second);
      if (first == eVMT_Variable || second == eVMT_Variable) {
        w.Push(Kind::kValue);
        return;
      }
      Kind result = bitwise ? BitwiseResult(opcode, first, second) : ArithmeticResult(opcode, first, second);
      if (result == Kind::kNone) return ends();
      w.Push(result);
      return;
    }
    case eVMO_Neg:
    case eVMO_Not: {
      if (mode == 1 || mode == 2) {
        if (!PopScriptOperand(w, first)) return ends();
        w.Push(opcode == eVMO_Not && mode == 1 ? Kind::kPlain4 : Kind::kValue);
        return;
      }
      Kind k = KindOfType(first);
      if (first == eVMT_String) {  // a numeric text becomes a value
        w.Pop(Kind::kString);
        w.Push(Kind::kValue);
      } else if (!w.Has(k) || ((k == Kind::kPlain4 || k == Kind::kPlain8) && !w.AllPlain(Walker::Cells(k)))) {
        w.ok = false;  // rewritten in place: a holder's bits would be changed
      }
      return;
    }
    case eVMO_Set: {
      if (mode >= 7) {
        // Both operands are loaded (and released) even when one of them raises.
        bool right = PopScriptOperand(w, first), left = PopScriptOperand(w, second);
        if (!right || !left) return ends();
      } else {
        if (first != eVMT_Undefined) w.PopType(first);
        if (second != eVMT_Undefined) w.PopType(second);
      }
      w.Push(Kind::kPlain4);
      return;
    }
    case eVMO_Branch:
      e->hasTarget = true;
      e->atTarget = w.s;
      e->withsAtTarget = w.withs;
      return ends();
    case eVMO_BranchTrue:
    case eVMO_BranchFalse:
      w.Pop(Kind::kPlain4);
      e->hasTarget = true;
      e->atTarget = w.s;
      e->withsAtTarget = w.withs;
      return;
    case eVMO_Call: {
      int64_t argc = word & 0xFFFF;
      if (first == eVMT_Int32) {
        if (!HasOperandBytes(word, 4)) {
          w.ok = false;
          return;
        }
        w.PopValues(argc);
      } else if (first == eVMT_Variable) {
        w.PopValues(argc + 2);
      } else {
        return ends();
      }
      w.Push(Kind::kValue);
      return;
    }
    case eVMO_PushEnv:
      w.Pop((word & (1u << 23)) ? Kind::kValue : Kind::kPlain4);
      w.s.push_back(kW);
      ++w.withs;
      e->hasTarget = true;
      e->atTarget = w.s;
      e->withsAtTarget = w.withs;
      return;
    case eVMO_PopEnv: {
      if (w.s.empty() || w.s.back() != kW) {
        w.ok = false;
        return;
      }
      bool leave = ((word >> 16) & 0xFF) == 0xF0;
      if (!leave) {
        e->hasTarget = true;
        e->atTarget = w.s;
        e->withsAtTarget = w.withs;
      e->withsAtTarget = w.withs;
      }
      w.s.pop_back();
      --w.withs;
      return;
    }
    case eVMO_Ret: {
      int type = static_cast<int>((word >> 16) & 0xFF);
      // The caller takes one value back: a type that gives none would leave it short.
      if (type != eVMT_Short && type > eVMT_String) w.ok = false;
      if (type != eVMT_Short) w.PopType(type);
      return ends();
    }
    case eVMO_Exit:
      return ends();
    default:  // the discard, in both opcode slots
      w.PopType(first);
      return;
  }
}

}  // namespace

bool VM_VerifyStack(uint8_t const* code, int32_t size, int32_t entryOffset, int32_t* badOffset,
                    VMStackShape* shape) {
  auto fail = [&](int32_t at) {
    if (badOffset != nullptr) *badOffset = at;
    return false;
  };
  size_t slots = static_cast<size_t>(size) / 4 + 1;
  // Where paths can meet: branch and with-block targets, and the starts of walks. Only there is the whole
  // shape kept (a fall-through never reaches an instruction already reached any other way); elsewhere its
  // size in bytes and whether a with-record lies in it.
  std::vector<bool> meets(slots, false);
  for (int32_t pc = 0; pc < size; pc += VM_InstructionLength(VM_CodeWord(code + pc))) {
    uint32_t word = VM_CodeWord(code + pc);
    if (word >= VM_BREAK_WORD) continue;
    uint32_t opcode = VM_Opcode(word);
    bool target = opcode == eVMO_Branch || opcode == eVMO_BranchTrue || opcode == eVMO_BranchFalse ||
                  opcode == eVMO_PushEnv || (opcode == eVMO_PopEnv && ((word >> 16) & 0xFF) != 0xF0);
    int64_t to = pc + 4 * static_cast<int64_t>(VM_BranchOffset(word));
    if (target && to >= 0 && to < size) meets[static_cast<size_t>(to) / 4] = true;
  }
  std::vector<Stack> at(slots);
  std::vector<int32_t> depth(slots, VM_DEPTH_UNREACHED);
  std::vector<bool> reached(slots, false);
  int32_t maxBytes = 0;
  int64_t shapeCells = 0;  // kept and copied shapes, summed
  auto keepShape = [&](Stack const& s) {
    shapeCells += static_cast<int64_t>(s.size());
    return shapeCells <= VM_MAX_VERIFIED_SHAPE_CELLS;
  };

  // A walk from `start` with the stack `initial`; false at the first fault (its offset in *faultAt). The
  // instructions it marks are listed in `marked`, so a failed walk can be undone.
  // Whether a successful walk reached the end of the code (ran off it or branched to it), or an exit or a
  // return of no item (which end the code at the context's own depth, leaving the stack as it is), with
  // something other than a whole value on top: the item the context's end would take as its result.
  bool plainAtEnd = false, plainAtExit = false;
  bool walkPlainAtEnd = false, walkPlainAtExit = false;
  auto plainOnTop = [](Stack const& s) {
    const size_t n = s.size();
    const bool valueOnTop = n >= 4 && s[n - 1] == kV0 && s[n - 2] == kV1 && s[n - 3] == kV2 && s[n - 4] == kV3;
    return n != 0 && !valueOnTop;
  };
  auto reachesEnd = [&](Stack const& s) { walkPlainAtEnd = walkPlainAtEnd || plainOnTop(s); };
  auto walk = [&](int32_t start, Stack initial, int32_t withs, int32_t* faultAt, std::vector<int32_t>* marked) {
    walkPlainAtEnd = walkPlainAtExit = false;
    meets[static_cast<size_t>(start) / 4] = true;
    std::vector<std::tuple<int32_t, Stack, int32_t>> pending;
    pending.emplace_back(start, std::move(initial), withs);
    while (!pending.empty()) {
      auto [pc, s, w0] = std::move(pending.back());
      pending.pop_back();
      Walker w;
      w.s = std::move(s);
      w.withs = w0;
      bool ranOff = true;
      while (pc < size) {
        size_t slot = static_cast<size_t>(pc) / 4;
        if (reached[slot]) {
          if (!meets[slot] || at[slot] != w.s) {
            *faultAt = pc;
            return false;
          }
          ranOff = false;
          break;
        }
        reached[slot] = true;
        if (meets[slot]) {
          if (!keepShape(w.s)) {
            *faultAt = pc;
            return false;
          }
          at[slot] = w.s;
        }
        depth[slot] = w.withs > 0 ? VM_DEPTH_UNKNOWN : w.Bytes();
        marked->push_back(pc);
        maxBytes = std::max(maxBytes, w.Bytes());
        uint32_t word = VM_CodeWord(code + pc);
        const bool exits = word < VM_BREAK_WORD && (VM_Opcode(word) == eVMO_Exit ||
                                                    (VM_Opcode(word) == eVMO_Ret && ((word >> 16) & 0xFF) == eVMT_Short));
        if (exits) walkPlainAtExit = walkPlainAtExit || plainOnTop(w.s);
        Effect e;
        Step(w, code, pc, &e);
        if (!w.ok || w.Bytes() > VM_MAX_VERIFIED_STACK) {
          *faultAt = pc;
          return false;
        }
        maxBytes = std::max(maxBytes, w.Bytes());
        if (e.hasTarget) {
          if (!keepShape(e.atTarget)) {
            *faultAt = pc;
            return false;
          }
          int32_t target = pc + 4 * VM_BranchOffset(word);
          if (target < size)
            pending.emplace_back(target, std::move(e.atTarget), e.withsAtTarget);
          else
            reachesEnd(e.atTarget);
        }
        if (!e.fallsThrough) {
          ranOff = false;
          break;
        }
        pc += VM_InstructionLength(word);
      }
      if (ranOff) reachesEnd(w.s);
    }
    return true;
  };
  auto commit = [&] {
    plainAtEnd = plainAtEnd || walkPlainAtEnd;
    plainAtExit = plainAtExit || walkPlainAtExit;
  };
  auto undo = [&](std::vector<int32_t> const& marked) {
    for (int32_t pc : marked) {
      size_t slot = static_cast<size_t>(pc) / 4;
      reached[slot] = false;
      depth[slot] = VM_DEPTH_UNREACHED;
      at[slot].clear();
    }
  };

  std::vector<int32_t> marked;
  int32_t faultAt = 0;
  if (size > 0) {
    if (!walk(0, {}, 0, &faultAt, &marked)) return fail(faultAt);
    commit();
  }
  if (entryOffset > 0 && entryOffset < size) {
    if (!walk(entryOffset, {}, 0, &faultAt, &marked)) return fail(faultAt);
    commit();
  }
  // The rest: entries of other functions in the block (an empty stack) and catch or finally blocks (the
  // exception's value).
  Stack oneValue{kV3, kV2, kV1, kV0};
  for (int32_t pc = 0; pc < size; pc += VM_InstructionLength(VM_CodeWord(code + pc))) {
    if (reached[static_cast<size_t>(pc) / 4]) continue;
    marked.clear();
    if (walk(pc, {}, 0, &faultAt, &marked)) {
      commit();
      continue;
    }
    undo(marked);
    marked.clear();
    if (!walk(pc, oneValue, 0, &faultAt, &marked)) return fail(faultAt);
    commit();
  }
  if (shape != nullptr) {
    shape->depthAt = std::move(depth);
    shape->maxBytes = maxBytes;
    shape->valueAtEnd = !plainAtEnd;
    shape->valueAtExit = !plainAtExit;
  }
  return true;
}
