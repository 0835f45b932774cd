#pragma once
// Calling the layer built-ins by name from tests: the layer functions are registered into a fresh function
// table for the fixture's life; results come back as reals, texts or rows of reals.
#include <string>
#include <vector>

#include "code/error.h"
#include "room/layer_world.h"
#include "support/builtin_call.h"
#include "support/recording_console.h"

class LayerCalls : public LayerWorld {
 protected:
  LayerCalls() {
    FINALIZE_Code_Function();
    CLayerManager::InitLayerFunctions();
    Run_Room = room();
  }
  ~LayerCalls() override { FINALIZE_Code_Function(); }

  static RValue Call(const char* name, std::initializer_list<RValue> values) {
    ArgList args(values);
    return CallBuiltin(RegisteredRoutine(name), args);
  }
  static double Num(const char* name, std::initializer_list<RValue> values = {}) {
    RValue r = Call(name, values);
    EXPECT_EQ(KindOf(&r), static_cast<uint32_t>(VALUE_REAL)) << name;
    const double v = r.val;
    FREE_RValue(&r);
    return v;
  }
  static std::string Text(const char* name, std::initializer_list<RValue> values) {
    RValue r = Call(name, values);
    std::string text =
        KindOf(&r) == VALUE_STRING && r.pRefString->get() != nullptr ? r.pRefString->get() : "<none>";
    FREE_RValue(&r);
    return text;
  }
  static std::vector<double> Row(const char* name, std::initializer_list<RValue> values) {
    RValue r = Call(name, values);
    std::vector<double> row;
    EXPECT_EQ(KindOf(&r), static_cast<uint32_t>(VALUE_ARRAY)) << name;
    if (KindOf(&r) == VALUE_ARRAY && r.pRefArray->length > 0)
      for (int i = 0; i < r.pRefArray->m_Array[0].length; ++i)
        row.push_back(r.pRefArray->m_Array[0].arr[i].val);
    FREE_RValue(&r);
    return row;
  }

  // What the error display logged while `call` ran (headless, from a clean error state); the debug console's
  // own lines are kept apart.
  template <typename F>
  std::string ErrorReport(F&& call) {
    INITIALIZE_Code_Error();
    g_fNoErrorWindow = true;
    const size_t before = consoles_.release.messages.size();
    call();
    std::string report;
    for (size_t i = before; i < consoles_.release.messages.size(); ++i)
      report += consoles_.release.messages[i];
    INITIALIZE_Code_Error();
    return report;
  }
  static bool Reports(const std::string& report, const std::string& message) {
    return report.rfind("ERROR!!! :: ", 0) == 0 && report.find(message) != std::string::npos;
  }

  ConsoleRecording consoles_;
};
