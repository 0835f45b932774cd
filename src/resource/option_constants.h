#pragma once
// The constants of the game options: names and value texts, owned by the options table.
#include <cstdint>

extern int32_t option_const_numb;
extern char** option_const_name;
extern char** option_const_val;
