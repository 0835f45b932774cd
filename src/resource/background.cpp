#include "resource/background.h"

int Background_Number() { return 0; }
bool Background_Exists(int) { return false; }
CBackground* Background_Data(int) { return nullptr; }
int Background_Find(char const*) { return -1; }
