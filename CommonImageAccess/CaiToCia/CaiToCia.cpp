// Accessor entry points of the plug-in: connecting, testing a file, opening
// and closing a document, and walking its groups, pyramid levels and areas.
// Handles are pointers into the document's object tree; the release entry
// points free nothing, _AC_Close frees everything.
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>

#include "CommonImageAccess/CaiToCia/EntryFrame.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/ErrnoToAC_Result.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

// The largest area identifier a level can hand out: 32 bits, one value
// kept back as not known.
constexpr uint64_t kLargestAreaID = 0xFFFFFFFE;

void LogGroup(CMultiDimImage& group)
{
    VLOG("Group ID: %u", group.ID());
    const wchar_t* const name = group.Name();
    // A group may have no name; a null argument for %s is undefined in printf-style formatting, so
    // an empty string is passed.
    VLOGW(L"Group name: %s", name != nullptr ? name : L"");
}

// The level levelID of the group, or the answer to give at once: 1 without
// a log line for an index outside the list, PROPERTY_NOT_FOUND (logged,
// ENODATA) for a level the file lacks.
struct LevelQuery {
    CDeepZoomPyramidLevel* level = nullptr;
    AC_Result answer = AC_RESULT_SUCCESS;
};

// Callers hold the document's lock, since the list belongs to the document's tree. They test level
// for null first and return answer unchanged in that case. With three levels in the list, indexes
// 0 to 2 pass the range check and 3 gets INVALID_PARAM.
LevelQuery QueryLevel(CMultiDimImage& group, int levelID)
{
    std::vector<CDeepZoomPyramidLevel*>& levels = group.DeepZoomPyramidLevels();
    if (levelID < 0 || static_cast<size_t>(levelID) >= levels.size()) {
        return {nullptr, AC_RESULT_INVALID_PARAM};
    }
    CDeepZoomPyramidLevel* const level = levels[static_cast<size_t>(levelID)];
    if (level == nullptr) {
        VLOG("Error: Data for the specified level %u does not exist!", static_cast<unsigned>(levelID));
        // Set after the log call, so that logging cannot overwrite the cause before
        // CiaResultToAC_Result reads it.
        errno = ENODATA;
        return {nullptr, CiaResultToAC_Result()};
    }
    return {level, AC_RESULT_SUCCESS};
}

// A tile count of a level: 0 is an assertion; a count that is negative as
// a signed 32-bit value (not known) is a failure with its cause.
bool TileCountIsKnown(uint32_t count)
{
    VORDAL_ASSERT(count != 0);
    // 0xFFFFFFFF becomes -1 and is refused, as is every count from 0x80000000 up; 1 to 0x7FFFFFFF
    // pass. The callers then build their result from errno, so the cause must still be there.
    return static_cast<int32_t>(count) > 0;
}

// Deletes a half-opened document unless it was kept, and nulls the
// caller's handle; errno survives the deletion, since the result (also
// that of a handler still to run) is read from it.
class OpenedDocument {
public:
    OpenedDocument(CImgDoc* doc, AC_HFILE* out) : _doc(doc), _out(out) {}
    ~OpenedDocument()
    {
        if (_doc) {
            // Deleting the document may run calls that change errno, so the cause is taken before
            // the reset and put back after it.
            const int cause = errno;
            _doc.reset();
            *_out = nullptr;
            errno = cause;
        }
    }
    OpenedDocument(const OpenedDocument&) = delete;
    OpenedDocument& operator=(const OpenedDocument&) = delete;

    CImgDoc& operator*() { return *_doc; }
    // Hands ownership to the holder of the handle. The destructor then finds no document and
    // leaves the handle set; _AC_Close deletes the document later.
    void Keep() { _doc.release(); }

private:
    std::unique_ptr<CImgDoc> _doc;
    AC_HFILE* const _out;
};

