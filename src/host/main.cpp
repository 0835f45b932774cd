// Program entry. The runner cannot load and start a game yet: until it can, the program brings up the
// runtime foundation that exists, says what it is, and exits.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("Meteorax runner: the runtime foundation is built; loading and playing game.ios is not yet "
              "available.\n");
  return 0;
}
