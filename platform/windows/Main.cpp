// Program entry of the game. The Linux host (window, main loop, input) is
// built here; until it lands the program only says what it is.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "Orvex: the game host is not built yet; the engine libraries and their tests are.\n");
    return 0;
}
