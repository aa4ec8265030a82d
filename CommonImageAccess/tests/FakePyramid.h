#pragma once
// The test format's pyramid: levels with a tile grid from a table, and
// stored tiles over bytes in memory, chained in "file order" by the order
// of the image's tile table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CommonImageAccess/Frame/FrameIdx.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"

namespace fakefmt {

class FakeImage;

// The grid of one level. Initialisers listed in `failing`
// ("NumOfCols_init", "NumOfRows_init") answer false with ENODATA.
struct LevelSpec {
    LevelSpec(uint32_t c = 1, uint32_t r = 1, uint16_t key = 0, bool t = true, std::vector<std::string> f = {})
        : cols(c), rows(r), tiffIfd(key), together(t), failing(std::move(f))
    {
    }
    uint32_t cols;
    uint32_t rows;
    // The key of the level's tile size.
    uint16_t tiffIfd;
    bool together;
    std::vector<std::string> failing;
};

// One stored tile: its frame (Z, C, L, T), grid position, level and bytes.
// The image's tile table lists the tiles in file order.
struct TileSpec {
    CFrameIdx frame{0, 0, 0, 0};
    int32_t col = 0;
    int32_t row = 0;
    uint32_t level = 0;
    std::string bytes;
};

class FakeLevel : public CDeepZoomPyramidLevel {
public:
    FakeLevel(uint16_t levelID, FakeImage& image, LevelSpec spec);
    ~FakeLevel() override;
    LevelSpec spec;
    static int alive;

    uint16_t getTiffIfd() override { return spec.tiffIfd; }
    bool DeepZoomTilesAreTogetherOnDisk() override { return spec.together; }

protected:
    bool NumOfCols_init(uint32_t& out) override;
    bool NumOfRows_init(uint32_t& out) override;
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;

private:
    bool Answer(const char* name, uint32_t value, uint32_t& out);
    FakeImage& image_;
};

class FakeTile : public CDeepZoomTile {
public:
    // `order` is the tile's place in the image's tile table.
    FakeTile(CFrame& frame, CDeepZoomPyramidLevel& level, FakeImage& image, size_t order);
    static int alive;
    ~FakeTile() override { --alive; }

    CDeepZoomTile* NextTileOnDisk() override;
    // How often the bytes were copied out.
    int reads = 0;

protected:
    bool PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect) override;
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;

private:
    FakeImage& image_;
    const size_t order_;
};

// The tiles of the table that belong to the frame, keyed by position.
bool MakeFakeTiles(CFrame& frame, const CFrameIdx& idx, FakeImage& image, CDeepZoomTiles& tiles);

}  // namespace fakefmt
