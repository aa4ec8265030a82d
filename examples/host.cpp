// A small host of libVordaldll: initialises the library, uses its C
// interface and terminates it, printing what it did.
#include <cstdio>

#include "Vordaldll/Vordal.h"

int main()
{
    const int initResult = Initialize();
    std::printf("Initialize: %d\n", initResult);
    if (initResult != 0) {
        return 1;
    }
    const int termResult = Terminate();
    std::printf("Terminate: %d\n", termResult);
    return termResult == 0 ? 0 : 1;
}
