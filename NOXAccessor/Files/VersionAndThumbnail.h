#pragma once
// The version written into the units of files made in write mode.
#include "NOXLoader/NOXLoader.h"

// Every field 0 except the creator tag "VORDA" and the version 2.1.1.1.
void GetHeaderVersionInfoForWriteMode(NOXL_UNIT_HEADER_INFO& info);
