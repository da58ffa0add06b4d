// Program entry of the game: the host does the rest. The program reads no
// arguments.
#include "platform/windows/Application.h"

int main() { return Orvex::WinMainBody(); }
