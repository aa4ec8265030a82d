#include "ZygLoader/TileFile/KuvFile.h"

#include <cerrno>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// Built once: the base keeps a reference only while it checks the name.
std::vector<std::wstring>& ExpectedFileExtensions()
{
    static std::vector<std::wstring> extensions = CKuvFile::InitExpectedFileExtensions();
    return extensions;
}

constexpr bool kLittleEndian = false;

}  // namespace

std::vector<std::wstring> CKuvFile::InitExpectedFileExtensions() { return {L"kuv", L"tif", L"tiff"}; }

CKuvFile::CKuvFile(CommonUtil::String fileName, bool strictMode, CZygMultiDimImage& multiDimImg, bool isOmeTiff)
    : CImgDocFileUnit(fileName, multiDimImg.ID(), ExpectedFileExtensions(), kLittleEndian, strictMode,
                      &multiDimImg.ParentImgDoc()),
      CXmlImageDoc(fileName, ExpectedFileExtensions(), kLittleEndian, strictMode),
      CTiffImageDoc(fileName, ExpectedFileExtensions(), kLittleEndian, strictMode),
      MultiDimImg(multiDimImg)
{
    if (errno != 0) {
        return;
    }
    _IsOmeTiff = isOmeTiff;
    ContinueCtor();
}

// Tiles, headers and the TIFF and XML views go with their members and bases.
CKuvFile::~CKuvFile() = default;

bool CKuvFile::ReadFileHeader()
{
    if (_IsOmeTiff) {
        return true;
    }
    ReadKuvVolumeHeader(*this, KuvVolumeHeader);
    return true;
}

bool CKuvFile::ReadFileMetaData()
{
    if (_IsOmeTiff) {
        return ReadOmeTiffFileMetaData();
    }
    return ReadAdditionalHeader() && ReadUsedChunks();
}

bool CKuvFile::ReadAdditionalHeader()
{
    return ReadKuvAdditionalHeader(*this, KuvVolumeHeader.AdditionalHeaderOffset, KuvAdditionalHeader);
}

// The table reader also checks the largest indexes against the stack.
bool CKuvFile::ReadUsedChunks()
{
    return ReadKuvTileTable(*this, KuvVolumeHeader, KuvStackLayoutOf(MultiDimImg), _Table);
}
