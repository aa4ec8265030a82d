/*
 * Owns the coordinates pushed into it, so nobody else may delete them.
 */
#include "CommonImageAccess/Coordinate/TmpCoordDeletor.h"

#include "CommonUtil/PluginOnly/Containers.h"

CTmpCoordDeletor::~CTmpCoordDeletor() { CallDeleteOnAllPointersIn(v); }
