#pragma once
// Mixed into file units that are TIFF files: a libtiff handle opened on
// first use and closed with the unit.
#include <tiffio.h>

#include <string>
#include <vector>

#include "CommonUtil/PluginOnly/BinaryFileReader.h"

class CTiffImageDoc {
public:
    // Only the name is kept; the other arguments are those of the file unit
    // built beside it.
    CTiffImageDoc(CommonUtil::String fileName, std::vector<std::wstring>& expectedFileExtensions, bool isFileBigEndian,
                  bool strictMode);
    virtual ~CTiffImageDoc();
    CTiffImageDoc(const CTiffImageDoc&) = delete;
    CTiffImageDoc& operator=(const CTiffImageDoc&) = delete;

    // Opens the file for reading on first call; null while it cannot be
    // opened (the next call tries again).
    TIFF* TiffFilePtr();

private:
    TIFF* _TiffFilePtr = nullptr;
    std::wstring _FileName;
};
