// Small helpers of the error module: debug-console printing, integer text and the locals object of calls.
#include <cstdarg>
#include <cstdio>

#include "code/error.h"
#include "core/console.h"
#include "core/text_convert.h"
#include "script/object_base.h"

void QJprintf(const char* format, ...) {
  if (format == nullptr) return;
  char text[ERROR_MESSAGE_SIZE];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  dbg_csol->Output("%s", text);
}

char* qjitoa(int value, char* buffer, int radix) { return _itoa(value, buffer, radix); }

QJObjectBase* QJAllocLocalStackNew(int slots) {
  QJObjectBase* locals =
      QJObjectBase::Alloc(slots > 0 ? static_cast<unsigned>(slots) : 0u, VALUE_UNSET, true);
  locals->m_pClassName = "Locals";
  locals->m_pScope = nullptr;
  return locals;
}
