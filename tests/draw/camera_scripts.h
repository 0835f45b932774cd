#pragma once
// A compiled build with two scripts (0 and 1) that record each run: the script, self, other and the current
// object at the time. The camera manager's script instance and the global object made here go at the end.
#include <gtest/gtest.h>

#include <vector>

#include "code/code_fixture.h"
#include "code/qjrvalue.h"
#include "draw/camera_manager.h"
#include "runner/instance/instance.h"

class CameraScripts : public CodeWorldTest {
 protected:
  struct Run {
    int script;
    CInstance* self;
    CInstance* other;
    int currentObject;
  };

  void SetUp() override {
    CodeWorldTest::SetUp();
    s_runs.clear();
    std::vector<uint32_t> records;
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t name = image_.Text(i == 0 ? "scr_camera_a" : "scr_camera_b");
      records.push_back(image_.U32(name));
      image_.U32(i);
    }
    const uint32_t body = image_.U32(2);
    for (uint32_t r : records) image_.U32(r);
    const int64_t size = image_.Offset() - body;
    image_.Install();
    table_[0] = SZSLFunc{"zsl_Script_a", reinterpret_cast<void*>(&Body<0>)};
    table_[1] = SZSLFunc{"zsl_Script_b", reinterpret_cast<void*>(&Body<1>)};
    vars_ = SLLVMVars{};
    vars_.nQJCode = 2;
    vars_.pZSLFuncs = table_;
    Code_Bind_LLVMVars(&vars_);
    g_fQJC = true;
    ASSERT_TRUE(Script_Load(image_.Data() + body, size, image_.Data()));
    ASSERT_TRUE(Script_Prepare());
    g_pGlobal = &global_;
  }
  void TearDown() override {
    delete g_CM.m_pScriptInstance;
    g_CM.m_pScriptInstance = nullptr;
    CodeWorldTest::TearDown();
  }

  static int Calls() { return static_cast<int>(s_runs.size()); }
  CInstance* GlobalInstance() { return &global_; }

  static inline std::vector<Run> s_runs;

 private:
  template <int N>
  static QJRValue& Body(CInstance* self, CInstance* other, QJRValue& result, int, QJRValue**) {
    s_runs.push_back({N, self, other, Current_Object});
    return result;
  }

  ImageBuilder image_;
  SZSLFunc table_[2] = {};
  SLLVMVars vars_{};
  CInstance global_{0.0f, 0.0f, 0, -1, false};
};
