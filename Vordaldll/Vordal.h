#pragma once
// The exported C interface of libVordaldll.
#include "CommonDefinitions/Export.h"

VORDAL_API int Initialize(void);
VORDAL_API int Terminate(void);
