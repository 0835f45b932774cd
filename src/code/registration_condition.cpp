/*
 * Filters registration rows by their condition, reading the generation flag and workshop mode as
 * each row is checked; only rows whose condition holds reach Function_Add.
 */
#include "code/function_table.h"
#include "runner/load/game_flags.h"

bool RegistrationConditionHolds(RegistrationCondition condition) {
  switch (condition) {
    case kNewGeneration: return g_isVorn;
    case kOldGeneration: return !g_isVorn;
    case kNoWorkshop: return !g_SteamWorkshop;
    case kAlways: break;
  }
  // kAlways, and any value not listed, registers.
  return true;
}

void Function_AddRows(const ConditionalRegistration* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const BuiltinRegistration& row = rows[i].row;
    if (RegistrationConditionHolds(rows[i].when)) Function_Add(row.name, row.routine, row.argc, row.flag);
  }
}
