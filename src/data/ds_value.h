#pragma once
// How the ds containers keep script values: owned copies whose kind word may carry a nested-container mark in
// its top byte (bit 31 a ds_map handle, bit 30 a ds_list handle). Values handed back to scripts lose the top
// byte.
#include <cstdint>

#include "core/rvalue.h"

constexpr uint32_t DS_KIND_MASK = 0x00FFFFFFu;
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
// A kind word at or above this (unsigned) carries a nested-container mark.
constexpr uint32_t DS_MARK_ANY = 0x40000000u;

// Releases what a cell holds (marks included) and leaves it undefined.
void DsValue_Release(RValue* cell);

// Releases the cell, then copies the source into it keeping the source's kind word whole (marks travel).
void DsValue_Copy(RValue* cell, const RValue* source);

// A copy of a stored value for a script, marks removed; undefined when there is none (null).
void DsValue_Return(RValue& result, const RValue* stored);

// Makes the result undefined (releasing what it held).
void DsValue_Undefined(RValue& result);

// Makes the result the real `value` (releasing what it held).
void DsValue_Real(RValue& result, double value);

// The handle a marked value names: its numeric reading as a 32-bit integer, marks ignored.
int DsValue_NestedHandle(const RValue* cell);

// Moves cells inside one container: the bits travel, and an array owned by the old cell is owned by the new
// one. `DsValue_Move` leaves the source's bits in place (the caller overwrites them).
void DsValue_Move(RValue* dest, const RValue* source);
void DsValue_Swap(RValue* a, RValue* b);

// Grows a container's cell array to `wanted` cells, the new ones zero (the real 0), and sets *capacity. False
// when the memory manager refused the block (reported by it): the array keeps its block and its capacity.
bool DsValue_GrowCells(RValue** cells, int* capacity, int64_t wanted);

// Fresh values for native callers: a real, and a string holding its own copy of the text (a string without
// text for null). The caller releases them.
RValue DsValue_MakeReal(double value);
RValue DsValue_MakeString(const char* text);
