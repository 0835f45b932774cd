#pragma once
// The colour, blend and shape built-ins registered alone and called by name as a script calls them: the
// current built-in is noted (so argument errors name it) and the result starts undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "code/function_table.h"
#include "core/argument_getters.h"
#include "core/string_nursery.h"
#include "draw/colour_shape_functions.h"
#include "gameplay/path.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/shape_draw.h"
#include "support/builtin_call.h"
#include "support/value_cells.h"

struct ColourShapeCalls {
  ColourShapeCalls() {
    FINALIZE_Code_Function();
    Function_AddRows(g_ColourShapeFunctionRows, COLOUR_SHAPE_FUNCTION_COUNT);
    Draw_Color = 0xFFFFFFFFu;
    Draw_Alpha = 255;
    GR_Draw_Circle_Precision(24);
  }
  ~ColourShapeCalls() {
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    Path_FreeAll();
  }
  // Calls the built-in by name (arguments released afterwards); the caller releases the result.
  static RValue Call(const char* name, std::vector<RValue> args) { return CallByName(name, args); }
  static std::vector<RValue> Reals(std::initializer_list<double> values) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    return args;
  }
  // The real answer of a call on real arguments (NaN, with a test failure, when there is none).
  static double Num(const char* name, std::initializer_list<double> values = {}) {
    RValue result = Call(name, Reals(values));
    const bool real = KindOf(&result) == VALUE_REAL;
    EXPECT_TRUE(real) << name;
    const double v = real ? result.val : std::nan("");
    FREE_RValue(&result);
    return v;
  }
  // Calls for the effect alone; the result must stay undefined.
  static void Do(const char* name, std::initializer_list<double> values = {}) { Do(name, Reals(values)); }
  static void Do(const char* name, std::vector<RValue> args) {
    RValue result = Call(name, std::move(args));
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    FREE_RValue(&result);
  }
};
