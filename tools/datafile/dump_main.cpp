// datafile-dump <file>: prints what the runner's loader reads from a game data file.
#include <cstdio>

#include "datafile/dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: datafile-dump <file>\n");
    return 2;
  }
  return datafile::DumpGameFile(argv[1]);
}
