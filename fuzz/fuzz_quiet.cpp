// The discarding console of the fuzz targets.
#include <cstdarg>
#include <cstdio>

#include "core/console.h"
#include "fuzz_target.h"

namespace {

class FormattingSink : public tagIConsole {
 public:
  bool Create(wchar_t const*, bool) override { return true; }
  void Output(char const* format, ...) override __attribute__((format(printf, 2, 3))) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
  }
};

FormattingSink g_sink;

}  // namespace

void FuzzQuietConsoles() { dbg_csol = rel_csol = init_csol = &g_sink; }
