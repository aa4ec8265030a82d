/*
 * Serves the pyramid's initialisers from tables in memory, counting the calls and failing on
 * request. MakeFakeTiles turns the table rows of one frame into FakeTile objects, and the row
 * number kept in a tile later leads to its stored bytes and to the tile that follows it in the
 * table. Levels and tiles reach specs and call counters through a reference to their image, while
 * the alive counters and the Destroyed() log let tests check who was freed.
 */
#include "FakePyramid.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "FakeFormat.h"

namespace fakefmt {

int FakeLevel::alive = 0;
int FakeTile::alive = 0;

namespace {

// Built from operator< alone, the same equivalence a map keyed by CFrameIdx uses.
bool SameFrame(const CFrameIdx& a, const CFrameIdx& b) { return !(a < b) && !(b < a); }

}  // namespace

FakeLevel::FakeLevel(uint16_t levelID, FakeImage& image, LevelSpec s)
    : CDeepZoomPyramidLevel(levelID, image), spec(std::move(s)), image_(image)
{
    ++alive;
}

FakeLevel::~FakeLevel()
{
    // Touches nothing of image_: the image's own destructor body has already run when its levels
    // are deleted.
    --alive;
    Destroyed().push_back("level");
}

bool FakeLevel::Answer(const char* name, uint32_t value, uint32_t& out)
{
    // Counted before the failure check, so refused calls show up in the totals too; out stays
    // untouched on failure.
    ++image_.calls[name];
    if (std::find(spec.failing.begin(), spec.failing.end(), name) != spec.failing.end()) {
        errno = ENODATA;
        return false;
    }
    out = value;
    return true;
}

bool FakeLevel::NumOfCols_init(uint32_t& out) { return Answer("NumOfCols_init", spec.cols, out); }

bool FakeLevel::NumOfRows_init(uint32_t& out) { return Answer("NumOfRows_init", spec.rows, out); }

bool FakeLevel::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    return image_.spec.propsetsFromTable ? AnswerPropsetFromTable(L"level", name, out)
                                         : CDeepZoomPyramidLevel::VordaPropset_init(name, params, out);
}

FakeTile::FakeTile(CFrame& frame, CDeepZoomPyramidLevel& level, FakeImage& image, size_t order)
    : CDeepZoomTile(frame, level, image.spec.tiles.at(order).col, image.spec.tiles.at(order).row),
      image_(image),
      order_(order)
{
    ++alive;
}

CDeepZoomTile* FakeTile::NextTileOnDisk()
{
    // The next tile may lie in another frame, so the way goes through the image's frame map. The
    // last row, a frame not in the map and a tile not in its frame all give null.
    const std::vector<TileSpec>& table = image_.spec.tiles;
    if (order_ + 1 >= table.size()) {
        return nullptr;
    }
    const TileSpec& next = table[order_ + 1];
    CFrames& frames = image_.Frames();
    const auto frame = frames.find(next.frame);
    if (frame == frames.end()) {
        return nullptr;
    }
    CDeepZoomTiles& tiles = frame->second->DeepZoomTiles();
    const auto tile = tiles.find(CDeepZoomTileIdx(next.col, next.row, next.level));
    return tile == tiles.end() ? nullptr : tile->second;
}

bool FakeTile::PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect)
{
    const std::string& stored = image_.spec.tiles.at(order_).bytes;
    const bool whole = !PartialTileNeedsToBeRead(rect);
    const uint64_t bytesPerPixel = whole ? 1 : Channel().PixelFormat()->NumOfBytes();
    const uint64_t rowBytes = static_cast<uint64_t>(rect.Width()) * bytesPerPixel;
    const uint64_t needed = whole ? stored.size() : rowBytes * rect.Height();
    // The capacity has to be saved before Size is overwritten with the needed size. A null or too
    // small buffer is still a success: the caller learns the size and nothing is copied.
    const uint32_t capacity = buf.Size;
    buf.Size = static_cast<uint32_t>(needed);
    if (buf.Arr == nullptr || capacity < needed) {
        return true;
    }
    ++reads;
    if (whole) {
        std::memcpy(buf.Arr, stored.data(), stored.size());
        return true;
    }
    for (uint32_t row = 0; row < rect.Height(); ++row) {
        // For a 4 x 2 rectangle at (3, 1), 3 bytes a pixel and a tile 16 wide, rows of 12 bytes
        // start at (16 * 1 + 3) * 3 = 57 and at 105. Rows before a failing one are already copied.
        const uint64_t offset =
            (static_cast<uint64_t>(PixelWidth()) * (rect.Y() + row) + rect.X()) * bytesPerPixel;
        if (offset + rowBytes > stored.size()) {
            errno = ENODATA;
            return false;
        }
        std::memcpy(buf.Arr + row * rowBytes, stored.data() + offset, rowBytes);
    }
    return true;
}

bool FakeTile::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    return image_.spec.propsetsFromTable ? AnswerPropsetFromTable(L"image", name, out)
                                         : CDeepZoomTile::VordaPropset_init(name, params, out);
}

bool MakeFakeTiles(CFrame& frame, const CFrameIdx& idx, FakeImage& image, CDeepZoomTiles& tiles)
{
    const std::vector<TileSpec>& table = image.spec.tiles;
    for (size_t i = 0; i < table.size(); ++i) {
        const TileSpec& t = table[i];
        if (!SameFrame(t.frame, idx)) {
            continue;
        }
        CDeepZoomPyramidLevel* const level = image.DeepZoomPyramidLevels().at(t.level);
        if (level == nullptr) {
            errno = ENODATA;
            return false;
        }
        CDeepZoomTile*& slot = tiles[CDeepZoomTileIdx(t.col, t.row, t.level)];
        // operator[] has just inserted null for a new key, so a non-null slot means the table
        // names this position twice. Tiles made before a failure stay in the map for the caller.
        if (slot != nullptr) {
            errno = ENODATA;
            return false;
        }
        slot = new FakeTile(frame, *level, image, i);
    }
    return true;
}

}  // namespace fakefmt
