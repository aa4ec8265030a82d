// A minimal plug-in library for the loader tests: one exported function.
#include "CommonDefinitions/Export.h"

VORDAL_API int PalTestPluginAnswer(void) { return 42; }
