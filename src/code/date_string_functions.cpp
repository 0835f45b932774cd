// The date built-ins that format a date-time as text in the user's locale.
#include <locale.h>

#include <ctime>

#include "code/builtin_args.h"
#include "code/date_functions.h"
#include "code/date_support.h"

namespace {

constexpr int kTextSize = 1024;

// Formats the value of argument 0 with strftime in the user's environment locale. The locale is switched for
// this thread and this call only, so the process stays in the "C" locale.
void ResultDateText(RValue& result, int argc, RValue* args, const char* conversion) {
  struct tm fields {};
  if (!DateBreakDownValue(ArgReal(argc, args, 0), &fields)) {
    QJCreateString(&result, "invalid time");
    return;
  }
  char text[kTextSize];
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  locale_t previous = static_cast<locale_t>(0);
  if (user != static_cast<locale_t>(0)) previous = uselocale(user);
  const size_t length = strftime(text, sizeof text, conversion, &fields);
  if (user != static_cast<locale_t>(0)) {
    uselocale(previous);
    freelocale(user);
  }
  text[length] = '\0';
  QJCreateString(&result, text);
}

}  // namespace

MX_BUILTIN(F_DateDateTimeString) { ResultDateText(result, argc, args, "%c"); }
MX_BUILTIN(F_DateDateString) { ResultDateText(result, argc, args, "%x"); }
MX_BUILTIN(F_DateTimeString) { ResultDateText(result, argc, args, "%X"); }
