#pragma once
// The running context of one bytecode invocation (fields in their order).
#include <cstdint>

class QJObjectBase;

struct VMExec {
  VMExec* child = nullptr;   // the context running inside this one
  VMExec* parent = nullptr;  // the context current when this one started
  uint8_t* stackBase = nullptr;
  int32_t localsBorrowed = 0;
  QJObjectBase* locals = nullptr;
  QJObjectBase* self = nullptr;
  QJObjectBase* other = nullptr;
};
