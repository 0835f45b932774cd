#pragma once
// Extension records in the older stream form (each opening with the mark 700), shared by the tests and the
// fuzz seeds. An include file "ext.dll" (kind 3, init "ext_init", final "ext_final") with `functions`
// functions ("ext_fN" = symbol "sym_N", kind 12 for even N, id N, N % 5 arguments, argument kinds alternating
// 1 and 0, result kind `resultKind`) and `constants` constants ("EXT_CN" = "N"). `mark` replaces 700 on the
// include file itself.
#include <string>

#include "core/stream.h"

inline void WriteExtensionFunctionStream(CStream* s, int n, int resultKind, int mark = 700) {
  s->WriteInteger(mark);
  s->WriteString(("ext_f" + std::to_string(n)).c_str());
  s->WriteString(("sym_" + std::to_string(n)).c_str());
  s->WriteInteger(n % 2 == 0 ? 12 : 0);
  s->WriteInteger(n);
  s->WriteInteger(n % 5);
  for (int i = 0; i < 16; ++i) s->WriteInteger(i % 2 == 0 ? 1 : 0);
  s->WriteInteger(resultKind);
}

inline void WriteExtensionConstantStream(CStream* s, int n, int mark = 700) {
  s->WriteInteger(mark);
  s->WriteString(("EXT_C" + std::to_string(n)).c_str());
  s->WriteString(std::to_string(n).c_str());
}

inline CStream* WriteExtensionFileStream(int functions, int constants, int resultKind = 1, int mark = 700) {
  auto* s = new CStream(0);
  s->WriteInteger(mark);
  s->WriteString("ext.dll");
  s->WriteInteger(3);
  s->WriteString("ext_init");
  s->WriteString("ext_final");
  s->WriteInteger(functions);
  for (int i = 0; i < functions; ++i) WriteExtensionFunctionStream(s, i, resultKind);
  s->WriteInteger(constants);
  for (int i = 0; i < constants; ++i) WriteExtensionConstantStream(s, i);
  return s;
}
