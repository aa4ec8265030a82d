#pragma once
// Which Nox set an area stands for.
#include <string>

#include "NOXAccessor/Handles/AccessorRecords.h"

// The Nox set of a multi-area tile: "<document folder>/<image name>", or
// for an archive image its member in the archive's unpacked folder.
std::wstring GetTileFilePath(const tagAREA_HANDLE* area);
// The Nox set the area's unit stands for: the tile's, the archive member's
// or the file's own path.
std::wstring GetSourceFileName(const tagAREA_HANDLE* area);
