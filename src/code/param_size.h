#pragma once
// The operand size of an instruction by its data type, for walking bytecode outside the interpreter (the
// loader's patch pass): only the low 4 bits of the type count; 8, 4, 4, 8, 4, 4, 4 bytes for types 0-6 and 0
// for every other type.
int ParamSize(int type);
