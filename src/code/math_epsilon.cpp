#include "code/math_epsilon.h"

#include <cmath>

#include "code/builtin_result.h"
#include "core/argument_getters.h"

static_assert(kDefaultMathEpsilon == 1e-10);

double g_ZSLMathEpsilon = kDefaultMathEpsilon;
SetLLVMVarHook g_pSetLLVMVar = nullptr;

// Values below 0, of 1 or more, or not numbers change nothing; 0 becomes 1e-11. The result stays as the
// caller preset it.
MX_BUILTIN(F_MathSetEpsilon) {
  double e = QJGetReal(args, 0);
  if (std::isnan(e) || e < 0.0 || e >= 1.0) return;
  if (e == 0.0) e = 1e-11;
  g_ZSLMathEpsilon = e;
  if (g_pSetLLVMVar != nullptr) g_pSetLLVMVar(1, &g_ZSLMathEpsilon);
}

MX_BUILTIN(F_MathGetEpsilon) { Result_SetReal(result, g_ZSLMathEpsilon); }
