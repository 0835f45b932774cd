#pragma once
// The ini_* built-ins: one open ini document at a time (g_IniFile), written when it is closed or replaced
// (only when something was set or deleted). Compiled scripts may call the QJZSL_ini_* entries directly.
#include "code/function_table.h"
#include "core/rvalue.h"

class IniFile;

// The open document of the ini_* functions, or null.
extern IniFile* g_IniFile;

MX_BUILTIN(F_IniOpenFromString);
MX_BUILTIN(F_IniOpen);
MX_BUILTIN(F_IniClose);
MX_BUILTIN(F_IniReadString);
MX_BUILTIN(F_IniReadReal);
MX_BUILTIN(F_IniWriteString);
MX_BUILTIN(F_IniWriteReal);
MX_BUILTIN(F_IniKeyExists);
MX_BUILTIN(F_IniSectionExists);
MX_BUILTIN(F_IniKeyDelete);
MX_BUILTIN(F_IniSectionDelete);

// A name that is not a string does nothing; else the open document is written (when changed) and closed and
// the named one read.
void QJZSL_ini_open(const RValue* name);
// The open document is written (when changed) and closed; a new one is parsed from the text (a value that is
// not a string is an empty text).
void QJZSL_ini_open_from_string(const RValue* text);
// The document's text as a string value (written when changed), and the document closed; "" without one.
void QJZSL_ini_close(RValue* result);
double QJZSL_ini_read_real(const char* section, const char* key, double defaultValue);
void QJZSL_ini_write_real(const char* section, const char* key, double value);

// Closes the open document without writing it (shutdown and tests).
void FINALIZE_IniFunctions();
