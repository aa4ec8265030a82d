/*
 * Opens the TIFF file through the checked libtiff wrappers when its handle is first asked for,
 * hands out that same handle on later calls and closes it on destruction.
 */
#include "CommonImageAccess/Tiff/TiffImageDoc.h"

#include <utility>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"

CTiffImageDoc::CTiffImageDoc(CommonUtil::String fileName, std::vector<std::wstring>& /*expectedFileExtensions*/,
                             bool /*isFileBigEndian*/, bool /*strictMode*/)
    : _FileName(std::move(fileName))
{
}

CTiffImageDoc::~CTiffImageDoc()
{
    if (_TiffFilePtr != nullptr) {
        CIA::TIFFClose(_TiffFilePtr);
    }
}

TIFF* CTiffImageDoc::TiffFilePtr()
{
    if (_TiffFilePtr == nullptr) {
        _TiffFilePtr = CIA::TIFFOpenW(_FileName.c_str(), "r");
    }
    return _TiffFilePtr;
}