// Every group must have at least one pyramid level.
AC_Result ValidateGroups(CImgDoc& doc)
{
    // Held only within this function. It must be released before OpenedDocument deletes a refused
    // document, because the mutex lives in that document.
    CEntryLock lock(doc);
    const size_t groups = doc.MultiDimImages().size();
    for (size_t i = 0; i < groups; ++i) {
        CMultiDimImage& group = doc.VordaGetGroup(static_cast<uint32_t>(i));
        LogGroup(group);
        // The signed cast makes one test catch both an empty pyramid and a count that is negative
        // as a 32-bit value.
        if (static_cast<int32_t>(PyramidDimensionOf(group).NumOfPoints()) <= 0) {
            return AC_RESULT_FAILURE;
        }
    }
    // errno was 0 when _AC_Open called this function, so a value here was set during the walk over
    // the groups. It refuses the document even though every group reported levels.
    if (errno != 0) {
        return CiaResultToAC_Result();
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

VORDAL_ACCESSOR_ENTRY AC_Result _AC_Connect(void) { return AC_RESULT_SUCCESS; }

VORDAL_ACCESSOR_ENTRY AC_Result _AC_Disconnect(void) { return AC_RESULT_SUCCESS; }

// The core library chose the plug-in by the file's extension; _AC_Open does
// the real checks.
VORDAL_ACCESSOR_ENTRY int _AC_CanAccess(const wchar_t* fileName) { return fileName != nullptr ? 1 : 0; }

// Checks the arguments and mode, builds the document, then validates its groups. The caller's
// handle stays set only if all of this succeeds; on a later failure or an exception the
// OpenedDocument object deletes the document and nulls the handle. Arguments refused at the start
// leave the handle as it was.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_Open(const wchar_t* fileName, int openMode, AC_HFILE* phImgDoc)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (fileName == nullptr || phImgDoc == nullptr) {
            VLOG("Error: fileName or phImgDoc is NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        const auto mode = static_cast<uint32_t>(openMode);
        if ((mode & (AC_OM_WRITE | AC_OM_STREAMING)) != 0) {
            VLOG("Error: Write or Streaming mode currently not supported!");
            return AC_RESULT_INVALID_PARAM;
        }
        // Every other bit opens read-only.
        const bool strictMode = (mode & AC_OM_FORCE) == 0;
        *phImgDoc = nullptr;
        // Construction reports failure through errno, so a value left by earlier work would make a
        // good file look broken. The handle is already null here, which covers an exception thrown
        // by NewImgDoc before the doc object exists.
        ClearEarlierCause();
        OpenedDocument doc(NewImgDoc(fileName, strictMode), phImgDoc);
        if (errno != 0) {
            return CiaResultToAC_Result();
        }
        *phImgDoc = &*doc;
        // The handle is already filled in at this point; unless Keep is called, the destructor of
        // doc sets it back to null.
        const AC_Result result = ValidateGroups(*doc);
        if (result == AC_RESULT_SUCCESS) {
            doc.Keep();
        }
        return result;
    });
}

