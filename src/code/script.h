#pragma once
// Scripts of the game, by number.

// The highest script number whose name equals `name` exactly, -1 when none.
int Script_Find(const char* name);
