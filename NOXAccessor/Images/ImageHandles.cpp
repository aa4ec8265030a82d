// Image handles: a frame position and a channel turned into the container
// blocks of the frame's fragments.
#include "NOXAccessor/Images/ImageHandles.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/FrameIndex/KeySections.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ImageBody.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/Images/ReferenceXml.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"

namespace {

// Every image's axis array is allocated with this many entries, so _AC_GetImage refuses a larger
// count before it copies.
constexpr int kMaxPositions = 3;
constexpr wchar_t kRangeSeparator = L'-';
constexpr wchar_t kKeySeparator = L'_';
constexpr wchar_t kReleaseNull[] = L"FAILED TO RELEASE IMAGE : IMAGE HANDLE IS NULL";
constexpr wchar_t kReleaseInvalid[] = L"FAILED TO RELEASE IMAGE : INVALID IMAGE HANDLE";

bool HasNegativeIndex(const tagFRAME_INDEX& position)
{
    return position.nlambda < 0 || position.nz < 0 || position.nt < 0;
}

// An area without an owning file is not write-only and therefore takes the stored-frame path.
bool IsWriteOnly(const tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* file = OwningFileOf(area);
    return file != nullptr && file->nopen_mode == AC_OM_WRITE;
}

// The last unit's metainfo block, read at most once per call.
class LastUnitMetaInfo {
public:
    // Callers must have made sure that units is at least 1, since the last unit's index is units -
    // 1.
    LastUnitMetaInfo(tagNOX_FILE_INFO* reader, int units) : m_reader(reader), m_unit(units - 1) {}
    AC_Result Get(tagNOXL_BLOCK*& block)
    {
        if (m_block == nullptr) {
            const AC_Result read = GetUnitMetaInfoBlock(m_reader, m_unit, m_block);
            if (read != AC_RESULT_SUCCESS) {
                return read;
            }
        }
        // The block is only lent. It stays owned by m_block and is valid as long as this object
        // lives, so callers must not release or keep it.
        block = m_block.get();
        return AC_RESULT_SUCCESS;
    }

private:
    tagNOX_FILE_INFO* m_reader;
    int m_unit;
    BlockPtr m_block;
};

// On first use of the area: the unit ranges, the key format and whether
// frames are split across units.
AC_Result LoadFrameRanges(tagAREA_HANDLE* area, LastUnitMetaInfo& last)
{
    // A filled range map marks the area as loaded, so later images of the same area skip the read
    // and the analysis.
    if (!area->map_unit_frame_range.empty()) {
        return AC_RESULT_SUCCESS;
    }
    tagNOXL_BLOCK* block = nullptr;
    if (const AC_Result read = last.Get(block); read != AC_RESULT_SUCCESS) {
        return read;
    }
    if (!GetFileUnitNumberframeIndexrange(area, block)) {
        return AC_RESULT_FAILURE;
    }
    AnalyzeFrameIndex(area, L"");
    // Read only after AnalyzeFrameIndex has run, because the split counts belong to the key format
    // it works out.
    const uint32_t lastSplit = area->frame_split.nsplit2 - 1;
    for (const auto& entry : area->map_unit_frame_range) {
        const std::wstring& range = entry.second;
        const size_t separator = range.find(kRangeSeparator);
        uint32_t first = 0;
        uint32_t end = 0;
        GetSplitNumber(range.substr(0, separator), first);
        // Without a separator the end key is passed as empty text. Adding 1 to npos would give 0,
        // and substr would return the whole range as its own end.
        GetSplitNumber(separator == std::wstring::npos ? std::wstring() : range.substr(separator + 1), end);
        // One range with an end on another split is enough to mark the whole area. With nsplit2 =
        // 2 lastSplit is 1, so a range whose ends give splits 0 and 1 sets the flag. With nsplit2
        // = 1 ends that both give 0 leave it alone.
        if (first != lastSplit || end != lastSplit) {
            area->bframe_spans_units = true;
            break;
        }
    }
    return AC_RESULT_SUCCESS;
}

// Frames split across units: the fragments of every unit, and every split
// key to its unit.
AC_Result LoadSpanningIndex(tagAREA_HANDLE* area, int units)
{
    if (!area->bframe_spans_units || !area->map_frame_unit.empty()) {
        return AC_RESULT_SUCCESS;
    }
    // Cleared once before the loop and not per unit, because here the map has to hold the
    // fragments of all units together.
    area->map_fragment_block.clear();
    area->map_frame_unit.clear();
    for (int unit = 0; unit < units; ++unit) {
        BlockPtr block;
        if (const AC_Result read = GetUnitMetaInfoBlock(area->pfile_info, unit, block); read != AC_RESULT_SUCCESS) {
            return read;
        }
        if (!GetFragmentIndexBlockNo(area, block.get()) ||
            !GetFrameIndexFileUnitNumber(area, block.get(), unit)) {
            return AC_RESULT_FAILURE;
        }
    }
    return AC_RESULT_SUCCESS;
}

// Reference and other channels keep separate count maps, each filled on first need. The metainfo
// block comes through the same LastUnitMetaInfo as in LoadFrameRanges, so one call reads it at
// most once for both.
AC_Result LoadFragmentCounts(tagAREA_HANDLE* area, bool reference, LastUnitMetaInfo& last)
{
    auto& counts = reference ? area->map_ref_channel_fragment_index : area->map_channel_fragment_index;
    if (!counts.empty()) {
        return AC_RESULT_SUCCESS;
    }
    tagNOXL_BLOCK* block = nullptr;
    if (const AC_Result read = last.Get(block); read != AC_RESULT_SUCCESS) {
        return read;
    }
    const bool decoded =
        reference ? GetReferenceChannelIDFragmentIndex(area, block) : GetChannelIDFragmentIndex(area, block);
    return decoded ? AC_RESULT_SUCCESS : AC_RESULT_FAILURE;
}

// The fragment index of unit u, unless it is loaded or holds every unit.
AC_Result LoadUnitFragments(tagAREA_HANDLE* area, int32_t unit)
{
    // Unit 0 is both the starting value of ncurrent_unit and a real unit, so the empty map is what
    // tells "nothing loaded" apart. A first request for unit 0 loads it, a second returns at once,
    // and a request for unit 2 replaces the map.
    const bool first = area->ncurrent_unit == 0 && area->map_fragment_block.empty();
    if (!first && (area->ncurrent_unit == unit || area->bframe_spans_units)) {
        return AC_RESULT_SUCCESS;
    }
    area->ncurrent_unit = unit;
    BlockPtr block;
    if (const AC_Result read = GetUnitMetaInfoBlock(area->pfile_info, unit, block); read != AC_RESULT_SUCCESS) {
        return read;
    }
    // Entries of the previous unit must go, or BindFragments could find a key there and fetch its
    // block number from the wrong unit.
    area->map_fragment_block.clear();
    return GetFragmentIndexBlockNo(area, block.get()) ? AC_RESULT_SUCCESS : AC_RESULT_FAILURE;
}

// Returns 0 for an id that is not listed; BindStoredFrame turns a final count of 0 into an
// invalid-parameter result.
int32_t CountOf(const std::map<std::wstring, int32_t>& counts, const std::wstring& id)
{
    const auto found = counts.find(id);
    return found == counts.end() ? 0 : found->second;
}

// Fragments per split of the image's channel; the lookups add no entries.
int32_t FragmentsOf(const tagAREA_HANDLE* area, const std::wstring& channel, bool reference)
{
    if (reference) {
        // Reference counts are looked up by the stem of the channel id, not by the full id.
        return CountOf(area->map_ref_channel_fragment_index, ReferenceChannelStem(channel));
    }
    // A count of 0 from the index, whether stored or missing, falls back to the area's per-channel
    // map.
    const int32_t read = CountOf(area->map_channel_fragment_index, channel);
    return read != 0 ? read : CountOf(area->map_fragment_per_channel, channel);
}

// The unit a fragment is stored in when frames are split across units.
bool SpanningUnitOf(const tagAREA_HANDLE* area, const std::wstring& fragmentKey, int32_t& unit)
{
    // Drops the last two underscore-separated fields, which leaves the split key that
    // map_frame_unit is searched by. A key "a_b_c_d" becomes "a_b_c" and then "a_b".
    std::wstring split = fragmentKey.substr(0, fragmentKey.rfind(kKeySeparator));
    split = split.substr(0, split.rfind(kKeySeparator));
    const auto found = area->map_frame_unit.find(split);
    if (found == area->map_frame_unit.end()) {
        return false;
    }
    unit = found->second;
    return true;
}

// The fetched block is stored in one of the image's vectors, and DestroyImageRecord releases it
// from there. Nothing is added when the fetch fails.
AC_Result GetBlock(tagNOX_FILE_INFO* reader, int32_t unit, uint64_t number, std::vector<tagNOXL_BLOCK*>& into)
{
    tagNOXL_BLOCK* block = nullptr;
    const NOXL_Result result = NOXL_GetBlock(reader, unit, number, &block);
    if (result != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(result);
    }
    into.push_back(block);
    return AC_RESULT_SUCCESS;
}

// Binds the header (for a coded channel) and data blocks of each indexed
// fragment, in order; the first fragment not indexed ends the walk.
AC_Result BindFragments(tagAREA_HANDLE* area, tagIMAGE_HANDLE* image, const std::vector<std::wstring>& keys,
                        int32_t unit, bool reference)
{
    const bool coded = GetDataCodecName(image) != kPlainCodec;
    for (const std::wstring& key : keys) {
        const auto found = area->map_fragment_block.find(key);
        if (found == area->map_fragment_block.end()) {
            // Not an error: the image simply ends up with fewer data blocks than nfragment_count,
            // and ReadFragments fills the rows past them with zeros.
            break;
        }
        // Each fragment may live in a different unit when frames span units, so the unit is looked
        // up per key. Reference channels always use the unit passed in.
        int32_t blockUnit = unit;
        if (!reference && area->bframe_spans_units && !SpanningUnitOf(area, key, blockUnit)) {
            return AC_RESULT_INVALID_PARAM;
        }
        // Must precede the cast below, which would turn a negative entry into an enormous block
        // number.
        if (found->second < 0) {
            return AC_RESULT_FILE_CORRUPT;
        }
        const auto header = static_cast<uint64_t>(found->second);
        if (coded) {
            if (const AC_Result got = GetBlock(area->pfile_info, blockUnit, header, image->vheader_blocks);
                got != AC_RESULT_SUCCESS) {
                return got;
            }
        }
        // The index names the header block and the pixel data is in the block after it: entry 7
        // means header 7 and data 8. A plain channel does not fetch the header, but its data is
        // still at the next number.
        if (const AC_Result got = GetBlock(area->pfile_info, blockUnit, header + 1, image->vdata_blocks);
            got != AC_RESULT_SUCCESS) {
            return got;
        }
    }
    return AC_RESULT_SUCCESS;
}

// The read path shared by _AC_GetImage and _AC_GetImageAxisUpdate.
AC_Result BindStoredFrame(tagAREA_HANDLE* area, const tagFRAME_INDEX& position, tagIMAGE_HANDLE* image,
                          bool axisUpdate)
{
    if (area->pfile_info == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    int units = 0;
    if (const NOXL_Result counted = NOXL_GetNumOfFileUnits(area->pfile_info, &units);
        counted != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(counted);
    }
    // A file without units has no last metainfo block to read, and units - 1 would be an invalid
    // index below.
    if (units < 1) {
        return AC_RESULT_FILE_CORRUPT;
    }
    LastUnitMetaInfo last(area->pfile_info, units);
    if (const AC_Result loaded = LoadFrameRanges(area, last); loaded != AC_RESULT_SUCCESS) {
        return loaded;
    }
    if (const AC_Result loaded = LoadSpanningIndex(area, units); loaded != AC_RESULT_SUCCESS) {
        return loaded;
    }
    // Starts at -1, so a position that the lookup does not place in a unit fails the range check
    // and is answered with AC_INVALID_FRAME.
    int32_t unit = -1;
    bool xyOnly = false;
    GetFileUnitFromFrameIndex(area, position.nlambda, position.nz, position.nt, unit, xyOnly);
    // An axis update uses unit 0 whatever the lookup found, and so skips the range check.
    if (axisUpdate) {
        unit = 0;
    } else if (unit < 0 || unit > units - 1) {
        return AC_INVALID_FRAME;
    }
    const bool reference = IsReferenceChannel(image->strchannel_id);
    if (const AC_Result loaded = LoadFragmentCounts(area, reference, last); loaded != AC_RESULT_SUCCESS) {
        return loaded;
    }
    image->nfile_unit = unit;
    // Has to be saved before LoadUnitFragments, which overwrites ncurrent_unit when it switches
    // units.
    image->nprevious_unit = area->ncurrent_unit;
    if (const AC_Result loaded = LoadUnitFragments(area, unit); loaded != AC_RESULT_SUCCESS) {
        return loaded;
    }
    if (const AC_Result built = BuildFrameKey(area, position, reference, xyOnly, image->strframe_key);
        built != AC_RESULT_SUCCESS) {
        return built;
    }
    // The location key is built like the frame key but takes update_frame_index as its format in
    // place of frame_index. Its xyOnly argument is also dropped when that format has no time part.
    if (axisUpdate && !reference) {
        const tagFRAME_INDEX& format = area->update_frame_index;
        image->strlocation_key = AxisKeyParts(format, position, xyOnly && format.nt != 0) + L"_" +
                                 std::to_wstring(area->frame_split.nsplit1) + L"_" +
                                 std::to_wstring(area->frame_split.nsplit2);
    }
    const int32_t fragments = FragmentsOf(area, image->strchannel_id, reference);
    if (fragments <= 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    image->nfragment_count = fragments;
    std::vector<std::wstring> keys;
    if (reference) {
        std::wstring prefix;
        // The result needs no check here, because BuildFrameKey has already failed for a value
        // that has no prefix.
        ReferenceKeyPrefix(area->nref_lsm_or_camera, prefix);
        keys = ReferenceFragmentKeys(prefix, area->frame_split.nsplit1, image->strchannel_id, fragments);
    } else {
        keys = MainFragmentKeys(image->strframe_key, image->strchannel_id, area->frame_split.nsplit2, fragments);
    }
    return BindFragments(area, image, keys, unit, reference);
}

// Called only once the record is complete, so a lookup through the registry cannot meet a
// half-built image.
void Register(tagIMAGE_HANDLE* image)
{
    CLock lock(g_ImageMutex);
    g_HImageHandleRegGCVect.Insert(image);
}

}  // namespace

// Frees all the record owns: the axis array, the data and header blocks, and the frame-properties
// block if one was fetched. It does not touch the registry, so a registered image must be taken
// out first, as _AC_ReleaseImage does. Null is accepted.
void DestroyImageRecord(tagIMAGE_HANDLE* image)
{
    if (image == nullptr) {
        return;
    }
    delete[] image->paxis_info;
    for (tagNOXL_BLOCK* block : image->vdata_blocks) {
        NOXL_ReleaseBlock(block);
    }
    for (tagNOXL_BLOCK* block : image->vheader_blocks) {
        NOXL_ReleaseBlock(block);
    }
    if (image->pcurrent_block != nullptr) {
        NOXL_ReleaseBlock(image->pcurrent_block);
    }
    delete image;
}

// A reference key is the prefix followed by nsplit1 and ignores the position, as such a channel
// has one frame. Any other key is the axis text with both split counts appended, for example
// ending in "_1_4" for counts 1 and 4.
AC_Result BuildFrameKey(const tagAREA_HANDLE* area, const tagFRAME_INDEX& position, bool reference, bool xyOnly,
                        std::wstring& key)
{
    if (reference) {
        std::wstring prefix;
        if (!ReferenceKeyPrefix(area->nref_lsm_or_camera, prefix)) {
            return AC_RESULT_FAILURE;
        }
        key = prefix + std::to_wstring(area->frame_split.nsplit1);
        return AC_RESULT_SUCCESS;
    }
    key = AxisKeyParts(area->frame_index, position, xyOnly) + kKeySeparator +
          std::to_wstring(area->frame_split.nsplit1) + kKeySeparator + std::to_wstring(area->frame_split.nsplit2);
    return AC_RESULT_SUCCESS;
}

// Binds a record supplied by the caller, without registering it. On failure the record may already
// hold some blocks, which remain the caller's to destroy.
AC_Result _AC_GetImageAxisUpdate(tagAREA_HANDLE* area, const tagFRAME_INDEX& position, tagIMAGE_HANDLE* image)
{
    return BindStoredFrame(area, position, image, true);
}

// Checks the arguments, builds the record, binds it to its stored frame or just names it in write
// mode, and registers it last. Until then ImageRecordPtr owns the record, so every early return
// leaves no handle behind and phImage untouched.
AC_Result _AC_GetImage(AC_HAREA hArea, const wchar_t* channelId, AC_AXIS_INFO* axisInfo, int numOfAxisInfo,
                       AC_HIMAGE* phImage)
{
    if (channelId == nullptr || axisInfo == nullptr || phImage == nullptr || numOfAxisInfo < 0 ||
        numOfAxisInfo > kMaxPositions) {
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(hArea);
    if (area == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::wstring channel(channelId);
    const bool reference = IsReferenceChannel(channel);
    // A reference channel has a single frame, reachable only as time position 0 with no other axis
    // given.
    if (reference && (numOfAxisInfo != 1 || axisInfo[0].nType != AC_AT_TIME || axisInfo[0].nNumber != 0)) {
        return AC_RESULT_NO_FRAME;
    }
    tagFRAME_INDEX position;
    GetFrameFromAxisInfo(axisInfo, numOfAxisInfo, &position);
    if (HasNegativeIndex(position)) {
        return AC_RESULT_INVALID_AXIS_VALUE;
    }

    ImageRecordPtr image(new (std::nothrow) tagIMAGE_HANDLE(area));
    if (image == nullptr) {
        return AC_RESULT_ALLOCATION_FAILED;
    }
    // Allocated at full capacity whatever the caller passed; naxis_count records how many entries
    // are in use.
    image->paxis_info = new (std::nothrow) AC_AXIS_INFO[kMaxPositions];
    if (image->paxis_info == nullptr) {
        return AC_RESULT_ALLOCATION_FAILED;
    }
    if (reference) {
        InitializeReferenceChannelDepthMap(area);
    }
    {
        // The lock covers just the linker lookup. Its scope ends before the file reads below and
        // before Register takes the image mutex, so this function never holds both. Without a
        // linker nlevel keeps its initial value.
        CLock lock(g_AreaMutex);
        if (const tagAREA_HANDLE_LINKER* linker = FindLinker(hArea)) {
            image->nlevel = static_cast<int32_t>(linker->nlevel);
        }
    }
    std::copy(axisInfo, axisInfo + numOfAxisInfo, image->paxis_info);
    image->naxis_count = numOfAxisInfo;
    image->strchannel_id = channel;

    // A file open only for writing has no stored frame to look up. The image gets its frame key
    // and keeps empty block lists, so ReadFragments would refuse it.
    if (IsWriteOnly(area)) {
        AnalyzeFrameIndex(area, L"");
        if (const AC_Result built = CreateFrameIndexForWriteMode(area, position, reference, image->strframe_key);
            built != AC_RESULT_SUCCESS) {
            return built;
        }
    } else if (const AC_Result bound = BindStoredFrame(area, position, image.get(), area->baxis_update);
               bound != AC_RESULT_SUCCESS) {
        return bound;
    }
    Register(image.get());
    *phImage = image.release();
    return AC_RESULT_SUCCESS;
}

// The lock is taken before the lookup and held to the end. Of two threads releasing the same
// handle, the second no longer finds it registered and gets an error, not a second delete.
AC_Result _AC_ReleaseImage(AC_HIMAGE hImage)
{
    CLock lock(g_ImageMutex);
    if (hImage == nullptr) {
        NOXA_LOG_ERROR(kReleaseNull);
        return AC_RESULT_INVALID_PARAM;
    }
    tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr) {
        NOXA_LOG_ERROR(kReleaseInvalid);
        return AC_RESULT_INVALID_PARAM;
    }
    // Leaves the registry before the memory is freed, so no later lookup can return a deleted
    // record.
    g_HImageHandleRegGCVect.Delete(image);
    g_HImageHandleRegGCVect.Swap();
    DestroyImageRecord(image);
    return AC_RESULT_SUCCESS;
}

// The count is stored before the buffer is examined. A null buffer therefore asks for the count
// alone, and a caller with too little capacity still learns how many entries to provide.
AC_Result _AC_GetImageAxis(AC_HIMAGE hImage, AC_AXIS_INFO* pAxisInfo, int capacity, int* pnNumOfAxis)
{
    const tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || pnNumOfAxis == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    *pnNumOfAxis = image->naxis_count;
    if (pAxisInfo == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    if (capacity < image->naxis_count) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    std::copy(image->paxis_info, image->paxis_info + image->naxis_count, pAxisInfo);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetImageChannelId(AC_HIMAGE hImage, wchar_t* pszChannelId, int capacity, int* pnLength)
{
    const tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || pnLength == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Counts characters including the terminating null: an id of 3 characters needs a capacity of
    // 4. The copy below starts from c_str(), so the terminator is copied too.
    const auto needed = static_cast<int>(image->strchannel_id.size() + 1);
    *pnLength = needed;
    if (pszChannelId == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    if (capacity < needed) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    std::copy(image->strchannel_id.c_str(), image->strchannel_id.c_str() + needed, pszChannelId);
    return AC_RESULT_SUCCESS;
}
