// The uniform setters by name without a renderer: called with no argument at all (no uniform handle) they
// read nothing past their arguments and set nothing.
#include <gtest/gtest.h>

#include "code/function_table.h"
#include "gfx/gfx_lifecycle.h"
#include "support/builtin_call.h"

namespace {

TEST(ShaderFunctions, UniformSettersWithoutArgumentsDoNothing) {
  int index = -1;
  if (!Code_Function_Find("shader_set_uniform_f", &index)) InitShaderFunctions();
  for (const char* name : {"shader_set_uniform_f", "shader_set_uniform_i"}) {
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    const char* found = nullptr;
    BuiltinRoutine routine = nullptr;
    int argc = 0, flag = 0;
    Code_Function_GET_the_function(index, &found, &routine, &argc, &flag);
    ASSERT_NE(routine, nullptr);
    RValue result = Undefined();
    routine(result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(KindOf(&result), VALUE_UNDEFINED) << name;
  }
}

}  // namespace
