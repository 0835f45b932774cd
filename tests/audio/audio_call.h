#pragma once
// The audio world with the sound built-ins registered, called by name as the script calls them: the
// current built-in is noted (so argument errors name it) and the result starts undefined, as for a call from
// compiled code.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio/audio_lifecycle.h"
#include "audio/audio_world.h"
#include "code/function_table.h"
#include "core/argument_getters.h"
#include "core/string_nursery.h"
#include "support/builtin_call.h"
#include "support/value_cells.h"

class AudioCallWorld : public AudioWorld {
 protected:
  void SetUp() override {
    AudioWorld::SetUp();
    FINALIZE_Code_Function();
    InitSoundFunctions();
  }
  void TearDown() override {
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    AudioWorld::TearDown();
  }

  // A copy of the mixer's record of voice k's source, as last set.
  static ALsource SourceRecord(int voice) {
    ALCcontext* context = alcGetCurrentContext();
    alcSuspendContext(context);
    ALsource copy = *context->FindSource(g_pAudioSources[static_cast<size_t>(voice)]);
    alcProcessContext(context);
    return copy;
  }
  // The pool index of the voice a handle names (-1 when none).
  static int VoiceIndex(int handle) {
    for (size_t i = 0; i < playingsounds.size(); ++i)
      if (playingsounds[i]->m_handle == handle) return static_cast<int>(i);
    return -1;
  }

  // Calls the built-in with the arguments (released afterwards); the caller releases the result.
  static RValue Call(const char* name, std::vector<RValue> args = {}) { return CallByName(name, args); }
  // The real answer of a call on real arguments (NaN, with a test failure, when the answer is not a real).
  static double CallReal(const char* name, std::initializer_list<double> values = {}) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = Call(name, args);
    const bool real = KindOf(&result) == VALUE_REAL;
    EXPECT_TRUE(real) << name << " answered kind " << KindOf(&result);
    const double v = real ? result.val : std::nan("");
    FREE_RValue(&result);
    return v;
  }
  // Calls for the effect alone; the result must stay as prepared (undefined).
  static void CallNoResult(const char* name, std::initializer_list<double> values = {}) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = Call(name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
    FREE_RValue(&result);
  }
  // The text answer of a call on real arguments.
  static std::string CallText(const char* name, std::initializer_list<double> values = {}) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = Call(name, args);
    std::string text;
    if (KindOf(&result) == VALUE_STRING && result.pRefString != nullptr &&
        result.pRefString->get() != nullptr)
      text = result.pRefString->get();
    else
      ADD_FAILURE() << name << " did not answer a string";
    FREE_RValue(&result);
    return text;
  }
};
