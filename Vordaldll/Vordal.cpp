#include "Vordaldll/Vordal.h"

int Initialize(void) { return 0; }

int Terminate(void) { return 0; }
