#pragma once
// Whether the current frame is profiled. It lives on the lowest floor so that every instrumented site,
// the interpreter's included, tests this one flag before it calls into the profiler: an idle profiler costs
// one test per site. Only the profiler's frame bracket sets it (main thread).
extern bool g_bProfile;