// Unlocked: the mutex belongs to the document being deleted.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_Close(AC_HFILE hImgDoc)
{
    // The caller must make sure that no other entry point is still using the document. Group and
    // area handles taken from it point into the deleted tree and must not be used afterwards, not
    // even to ask for a level count.
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr) {
            VLOG("hImgDoc is NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        ClearEarlierCause();
        delete static_cast<CImgDoc*>(hImgDoc);
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetNumOfGroups(AC_HFILE hImgDoc, int32_t* numOfGroups)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr || numOfGroups == nullptr) {
            VLOG("Error: params hImgDoc or numOfGroups are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CImgDoc& doc = *static_cast<CImgDoc*>(hImgDoc);
        // Taken only after the null checks, since the lock is reached through the document itself.
        CEntryLock lock(doc);
        *numOfGroups = static_cast<int32_t>(doc.MultiDimImages().size());
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetGroup(AC_HFILE hImgDoc, int vordalGroupID, AC_HGROUP* phMultiDimImg)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hImgDoc == nullptr || phMultiDimImg == nullptr) {
            VLOG("Error: params hImgDoc or phMultiDimImg are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        // Negative values are refused before the cast to size_t below, which gives them their own
        // log line. With two groups, 0 and 1 are accepted and 2 is too large. A refused call
        // leaves the caller's handle as it was.
        if (vordalGroupID < 0) {
            VLOG("Error: vordalGroupID is negative!");
            return AC_RESULT_INVALID_PARAM;
        }
        CImgDoc& doc = *static_cast<CImgDoc*>(hImgDoc);
        CEntryLock lock(doc);
        if (static_cast<size_t>(vordalGroupID) >= doc.MultiDimImages().size()) {
            VLOG("Error: vordalGroupID is too large!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimImage& group = doc.VordaGetGroup(static_cast<uint32_t>(vordalGroupID));
        *phMultiDimImg = &group;
        LogGroup(group);
        return AC_RESULT_SUCCESS;
    });
}

// Only tests the handle for null. The group stays owned by its document, so the handle remains
// usable until _AC_Close, and calling this twice does no harm.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_ReleaseGroup(AC_HGROUP hMultiDimImg)
{
    return hMultiDimImg != nullptr ? AC_RESULT_SUCCESS : AC_RESULT_INVALID_PARAM;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_ReleaseArea(AC_HAREA hMultiDimTile)
{
    return hMultiDimTile != nullptr ? AC_RESULT_SUCCESS : AC_RESULT_INVALID_PARAM;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetNumOfLevels(AC_HGROUP hMultiDimImg, int* numOfLevels)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimImg == nullptr || numOfLevels == nullptr) {
            VLOG("Error: params hMultiDimImg or numOfLevels are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimImage& group = *static_cast<CMultiDimImage*>(hMultiDimImg);
        // A group handle carries no lock of its own; the lock of its owning document is used, so
        // calls on different groups of one document exclude each other.
        CEntryLock lock(DocumentOf(group));
        *numOfLevels = static_cast<int>(PyramidDimensionOf(group).NumOfPoints());
        // The count has already been stored, so on failure the caller's variable holds zero or a
        // negative number and the result code must be checked.
        if (*numOfLevels <= 0) {
            VORDAL_ASSERT(errno != 0);
            return CiaResultToAC_Result();
        }
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetLevelImageSize(AC_HGROUP hMultiDimImg, int levelID, CMN_RECT* pRect)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimImg == nullptr || pRect == nullptr) {
            VLOG("Error: params 'hMultiDimImg' or 'pRect' are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimImage& group = *static_cast<CMultiDimImage*>(hMultiDimImg);
        CEntryLock lock(DocumentOf(group));
        // A level the file lacks and an index outside the list give different answers, and in both
        // cases the caller's rectangle is left alone.
        const LevelQuery query = QueryLevel(group, levelID);
        if (query.level == nullptr) {
            return query.answer;
        }
        const CPixelRect rect = query.level->PixelRect();
        VORDAL_ASSERT(rect.Width() != 0 && rect.Height() != 0);
        *pRect = {rect.X(), rect.Y(), rect.Width(), rect.Height()};
        return AC_RESULT_SUCCESS;
    });
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetNumOfArea(AC_HGROUP hMultiDimImg, int levelID, int32_t* numOfAreas)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimImg == nullptr || numOfAreas == nullptr) {
            VLOG("Error: hMultiDimImg or numOfAreas is NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimImage& group = *static_cast<CMultiDimImage*>(hMultiDimImg);
        CEntryLock lock(DocumentOf(group));
        const LevelQuery query = QueryLevel(group, levelID);
        if (query.level == nullptr) {
            // A level missing from the file has no areas, so the count becomes 0 along with the
            // error. For an index outside the list the caller's variable stays untouched.
            if (query.answer != AC_RESULT_INVALID_PARAM) {
                *numOfAreas = 0;
            }
            return query.answer;
        }
        CDeepZoomPyramidLevel& level = *query.level;
        const uint32_t cols = level.NumOfCols();
        // Tested before the rows are asked for, so that a failure's cause in errno is read before
        // another call can change it.
        if (!TileCountIsKnown(cols)) {
            return CiaResultToAC_Result();
        }
        const uint32_t rows = level.NumOfRows();
        if (!TileCountIsKnown(rows)) {
            return CiaResultToAC_Result();
        }
        // A grid of more areas than the interface's count can hold is a
        // damaged file, never a wrapped count.
        const uint64_t areas = uint64_t{rows} * cols;
        // Both factors are at most 2147483647, so the 64-bit product cannot overflow. 46340 by
        // 46340 gives 2147395600 and fits; 46341 by 46341 gives 2147488281 and is refused. In 32
        // bits, 65536 by 65536 would have wrapped to 0.
        if (areas > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            VLOG("Error: %u rows of %u tiles are more areas than can be counted!", rows, cols);
            errno = ENOEXEC;
            return CiaResultToAC_Result();
        }
        *numOfAreas = static_cast<int32_t>(areas);
        return AC_RESULT_SUCCESS;
    });
}

// Checks the level itself instead of using QueryLevel: an index outside the list is logged here,
// and a level the file lacks is an assertion, not a PROPERTY_NOT_FOUND answer. Callers should
// therefore ask for the level's size or area count first.
VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetArea(AC_HGROUP hMultiDimImg, int levelID, uint64_t areaID, AC_HAREA* phArea)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        if (hMultiDimImg == nullptr || phArea == nullptr) {
            VLOG("Error: params hMultiDimImg or phArea are NULL!");
            return AC_RESULT_INVALID_PARAM;
        }
        if (levelID < 0) {
            VLOG("Error: param levelID/areaID was specified as negative value!");
            return AC_RESULT_INVALID_PARAM;
        }
        CMultiDimImage& group = *static_cast<CMultiDimImage*>(hMultiDimImg);
        CEntryLock lock(DocumentOf(group));
        std::vector<CDeepZoomPyramidLevel*>& levels = group.DeepZoomPyramidLevels();
        // On an empty list, size() - 1 would wrap to the largest size_t and let every level index
        // through the test below.
        VORDAL_ASSERT(!levels.empty());
        const size_t lastLevel = levels.size() - 1;
        if (static_cast<size_t>(levelID) > lastLevel) {
            VLOG("Error: param levelID was passed in as %d, which exceeds the maximum allowed levelID %u!", levelID,
                 static_cast<unsigned>(lastLevel));
            return AC_RESULT_INVALID_PARAM;
        }
        CDeepZoomPyramidLevel* const level = levels[static_cast<size_t>(levelID)];
        VORDAL_ASSERT(level != nullptr);
        // Must come before the narrowing: 0x100000000 would be cut to 0 and name a different area.
        // An identifier above 0x7FFFFFFF turns into a negative int with the same 32 bits, so
        // 0xFFFFFFFE is passed on as -2.
        VORDAL_ASSERT(areaID <= kLargestAreaID);
        *phArea = level->MultiDimTile(static_cast<int>(static_cast<uint32_t>(areaID)));
        return AC_RESULT_SUCCESS;
    });
}
