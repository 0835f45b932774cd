/*
 * A null array or a count of 0 or less records no arguments at all.
 */
#include "os/launch_arguments.h"

int g_nArgC = 0;
char** g_pArgV = nullptr;

void SetLaunchArguments(int argc, char** argv) {
  g_nArgC = argv != nullptr && argc > 0 ? argc : 0;
  g_pArgV = g_nArgC > 0 ? argv : nullptr;
}
