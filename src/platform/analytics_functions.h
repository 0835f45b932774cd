#pragma once
// Analytics events. The desktop has no analytics service: the hooks accept the events and drop them.
#include "code/function_table.h"

// One parameter of an extended event.
struct SKeyValueNumber {
  char const* key;
  double value;
};

// The back end's hooks (empty on Linux).
void QJAnalyticsEvent(char const* name);
void QJAnalyticsEventExt(char const* name, int count, SKeyValueNumber const* pairs);

// The hooks the built-ins call: the two above unless replaced (tests observe the calls this way).
struct AnalyticsHooks {
  void (*event)(char const* name);
  void (*eventExt)(char const* name, int count, SKeyValueNumber const* pairs);
};
// Installs `hooks` and returns the ones they replace.
AnalyticsHooks Wexo_SetAnalyticsHooks(AnalyticsHooks hooks);

MX_BUILTIN(F_Wexo_AnalyticsEvent);     // (name); no result
MX_BUILTIN(F_Wexo_AnalyticsEventExt);  // (name, key1, value1, key2, value2, ...); no result

// analytics_event, analytics_event_ext.
void Wexo_RegisterAnalyticsFunctions();
