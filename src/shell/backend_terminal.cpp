// Terminal backend: not yet available, the program runs headless.
#include "shell/backends.h"

Backend* MakeTerminalBackend()
{
    return nullptr;
}
