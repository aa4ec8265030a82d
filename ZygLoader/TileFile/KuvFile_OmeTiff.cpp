// An OME-TIFF tile-data file: the tile table comes from the TIFF
// directories and the OME-XML of directory 0.
#include <cerrno>
#include <memory>

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/TileFile/JpegTables.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/TileFile/OmeTiffTileTable.h"
#include "ZygLoader/ZygFrame.h"

namespace {

struct TiffCloser {
    void operator()(TIFF* tif) const { CIA::TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

}  // namespace

std::wstring CKuvFile::GetXmlMetadataString()
{
    TIFF* tif = TiffFilePtr();
    if (tif == nullptr) {
        return L"";
    }
    CIA::TIFFSetDirectory(tif, 0);
    const char* description = nullptr;
    if (CIA::TIFFGetField_mayFail(tif, TIFFTAG_IMAGEDESCRIPTION, &description) != 1 || description == nullptr) {
        return L"";
    }
    return ToWide(description);
}

bool CKuvFile::ReadOmeTiffFileMetaData()
{
    // The kept handle serves the description and, later, the tiles.
    if (TiffFilePtr() == nullptr) {
        errno = ENOEXEC;
        return false;
    }
    errno = 0;
    // False with errno 0: no XML; with errno set: XML that does not parse.
    if (!ReadFileMetadata() && errno != 0) {
        return false;
    }
    // The walk moves directories on a handle of its own.
    const TiffHandle walk(CIA::TIFFOpenW(FileName().c_str(), "r"));
    if (walk == nullptr) {
        errno = ENOEXEC;
        return false;
    }
    ReadOmeTiffTileTable(walk.get(), FileSize(), Metadata, _Table.KuvTiles, _imageTags);
    errno = 0;
    return true;
}

CArrayStartAndSize<unsigned char> CKuvFile::JpegTablesOfDirectory(uint32_t directory)
{
    auto found = _JpegTables.find(directory);
    if (found == _JpegTables.end()) {
        TIFF* tif = TiffFilePtr();
        VORDAL_ASSERT(_IsOmeTiff && tif != nullptr);
        SelectTiffDirectory(tif, directory);
        found = _JpegTables.emplace(directory, JpegTablesOfCurrentDirectory(tif)).first;
    }
    std::vector<unsigned char>& tables = found->second;
    return {tables.data(), static_cast<uint32_t>(tables.size())};
}
