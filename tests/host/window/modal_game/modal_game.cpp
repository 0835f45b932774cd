// The compiled scripts of a tiny game for the program's window suite: linked with the program's own main
// (src/host/main.cpp), they make a program that runs like Meteorax's but whose room creation code puts up a
// modal at once. Code 0 asks a yes/no question (action_if_question), code 1 shows a message with two buttons
// (show_message_ext), code 2 a three-line message with three buttons, code 3 a message with a web address
// and a caption with a line break; each says in the log when it asks and what the answer was, so a test can
// wait until the modal is up and see how it was answered.
#include "code/compiled_code.h"
#include "code/qjrvalue.h"
#include "code/stack_trace.h"
#include "core/console.h"
#include "core/rvalue_conversions.h"
#include "runner/load/game_file.h"

namespace {

SFuncRef g_FUNC_action_if_question{"action_if_question", 0}, g_FUNC_show_message_ext{"show_message_ext", 0};

SVarRef* g_Vars[] = {nullptr};
SFuncRef* g_Funcs[] = {&g_FUNC_action_if_question, &g_FUNC_show_message_ext, nullptr};

QJRValue Text(const char* text) {
  QJRValue value;
  QJSetString(&value, text);
  return value;
}

// Calls the built-in, then logs its result (as an integer) after `what`.
template <size_t N>
void AskAndLog(CInstance* self, CInstance* other, const SFuncRef& function, QJRValue* (&args)[N], const char* what) {
  SQJStackTrace record{SQJStackTrace::s_pStart, what, 1};
  SQJStackTrace::s_pStart = &record;
  rel_csol->Output("%s: asking\n", what);
  QJRValue result;
  QJZSL_CallLegacyFunction(self, other, result, static_cast<int>(N), function.index, args);
  rel_csol->Output("%s: answered %d\n", what, static_cast<int>(REAL_RValue_Ex(&result)));
  SQJStackTrace::s_pStart = record.pNext;
}

void zsl_Room_question_Create(CInstance* self, CInstance* other) {
  QJRValue text = Text("Quit now?");
  QJRValue* args[] = {&text};
  AskAndLog(self, other, g_FUNC_action_if_question, args, "question");
}

void zsl_Room_message_Create(CInstance* self, CInstance* other) {
  QJRValue text = Text("Hello"), yes = Text("Yes"), no = Text("No"), none = Text("");
  QJRValue* args[] = {&text, &yes, &no, &none};
  AskAndLog(self, other, g_FUNC_show_message_ext, args, "message");
}

void zsl_Room_three_Create(CInstance* self, CInstance* other) {
  QJRValue text = Text("Your ship was lost.\nTry again from\nthe first room?"), yes = Text("Yes"), no = Text("No"),
           later = Text("Later");
  QJRValue* args[] = {&text, &yes, &no, &later};
  AskAndLog(self, other, g_FUNC_show_message_ext, args, "message");
}

void zsl_Room_long_Create(CInstance* self, CInstance* other) {
  QJRValue text = Text("Read https://example.invalid/meteorax/help/how-to-play.html first."),
           yes = Text("Yes\nplease"), no = Text("No"), none = Text("");
  QJRValue* args[] = {&text, &yes, &no, &none};
  AskAndLog(self, other, g_FUNC_show_message_ext, args, "message");
}

SZSLFunc g_ZSLFuncs[] = {
    {"zsl_Room_question_Create", reinterpret_cast<void*>(&zsl_Room_question_Create)},
    {"zsl_Room_message_Create", reinterpret_cast<void*>(&zsl_Room_message_Create)},
    {"zsl_Room_three_Create", reinterpret_cast<void*>(&zsl_Room_three_Create)},
    {"zsl_Room_long_Create", reinterpret_cast<void*>(&zsl_Room_long_Create)},
};

}  // namespace

void InitLLVM(SLLVMVars* vars) {
  vars->pWAD = nullptr;
  vars->nWADFileLength = 0;
  vars->nGlobalVariables = 0;
  vars->nInstanceVariables = 0;
  vars->nQJCode = static_cast<int32_t>(sizeof g_ZSLFuncs / sizeof g_ZSLFuncs[0]);
  vars->pVars = g_Vars;
  vars->pFuncs = g_Funcs;
  vars->pZSLFuncs = g_ZSLFuncs;
  vars->ppQJStackTrace = &SQJStackTrace::s_pStart;
}
