#pragma once
// The tile-data file of one image stack: a Kuv file or an OME-TIFF file in
// the stack's folder beside the container. Construction reads the headers
// and the whole tile table; the tiles' bytes are read only when asked for.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CommonImageAccess/Document/ImgDocFileUnit.h"
#include "CommonImageAccess/Document/XmlImageDoc.h"
#include "CommonImageAccess/Tiff/TiffImageDoc.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"
#include "ZygLoader/TileFile/KuvAdditionalHeader.h"
#include "ZygLoader/TileFile/KuvTileTable.h"

class CZygMultiDimImage;

class CKuvFile : public CImgDocFileUnit, public CXmlImageDoc, public CTiffImageDoc {
public:
    // Opens the file as the stack's file unit and reads it. errno tells the
    // outcome: 0 when open and read, else the reason (the caller deletes the
    // object). Internal errors leave as the assertion exception.
    CKuvFile(CommonUtil::String fileName, bool strictMode, CZygMultiDimImage& multiDimImg, bool isOmeTiff);
    ~CKuvFile() override;

    // The accepted extensions, in order: "kuv", "tif", "tiff".
    static std::vector<std::wstring> InitExpectedFileExtensions();

    // The tile table in file order; the file owns the records.
    CKuvTiles& KuvTiles() { return _Table.KuvTiles.Tiles(); }
    // TileX and TileY; not read for an OME-TIFF file.
    uint32_t TilePixelWidth() const { return KuvAdditionalHeader.TilePixelWidth(); }
    uint32_t TilePixelHeight() const { return KuvAdditionalHeader.TilePixelHeight(); }
    CKuvAdditionalHeader& AdditionalHeader() { return KuvAdditionalHeader; }
    const CKuvVolumeHeader& VolumeHeader() const { return KuvVolumeHeader; }
    bool IsOmeType() const { return _IsOmeTiff; }
    // The largest index of the table per slot (Kuv files only).
    const CDecompressedKuvTileIdx& MaxKuvTileDimIndexes() const { return _Table.MaxKuvTileDimIndexes; }

    // The ImageDescription of TIFF directory 0 of an OME-TIFF file, "" when
    // it has none or the file is no TIFF.
    std::wstring GetXmlMetadataString() override;
    // The JPEG tables of a directory of an OME-TIFF file, read on the first
    // question and kept with the file; a directory without them is an
    // assertion.
    CArrayStartAndSize<unsigned char> JpegTablesOfDirectory(uint32_t directory);

protected:
    bool ReadFileHeader() override;
    bool ReadFileMetaData() override;

private:
    bool ReadAdditionalHeader();
    bool ReadUsedChunks();
    bool ReadOmeTiffFileMetaData();

    bool _IsOmeTiff = false;
    CZygMultiDimImage& MultiDimImg;
    CKuvVolumeHeader KuvVolumeHeader;
    CKuvAdditionalHeader KuvAdditionalHeader;
    // Tile records, the largest indexes and the index bookkeeping.
    KuvTileTable _Table;
    // JPEG tables by directory, as asked.
    std::map<uint32_t, std::vector<unsigned char>> _JpegTables;
};
