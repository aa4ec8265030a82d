#pragma once
// The Nox write handle: a binary writer open on the handle's current unit.
#include <string>
#include <vector>

#include "NOXWriter/BinaryWriter.h"
#include "NOXWriter/NOXWriter.h"

struct tagNOXFileHandle : public CBinaryWriter {
    std::vector<std::wstring> unitPaths;  // empty for a handle that created its unit
    int currentUnit = 0;                  // the unit the stream has open
    int unitCount = 0;
};
