/*
 * Routes analytics_event and analytics_event_ext to a replaceable pair of hooks, which default to
 * the empty back-end functions. The extended handler gathers string-and-number pairs and calls the
 * extended hook. With no pair it falls back to the simple hook, and with any malformed pair it
 * only reports an error.
 */
#include "platform/analytics_functions.h"

#include <vector>

#include "code/builtin_args.h"
#include "code/error.h"
#include "platform/registration.h"

void QJAnalyticsEvent(char const*) {}
void QJAnalyticsEventExt(char const*, int, SKeyValueNumber const*) {}

namespace {
// Initialised statically, so the built-ins work before any Wexo_SetAnalyticsHooks call.
AnalyticsHooks s_hooks = {QJAnalyticsEvent, QJAnalyticsEventExt};
}  // namespace

AnalyticsHooks Wexo_SetAnalyticsHooks(AnalyticsHooks hooks) {
  // The old pair is copied before it is overwritten, so a caller can put it back afterwards.
  AnalyticsHooks const previous = s_hooks;
  s_hooks = hooks;
  return previous;
}

MX_BUILTIN(F_Wexo_AnalyticsEvent) { s_hooks.event(ArgString(argc, args, 0)); }

MX_BUILTIN(F_Wexo_AnalyticsEventExt) {
  char const* name = ArgString(argc, args, 0);
  std::vector<SKeyValueNumber> pairs;
  bool malformed = false;
  // Pairs from the second argument on, while two arguments remain; a trailing single one is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (KindOf(&args[i]) != VALUE_STRING || KindOf(&args[i + 1]) != VALUE_REAL) {
      malformed = true;
      // A bad pair makes the loop carry on, but the whole event is already dropped.
      continue;
    }
    // With ("lvl", "score", 10, "time", 3), argc is 5, i takes 1 and 3, and the pairs are (score,
    // 10) and (time, 3).
    pairs.push_back({QJGetString(args, i), args[i + 1].val});
  }
  if (malformed) {
    Error_Show("malformed analytics parameter must be string, number pair", false);
  } else if (!pairs.empty()) {
    // The vector lives only for this call, so a hook that keeps the pairs must copy them.
    s_hooks.eventExt(name, static_cast<int>(pairs.size()), pairs.data());
  } else {
    s_hooks.event(name);
  }
}

namespace {
BuiltinRegistration const kAnalyticsFunctions[] = {
    {"analytics_event", F_Wexo_AnalyticsEvent, 1, false},
    {"analytics_event_ext", F_Wexo_AnalyticsEventExt, -1, false},
};
}  // namespace

void Wexo_RegisterAnalyticsFunctions() { Wexo_AddRows(kAnalyticsFunctions); }
