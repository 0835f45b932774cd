#pragma once
// The text built-ins: font and alignment state, measuring and the plain, extended, transformed and coloured
// draws. Drawing built-ins take any value as their text (its text form); measuring ones take a string
// argument. Every handler hands the text layer a private copy, since line splitting rewrites it.
#include <cstddef>

#include "code/function_table.h"
#include "core/rvalue.h"

// The 22 rows, in registration order.
constexpr size_t TEXT_FUNCTION_COUNT = 22;
extern const ConditionalRegistration g_TextFunctionRows[TEXT_FUNCTION_COUNT];

// The text form of a value in a new memory-manager block that starts at `capacity` bytes and is cut to its
// length; the caller frees *out.
void GetTextFromArg(RValue const* value, int capacity, char** out);

// Entries compiled game code calls directly; each copies its text before drawing.
void QJZSL_draw_set_font(int font);
void QJZSL_draw_set_halign(int align);
void QJZSL_draw_set_valign(int align);
void QJZSL_draw_text(float x, float y, char const* text);
void QJZSL_draw_text_transformed(float x, float y, char const* text, float xscale, float yscale, float angle);
void QJZSL_draw_text_color(float x, float y, char const* text, int c1, int c2, int c3, int c4, float alpha);
void QJZSL_draw_text_transformed_color(float x, float y, char const* text, float xscale, float yscale, float angle,
                                       int c1, int c2, int c3, int c4, float alpha);
void QJZSL_draw_text_ext_color(float x, float y, char const* text, int sep, int w, int c1, int c2, int c3, int c4,
                               float alpha);
void QJZSL_draw_text_ext_transformed_color(float x, float y, char const* text, int sep, int w, float xscale,
                                           float yscale, float angle, int c1, int c2, int c3, int c4, float alpha);
