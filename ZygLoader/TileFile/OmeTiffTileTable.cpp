#include "ZygLoader/TileFile/OmeTiffTileTable.h"

#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr const wchar_t* kOme = L"OME";
constexpr const wchar_t* kImage = L"OME:Image";
constexpr const wchar_t* kPixels = L"OME:Pixels";
constexpr const wchar_t* kPlane = L"OME:Plane";
constexpr const wchar_t* kChannel = L"OME:Channel";
constexpr const wchar_t* kSamplesPerPixel = L"SamplesPerPixel";
// A plane step of this text keeps the step of the level before.
constexpr const wchar_t* kKeepStep = L"1";

// A tile or strip position of a directory's grid.
struct GridPosition {
    uint64_t col;
    uint64_t row;
};

// An index attribute of a plane; absent, empty or without a plane is 0,
// other text reads as its leading digits.
uint32_t PlaneIndex(const XmlElement* plane, const wchar_t* name)
{
    if (plane == nullptr) {
        return 0;
    }
    const std::wstring text = AttributeIfExists(*plane, name);
    return text.empty() ? 0 : static_cast<uint32_t>(_wtoi(text.c_str()));
}

// The tile (or strip) grid of the current directory, refused when the file
// cannot hold that many tiles.
class DirectoryGrid {
public:
    DirectoryGrid(TIFF* tif, uint64_t fileSize) : _MaxTiles(fileSize / kMinTiffBytesPerTile)
    {
        uint32_t width = 0;
        uint32_t length = 0;
        CIA::TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        CIA::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
        _Tiled = CIA::TIFFIsTiled(tif) != 0;
        if (_Tiled) {
            CIA::TIFFGetField(tif, TIFFTAG_TILEWIDTH, &_TileWidth);
            CIA::TIFFGetField(tif, TIFFTAG_TILELENGTH, &_TileLength);
            // A zero step would never end the walk: as good as absent.
            VORDAL_ASSERT(_TileWidth != 0 && _TileLength != 0);
            _Cols = (uint64_t{width} + _TileWidth - 1) / _TileWidth;
            _Rows = (uint64_t{length} + _TileLength - 1) / _TileLength;
        } else {
            _Cols = 1;
            _Rows = CIA::TIFFNumberOfStrips(tif);
        }
        // Divided, not multiplied: the product may not fit 64 bits.
        VORDAL_ASSERT(_Cols == 0 || _Rows <= _MaxTiles / _Cols);
    }

    uint64_t Count() const { return _Cols * _Rows; }
    uint64_t MaxTiles() const { return _MaxTiles; }

    // Row by row, column by column (strips: one column).
    template <typename Visit>
    void ForEach(Visit&& visit) const
    {
        for (uint64_t row = 0; row < _Rows; ++row) {
            for (uint64_t col = 0; col < _Cols; ++col) {
                visit(GridPosition{col, row});
            }
        }
    }

private:
    const uint64_t _MaxTiles;
    bool _Tiled = false;
    uint32_t _TileWidth = 0;
    uint32_t _TileLength = 0;
    uint64_t _Cols = 0;
    uint64_t _Rows = 0;
};

}  // namespace

void ReadOmeTiffTileTable(TIFF* tif, uint64_t fileSize, XmlDoc* metadata, COwnedKuvTiles& tiles,
                          std::vector<XmlElement*>& planes)
{
    std::vector<XmlElement*> images;
    if (metadata != nullptr) {
        images = ChildXmlTags(ChildXmlTag(*metadata, kOme), kImage);
    } else {
        images.push_back(nullptr);
    }

    const uint64_t numOfDirectories = static_cast<uint32_t>(CIA::TIFFNumberOfDirectories(tif));
    uint64_t tilesMade = 0;
    uint32_t level = 0;
    uint32_t step = 1;
    uint64_t firstDirectory = 0;
    while (firstDirectory < numOfDirectories) {
        VORDAL_ASSERT(level <= kLargestPyramidLevelID);
        uint64_t planeCount = 1;
        if (metadata != nullptr) {
            VORDAL_ASSERT(level < images.size());
            XmlElement& pixels = ChildXmlTag(*images[level], kPixels);
            planes = ChildXmlTags(pixels, kPlane);
            const std::vector<XmlElement*> channels = ChildXmlTags(pixels, kChannel);
            VORDAL_ASSERT(!channels.empty());
            const std::wstring samples = Attribute(*channels.front(), kSamplesPerPixel);
            if (samples != kKeepStep) {
                step = static_cast<uint32_t>(_wtoi(samples.c_str()));
                VORDAL_ASSERT(step != 0);
            }
            planeCount = planes.size();
        } else if (planes.empty()) {
            planes.push_back(nullptr);
        }

        const uint64_t steps = (planeCount + step - 1) / step;
        VORDAL_ASSERT(firstDirectory + steps <= uint64_t{kLargestOmeTiffDirectory} + 1);
        CIA::TIFFSetDirectory(tif, static_cast<tdir_t>(firstDirectory));
        const DirectoryGrid grid(tif, fileSize);
        // Each record stands for a stored tile of its own directory.
        VORDAL_ASSERT(steps == 0 || grid.Count() <= (grid.MaxTiles() - tilesMade) / steps);
        tilesMade += grid.Count() * steps;

        grid.ForEach([&](const GridPosition& position) {
            CKuvTile* previous = nullptr;
            uint64_t k = 0;
            for (uint64_t i = 0; i < planeCount; i += step, ++k) {
                CKuvTile& tile = tiles.Append(std::make_unique<CKuvTile>(static_cast<uint16_t>(firstDirectory + k)));
                const XmlElement* plane = planes[i];
                tile.Idx.ColIdx = static_cast<int32_t>(position.col);
                tile.Idx.RowIdx = static_cast<int32_t>(position.row);
                tile.Idx.ZIdx = PlaneIndex(plane, L"TheZ");
                tile.Idx.TIdx = PlaneIndex(plane, L"TheT");
                tile.Idx.CIdx = PlaneIndex(plane, L"TheC");
                tile.Idx.LIdx = PlaneIndex(plane, L"TheL");
                tile.Idx.PIdx = level;
                if (previous != nullptr) {
                    previous->NextTileOnDisk = &tile;
                }
                previous = &tile;
            }
        });

        ++level;
        // The next level follows this level's last plane step, also when the
        // step does not divide the plane count (RGB stored as one plane).
        firstDirectory += steps;
    }
}
