/*
 * Reads a built-in's text argument, treating one not passed as undefined.
 */
#include "code/builtin_args.h"

const char* ArgString(int argc, RValue* args, int i) {
  if (i < argc) return QJGetString(args, i);
  RValue padded[8];
  for (RValue& cell : padded) cell = g_undefined;
  return i < 8 ? QJGetString(padded, i) : QJGetString(padded, 0);
}
