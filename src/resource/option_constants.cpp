/*
 * Storage for the option constants: a count, the name texts and the value texts, all empty at
 * start.
 */
#include "resource/option_constants.h"

int32_t option_const_numb = 0;
char** option_const_name = nullptr;
char** option_const_val = nullptr;
