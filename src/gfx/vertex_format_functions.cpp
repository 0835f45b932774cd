/*
 * Script built-ins that build a custom vertex format step by step. vertex_format_begin opens a new
 * format in g_NewFormat and sets g_FormatBit to 1. Each add call appends one element with the
 * current bit and then doubles the bit. vertex_format_end registers the format, returns its id and
 * clears both globals. Add calls made outside a begin/end pair are reported and ignored.
 */
#include "gfx/vertex_format_functions.h"

#include <cstdio>

#include "code/builtin_result.h"
#include "code/error.h"
#include "code/function_table.h"
#include "core/argument_getters.h"
#include "gfx/buffer_vertex.h"
#include "gfx/gfx_lifecycle.h"
#include "gfx/graphics_flush.h"
#include "gfx/vertex_format.h"

VertexFormat* g_NewFormat = nullptr;
uint32_t g_FormatBit = 0;

namespace {
// Errors go to Error_Show_Action as "name(): what"; snprintf cuts a longer message at 127
// characters.
void Report(const char* name, const char* what) {
  char message[128];
  std::snprintf(message, sizeof message, "%s(): %s", name, what);
  Error_Show_Action(message, false);
}

// One element from the fixed add functions: needs an open format and a bit left.
void AddFixed(const char* name, int type, int usage) {
  // The open-format check comes first because g_FormatBit is also 0 when no format is open, which
  // would otherwise be reported as too many elements.
  if (g_NewFormat == nullptr) return Report(name, "haven't started a new format.");
  if (g_FormatBit == 0) return Report(name, "Too many elements");
  g_NewFormat->Add(type, usage, g_FormatBit);
  // The bit runs 1, 2, 4, ...; after the 32nd element 0x80000000 << 1 is 0 in 32 bits, so a 33rd
  // fixed add is reported as too many elements.
  g_FormatBit <<= 1;
}

MX_BUILTIN(F_VertexFormatBegin) {
  Result_SetReal(result, -1.0);
  if (argc != 0) return Report("vertex_format_begin", "Illegal argument count");
  if (g_NewFormat != nullptr)
    return Report("vertex_format_begin", "Can't start a new format, still creating another one.");
  g_NewFormat = NewVertexFormat();
  g_FormatBit = 1;
}

MX_BUILTIN(F_VertexFormatAddPosition) {
  AddFixed("vertex_format_add_position", VERTEX_TYPE_FLOAT2, ATTRIBUTE_USAGE_POSITION);
}
MX_BUILTIN(F_VertexFormatAddPosition3D) {
  AddFixed("vertex_format_add_position_3d", VERTEX_TYPE_FLOAT3, ATTRIBUTE_USAGE_POSITION);
}
MX_BUILTIN(F_VertexFormatAddColour) {
  AddFixed("vertex_format_add_colour", VERTEX_TYPE_COLOUR, ATTRIBUTE_USAGE_COLOUR);
}
MX_BUILTIN(F_VertexFormatAddNormal) {
  AddFixed("vertex_format_add_normal", VERTEX_TYPE_FLOAT3, ATTRIBUTE_USAGE_NORMAL);
}
MX_BUILTIN(F_VertexFormatAddTexcoord) {
  AddFixed("vertex_format_add_textcoord", VERTEX_TYPE_FLOAT2, ATTRIBUTE_USAGE_TEXCOORD);
}

// Any type and usage; usages 5 and 6 are stored as texture coordinates. The element count is not checked
// (an element past the 32nd gets bit 0).
MX_BUILTIN(F_VertexFormatAddCustom) {
  const int type = QJGetInt32(args, 0);
  int usage = QJGetInt32(args, 1);
  if (type < 1 || type > 6) return Report("vertex_format_add_custom", "illegal types");
  if (usage < 1 || usage > VERTEX_USAGE_MAX) return Report("vertex_format_add_custom", "illegal usage");
  // Adding needs an open format: without one the call is reported as the other add functions do.
  if (g_NewFormat == nullptr) return Report("vertex_format_add_custom", "haven't started a new format.");
  if (usage == 5 || usage == 6) usage = ATTRIBUTE_USAGE_TEXCOORD;
  g_NewFormat->Add(type, usage, g_FormatBit);
  g_FormatBit <<= 1;
}

MX_BUILTIN(F_VertexFormatEnd) {
  Result_SetReal(result, -1.0);
  if (g_NewFormat == nullptr)
    return Report("vertex_format_end", "Can't end format, you haven't started one yet.");
  Result_SetReal(result, AddVertexFormat(g_NewFormat));
  // The format now belongs to the registry, so the globals are cleared: the next begin can open a
  // new format, and shutdown will not free this one as the open format.
  g_NewFormat = nullptr;
  g_FormatBit = 0;
}

MX_BUILTIN(F_VertexFormatDelete) {
  // Pending vertices may use the format.
  Graphics::Flush();
  DeleteVertexFormat(GetVertexFormat(QJGetInt32(args, 0)));
}

// Each row gives the script name, the routine, its argument count and a flag; the colour and
// texcoord routines are each listed under two spellings.
constexpr BuiltinRegistration kRows[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0, false},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0, false},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0, false},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0, false},
    {"vertex_format_add_color", F_VertexFormatAddColour, 0, false},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0, false},
    {"vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0, false},
    {"vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0, false},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2, false},
    {"vertex_format_end", F_VertexFormatEnd, 0, false},
    {"vertex_format_delete", F_VertexFormatDelete, 1, false},
};
}  // namespace

void InitVertexFormats() {
  for (const BuiltinRegistration& row : kRows) Function_Add(row.name, row.routine, row.argc, row.flag);
}

// Flushes first so no pending batch still uses a buffer or format freed below; the open format is
// freed here because the registry never held it.
void FinalizeVertexFormatState() {
  Graphics::Flush();
  FreeVertexFormat(g_NewFormat);
  g_NewFormat = nullptr;
  g_FormatBit = 0;
  FreeAllBufferVertex();
  FreeVertexFormats();
}
