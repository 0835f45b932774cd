/*
 * Each timeline_* built-in reads its time-line index from the first argument as a 32-bit integer
 * and resolves it through the time-line table. Queries write a number or string into the result,
 * while edits leave it untouched. The moment built-ins pass the step (argument 1) and script
 * (argument 2) to CTimeLine. The registration rows bind script names to these functions with their
 * argument counts.
 */
#include "gameplay/timeline_functions.h"

#include "code/builtin_result.h"
#include "code/error.h"
#include "core/argument_getters.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "gameplay/timeline.h"

namespace {

// TimeLine_Data gives null for an empty or out-of-range slot, so every caller checks the pointer
// before using it.
CTimeLine* TimeLineArg(RValue* args) { return TimeLine_Data(QJGetInt32(args, 0)); }

MX_BUILTIN(F_TimeLineExists) { Result_SetReal(result, TimeLineArg(args) != nullptr ? 1.0 : 0.0); }
MX_BUILTIN(F_TimeLineGetName) {
  FREE_RValue(&result);
  QJCreateString(&result, TimeLine_Name(QJGetInt32(args, 0)));
}
MX_BUILTIN(F_TimeLineAdd) { Result_SetReal(result, TimeLine_Add()); }
MX_BUILTIN(F_TimeLineDelete) {
  // A missing slot shows an error and gives 0; a deleted time line gives 1.
  if (!TimeLine_Delete(QJGetInt32(args, 0))) {
    Error_Show_Action("Trying to delete non-existing timeline.", false);
    Result_SetReal(result, 0);
    return;
  }
  Result_SetReal(result, 1);
}
MX_BUILTIN(F_TimeLineMomentClear) {
  const int step = QJGetInt32(args, 1);
  if (CTimeLine* line = TimeLineArg(args)) line->DeleteMoment(step);
}
MX_BUILTIN(F_TimeLineClearAll) {
  if (CTimeLine* line = TimeLineArg(args)) line->Clear();
}
// Ignores its three arguments and leaves the result as it was.
MX_BUILTIN(F_TimeLineMomentAdd) { dbg_csol->Output("timeline_moment_add :: deprecated function\n"); }
MX_BUILTIN(F_TimeLineMomentAddScript) {
  const int step = QJGetInt32(args, 1), script = QJGetInt32(args, 2);
  CTimeLine* line = TimeLineArg(args);
  if (line == nullptr) return;
  // AddMomentScript would leave an existing moment unchanged, so an existing step is handed to
  // MakeMomentScript, which releases its event and sets the script.
  if (line->Find(step) < 0)
    line->AddMomentScript(step, script);
  else
    line->MakeMomentScript(step, script);
}
MX_BUILTIN(F_TimeLineSize) {
  const CTimeLine* line = TimeLineArg(args);
  Result_SetReal(result, line != nullptr ? line->GetCount() : -1);
}
MX_BUILTIN(F_TimeLineMaxMoment) {
  const CTimeLine* line = TimeLineArg(args);
  // Moments are kept in increasing step order, so the last one holds the largest step: steps 0,
  // 15, 40 give 40.
  Result_SetReal(result, line == nullptr ? -1 : line->GetCount() == 0 ? 0 : line->GetStep(line->GetCount() - 1));
}

}  // namespace

// timeline_name and timeline_get_name share one function.
const ConditionalRegistration g_TimeLineFunctionRows[TIMELINE_FUNCTION_COUNT] = {
    {{"timeline_name", F_TimeLineGetName, 1, false}, kAlways},
    {{"timeline_exists", F_TimeLineExists, 1, false}, kAlways},
    {{"timeline_get_name", F_TimeLineGetName, 1, false}, kAlways},
    {{"timeline_add", F_TimeLineAdd, 0, true}, kAlways},
    {{"timeline_delete", F_TimeLineDelete, 1, true}, kAlways},
    {{"timeline_moment_clear", F_TimeLineMomentClear, 2, true}, kAlways},
    {{"timeline_clear", F_TimeLineClearAll, 1, true}, kAlways},
    {{"timeline_moment_add", F_TimeLineMomentAdd, 3, true}, kAlways},
    {{"timeline_moment_add_script", F_TimeLineMomentAddScript, 3, true}, kAlways},
    {{"timeline_size", F_TimeLineSize, 1, true}, kAlways},
    {{"timeline_max_moment", F_TimeLineMaxMoment, 1, true}, kAlways},
};
