#pragma once
// The input record file: the latched input of every step as one fixed-size record, with no header, so a run
// can be written ("-record <file>") and later fed from the file instead of the keyboard and mouse
// ("-playback <file>").
//
// Record layout, integers little-endian, no gaps:
//      0  2     last character          2,060  256  keys held           2,908  30  buttons held
//      2  2050  typed text (1,025 units) 2,316  256  keys released       2,938  30  buttons released
//  2,052  4     last key                2,572  256  keys pressed        2,968  30  buttons pressed
//  2,056  4     current key             2,828  40   last buttons        2,998  10  wheel up
//                                        2,868  40   current buttons     3,008  10  wheel down
//  3,018  8     spare pair (written 0, ignored)   3,026  4  raw pointer x   3,030  4  raw pointer y
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t IO_RECORD_SIZE = 3034;

// The open record file (null when none).
extern FILE* g_hIOFile;

// Opens the file named by the command line (inside IO_Init). Playback wins over recording (the record switch
// is cleared and the file only read); recording creates or truncates it. An open file is closed first; the
// stream is unbuffered. A file that cannot be opened is named in one console line.
void IO_Record_Open();
// Closes the file and forgets it.
void IO_Record_Close();

// Assembles the record of the current input state into `out` (IO_RECORD_SIZE bytes).
void IO_Record_Assemble(uint8_t* out);
// Takes the fields of a record of `size` bytes into the input state; only whole fields are taken, so a short
// record leaves the rest unchanged. Returns whether the raw pointer fields were taken.
bool IO_Record_Apply(const uint8_t* record, size_t size);

// Writes the current input state as one record and flushes (nothing without a file).
void IO_Record();
// Reads the next record into the input state, while the file is open and its end has not been met. The end is
// met only by a read that came up short. The typed text's last unit is forced to 0; the recorded pointer also
// becomes device 0's latched position.
void IO_Playback_Update();
