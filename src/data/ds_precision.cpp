// The precision of container comparisons, ds_set_precision, and the grid's cell operations.
#include "data/ds_precision.h"

#include <cmath>
#include <cstring>

#include "core/argument_getters.h"
#include "core/memory_manager.h"
#include "core/rvalue_conversions.h"

namespace {
// Used at startup and restored by DS_ResetPrecision.
constexpr double kDefaultPrecision = 1e-08;
// Cap on a joined text; the stack buffer adds one byte for the terminator.
constexpr size_t kMaxJoined = 1023;
}  // namespace

double theprec = kDefaultPrecision;

double DS_SetPrecision(double precision) {
  // Example: -0.001 is stored and returned as 0.001.
  theprec = std::fabs(precision);
  return theprec;
}

void DS_ResetPrecision() { theprec = kDefaultPrecision; }

void F_DsSetPrecision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  (void)result;
  (void)self;
  (void)other;
  (void)argc;
  DS_SetPrecision(QJGetReal(args, 0));
}

static void SetReal(RValue* target, double d) {
  // The old content is released before the kind changes, since the target may hold a string
  // reference.
  FREE_RValue(target);
  target->kind = VALUE_REAL;
  target->val = d;
}

void DoOperation(int op, RValue* target, RValue* operand) {
  // Only the exact kind VALUE_STRING counts as text here.
  bool targetText = target->kind == VALUE_STRING;
  bool operandText = operand->kind == VALUE_STRING;
  switch (op) {
    case 1:
      COPY_RValue(target, operand);
      break;
    case 2:
      if (targetText && operandText) {
        char const* a = target->pRefString ? target->pRefString->m_thing : nullptr;
        char const* b = operand->pRefString ? operand->pRefString->m_thing : nullptr;
        size_t la = a ? strlen(a) : 0;
        size_t lb = b ? strlen(b) : 0;
        // Example: a 1000-byte target plus a 50-byte operand gives la 1000 and lb 23, so the
        // result is 1023 bytes. A target longer than 1023 bytes is cut to 1023, and lb becomes 0.
        if (la > kMaxJoined) la = kMaxJoined;
        if (la + lb > kMaxJoined) lb = kMaxJoined - la;
        char joined[kMaxJoined + 1];
        if (la) memcpy(joined, a, la);
        if (lb) memcpy(joined + la, b, lb);
        joined[la + lb] = '\0';
        QJCreateString(target, joined);
      } else if (!targetText && !operandText) {
        SetReal(target, REAL_RValue(target) + REAL_RValue(operand));
      } else {
        COPY_RValue(target, operand);
      }
      break;
    case 3:
      // If either side is text, the target is left unchanged.
      if (!targetText && !operandText) SetReal(target, REAL_RValue(target) * REAL_RValue(operand));
      break;
    default:
      break;
  }
}
