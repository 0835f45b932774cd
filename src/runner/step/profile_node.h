#pragma once
// A profiler node timed over a scope when profiling is on.
#include "net/profiler.h"

class ProfileNode {
 public:
  ProfileNode(int kind, int id) : on_(g_bProfile) {
    if (on_) g_Profiler.Push(kind, id);
  }
  ~ProfileNode() {
    if (on_) g_Profiler.Pop();
  }
  ProfileNode(const ProfileNode&) = delete;
  ProfileNode& operator=(const ProfileNode&) = delete;

 private:
  bool on_;
};
