/*
 * Builds the sections of an area's image set meta info and later refreshes the index sections from
 * the area's maps. CreateImageSetMetaInfo walks a fixed order and hands each type to SetSection,
 * which assembles a body in BodyText from generated XML or from name and number lists and adds it
 * with its version. UpdateImageSetMetaInfo replaces the bodies of sections added that way, in the
 * area's pimage_set_meta_info, which must be set by then. Frame and fragment locations are first
 * put in axis order when at least two axes are in use. GetWriteSectionVersion stands apart and
 * raises stored versions to the required ones.
 */
#include "NOXAccessor/Writing/MetaInfoBuilding.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace nox = vordal::nox;

namespace {

constexpr CMN_VERSION_INFO kNoSecondVersion = {{0, 0}, {0, 0}};
constexpr int32_t kFirstCopiedPart = 1;
// One below the largest 32-bit signed value, so sizes up to this limit survive the casts to
// int32_t and int in BodyText.
constexpr int64_t kMaxSectionBody = 2147483646;
constexpr int32_t kOneEntry = 1;
constexpr int32_t kMainUnit = 0;
constexpr wchar_t kRangeSeparator = L'-';
constexpr wchar_t kKeySeparator = L'_';
// Ending that GetFrameIndex_0_1 puts in place of a key's last two parts.
constexpr wchar_t kWriteSplit[] = L"0_1";
constexpr char kCameraDevice[] = "CAMERA";
constexpr char kLaserScanningDevice[] = "LSM";
constexpr char kReferenceChannelPart[] = "Channel";
constexpr char kReferenceDefinitionPart[] = "ImageDefinition";
constexpr int kSortingAxes = 2;

const std::vector<int> kBuildOrder = {
    NOXL_SECTION_FILE_INFORMATION,     NOXL_SECTION_IMAGE_PROPERTIES,
    NOXL_SECTION_IMAGE_ANNOTATION,     NOXL_SECTION_IMAGE_OVERLAY_ITEM,
    NOXL_SECTION_LUT,                  NOXL_SECTION_REFERENCE_IMAGE_INFORMATION,
    NOXL_SECTION_REFERENCE_LUT,        NOXL_SECTION_EVENT_LIST,
    NOXL_SECTION_FRAME_LOCATION,       NOXL_SECTION_FRAGMENT_LOCATION,
    NOXL_SECTION_FRAGMENT_PER_CHANNEL, NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT,
    NOXL_SECTION_REFERENCE_FRAME_LOCATION, NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL,
};

// A section body under construction.
class BodyText {
public:
    // Numbers go in as four little-endian bytes whatever the host's byte order.
    void Int(int32_t value) { nox::AppendLE<int32_t>(m_bytes, value); }
    void Text(const std::string& text)
    {
        VORDAL_ASSERT(text.size() <= static_cast<size_t>(kMaxSectionBody));
        // The prefix counts bytes, not characters, and no terminator follows: "abc" is stored as
        // 3, 0, 0, 0 and then its three letters. Text outside ASCII therefore has a larger count
        // than it has characters.
        Int(static_cast<int32_t>(text.size()));
        m_bytes += text;
    }
    // The body as a new[] buffer the meta info takes over.
    unsigned char* Release(int& size) const
    {
        VORDAL_ASSERT(m_bytes.size() <= static_cast<size_t>(kMaxSectionBody));
        size = static_cast<int>(m_bytes.size());
        // The bytes are copied, so this object keeps its own text and the returned buffer has to
        // be freed with delete[] by whoever takes it over.
        auto body = std::make_unique<unsigned char[]>(m_bytes.size());
        std::memcpy(body.get(), m_bytes.data(), m_bytes.size());
        return body.release();
    }

private:
    std::string m_bytes;
};

// The type also indexes aSectionVersion, so it must be a valid section type; SetSection asserts
// that range before it gets here.
void AddSection(int type, const BodyText& text, CImageSetMetaInfo& metaInfo)
{
    int size = 0;
    unsigned char* body = text.Release(size);
    metaInfo.SetSectionInfo(type, aSectionVersion[type], kNoSecondVersion, body, size);
}

// Passes only a new body and its size, unlike AddSection, which also supplies the versions.
void ReplaceSection(int type, const BodyText& text, CImageSetMetaInfo& metaInfo)
{
    int size = 0;
    unsigned char* body = text.Release(size);
    metaInfo.UpdateSectionData(type, body, size);
}

std::string Generated(CNOXXmlGenerator& generator, int type, const std::string& channelId = std::string(),
                      const std::string& part = std::string())
{
    std::string xml;
    generator.Generate(static_cast<tagNOXL_SectionType>(type), std::string(), channelId, part, xml);
    return xml;
}

// Body layout: the number of tables, then for each its id and its generated XML, both
// length-prefixed. No tables gives just the count 0.
BodyText LutList(CNOXXmlGenerator& generator, int type, const std::map<std::string, CLutData>& luts)
{
    BodyText text;
    text.Int(static_cast<int32_t>(luts.size()));
    for (const auto& [id, lut] : luts) {
        text.Text(id);
        text.Text(Generated(generator, type, id));
    }
    return text;
}

// Body layout: an entry count of 1, the device name, the number of channels, then two XML texts
// per channel, first the channel part and then the image definition part. A device type other than
// camera is written as laser scanning.
BodyText ReferenceInformation(CNOXXmlGenerator& generator)
{
    BodyText text;
    text.Int(kOneEntry);
    text.Text(generator.GetDeviceType() == NOXW_DEVICE_CAMERA ? kCameraDevice : kLaserScanningDevice);
    // The map is copied, so the loop does not depend on the generator's own map staying unchanged
    // while Generate runs.
    const CChannelMap channels = *generator.GetChannel(NOX_XML_IMAGE_REFERENCE);
    text.Int(static_cast<int32_t>(channels.size()));
    for (const auto& entry : channels) {
        const int type = NOXL_SECTION_REFERENCE_IMAGE_INFORMATION;
        text.Text(Generated(generator, type, entry.first, kReferenceChannelPart));
        text.Text(Generated(generator, type, entry.first, kReferenceDefinitionPart));
    }
    return text;
}

// Accepts both the area's maps and the sorted IndexEntries. The entries are written in the order
// they are iterated, so any sorting has to happen before the call.
template <typename Entries>
BodyText NameValueList(const Entries& entries)
{
    BodyText text;
    text.Int(static_cast<int32_t>(entries.size()));
    for (const auto& [name, value] : entries) {
        text.Text(Utf16ToUtf8(name));
        text.Int(value);
    }
    return text;
}

// Image definitions of every leaf channel of one image of the model.
void FillImageDefinitions(CNOXXmlGenerator& generator, tagNOX_XML_IMAGE image,
                          std::map<std::wstring, tagCHANNEL_IMAGE_DEFINITION>& definitions)
{
    CChannelMap& channels = *generator.GetChannel(image);
    // Leaf ids are collected first and each is then looked up again, because the lookup also has
    // to reach channels that are not at the top level of the map.
    std::vector<std::string> ids;
    GetImageChannelIdList(channels, ids);
    const CImageInfoData info = generator.GetImageInfo(image);
    for (const std::string& id : ids) {
        bool found = false;
        const CChannelMap::iterator channel = SearchChannelData(id, channels, found);
        VORDAL_ASSERT(found);
        // Width and height belong to the whole image and are the same for each channel; depth and
        // bit count are the channel's own. An id already in the map is overwritten, and other
        // entries stay.
        definitions[Utf8ToUtf16(id)] = {info.width, info.height, channel->second.depth, channel->second.bitCount};
    }
}

// Without the separator, find gives npos and substr returns the whole text, whereas AfterFirst
// returns an empty string in that case.
std::wstring BeforeFirst(const std::wstring& text, wchar_t separator) { return text.substr(0, text.find(separator)); }

std::wstring AfterFirst(const std::wstring& text, wchar_t separator)
{
    const size_t at = text.find(separator);
    return at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
}

}  // namespace

const std::vector<int>& SectionBuildOrder() { return kBuildOrder; }

// The caller owns the returned object. The area's two image definition maps are filled on the way,
// as a side effect the caller can rely on. The area's pimage_set_meta_info is not assigned here.
CImageSetMetaInfo* CreateImageSetMetaInfo(tagAREA_HANDLE* area)
{
    CNOXXmlGenerator& generator = EditModel(area);
    FillImageDefinitions(generator, NOX_XML_IMAGE_REFERENCE, area->map_ref_image_definition);
    FillImageDefinitions(generator, NOX_XML_IMAGE_MAIN, area->map_image_definition);
    auto metaInfo = std::make_unique<CImageSetMetaInfo>();
    for (const int type : kBuildOrder) {
        SetSection(type, area, generator, *metaInfo);
    }
    return metaInfo.release();
}

// Adds one section in one of three shapes: a single XML text, a counted list of generated texts,
// or an index list. Index sections are added with a count of 0 first and then filled from the
// area's map, so an area without entries still gets a well-formed section. The lists go in map
// order here; axis order comes with UpdateImageSetMetaInfo.
void SetSection(int type, tagAREA_HANDLE* area, CNOXXmlGenerator& generator, CImageSetMetaInfo& metaInfo)
{
    VORDAL_ASSERT(type >= 0 && type < kMetainfoSectionTypeCount);
    BodyText text;
    switch (type) {
    case NOXL_SECTION_FILE_INFORMATION:
    case NOXL_SECTION_IMAGE_PROPERTIES:
    case NOXL_SECTION_IMAGE_ANNOTATION:
    case NOXL_SECTION_IMAGE_OVERLAY_ITEM:
    case NOXL_SECTION_EVENT_LIST:
        text.Text(Generated(generator, type));
        AddSection(type, text, metaInfo);
        return;
    case NOXL_SECTION_LUT:
        AddSection(type, LutList(generator, type, generator.GetLut()), metaInfo);
        return;
    case NOXL_SECTION_REFERENCE_LUT:
        AddSection(type, LutList(generator, type, generator.GetReferencetLut()), metaInfo);
        return;
    case NOXL_SECTION_REFERENCE_IMAGE_INFORMATION:
        AddSection(type, ReferenceInformation(generator), metaInfo);
        return;
    case NOXL_SECTION_FRAME_LOCATION:
        InitSentionInfo(type, metaInfo);
        UpdateImageSetMetaInfoFrameIndexAndIndexSection(type, area->map_frame_location, metaInfo);
        return;
    case NOXL_SECTION_FRAGMENT_LOCATION:
        InitSentionInfo(type, metaInfo);
        UpdateImageSetMetaInfoFrameIndexAndIndexSection(type, area->map_fragment_location, metaInfo);
        return;
    case NOXL_SECTION_FRAGMENT_PER_CHANNEL:
        InitSentionInfo(type, metaInfo);
        UpdateImageSetMetaInfoFrameIndexAndIndexSection(type, area->map_fragment_per_channel, metaInfo);
        return;
    case NOXL_SECTION_REFERENCE_FRAME_LOCATION:
        InitSentionInfo(type, metaInfo);
        UpdateImageSetMetaInfoFrameIndexAndIndexSection(type, area->map_ref_frame_location, metaInfo);
        return;
    case NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL:
        InitSentionInfo(type, metaInfo);
        UpdateImageSetMetaInfoFrameIndexAndIndexSection(type, area->map_ref_fragment_per_channel, metaInfo);
        return;
    default:  // frame contained in file unit: filled when the unit is refreshed
        InitSentionInfo(type, metaInfo);
        return;
    }
}

// The body is only the four-byte count 0. It has to come before the index update, which writes
// nothing for empty entries and otherwise replaces the body of a section already added.
void InitSentionInfo(int type, CImageSetMetaInfo& metaInfo)
{
    BodyText empty;
    empty.Int(0);
    AddSection(type, empty, metaInfo);
}

void UpdateImageSetMetaInfo(tagAREA_HANDLE* area)
{
    UpdateImageSetMetaInfoFrameLocation(area);
    UpdateImageSetMetaInfoFrameFragmentLocation(area);
    UpdateImageSetMetaInfoFrameFragmentPerChannel(area);
    const tagFILE_HANDLE* file = OwningFileOf(area);
    // In write mode, or when the axes were updated, the range of unit 0 is rebuilt from the first
    // and last frame keys, joined by a hyphen. In other cases the ranges already in the area are
    // kept. This must come before the file unit section is refreshed below, which reads the ranges
    // and asserts that there is at least one.
    if ((file != nullptr && file->nopen_mode == AC_OM_WRITE) || area->baxis_update) {
        area->map_unit_frame_range[kMainUnit] =
            area->strfirst_frame_key + kRangeSeparator + area->strlast_frame_key;
    }
    UpdateImageSetMetaInfoFrameContaiinedFileUnit(area);
    UpdateImageSetMetaInfoReferenceImageLocation(area);
    UpdateImageSetMetaInfoReferenceFragmentsPerChannel(area);
}

void UpdateImageSetMetaInfoFrameLocation(tagAREA_HANDLE* area)
{
    IndexEntries entries;
    // The last frame key tells the sort which axes are in use. The map itself stays in name order;
    // only the copy in entries is sorted.
    SortIndexLocation(area->strlast_frame_key, area->map_frame_location, entries);
    UpdateImageSetMetaInfoFrameIndexAndIndexSection(NOXL_SECTION_FRAME_LOCATION, entries, area);
}

void UpdateImageSetMetaInfoFrameFragmentLocation(tagAREA_HANDLE* area)
{
    IndexEntries entries;
    SortIndexLocation(area->strlast_frame_key, area->map_fragment_location, entries);
    UpdateImageSetMetaInfoFrameIndexAndIndexSection(NOXL_SECTION_FRAGMENT_LOCATION, entries, area);
}

void UpdateImageSetMetaInfoFrameFragmentPerChannel(tagAREA_HANDLE* area)
{
    VORDAL_ASSERT(area->pimage_set_meta_info != nullptr);
    // Goes out in the map's own name order, with no axis sort.
    UpdateImageSetMetaInfoFrameIndexAndIndexSection(NOXL_SECTION_FRAGMENT_PER_CHANNEL, area->map_fragment_per_channel,
                                                    *area->pimage_set_meta_info);
}

void UpdateImageSetMetaInfoFrameContaiinedFileUnit(tagAREA_HANDLE* area)
{
    const std::map<int32_t, std::wstring>& ranges = area->map_unit_frame_range;
    VORDAL_ASSERT(!ranges.empty() && area->pimage_set_meta_info != nullptr);
    const auto first = ranges.find(kMainUnit);
    // Units are expected to be numbered from 0 without gaps, so the highest number is the count
    // less one. With a single unit, first and last are the same range.
    const auto last = ranges.find(static_cast<int32_t>(ranges.size()) - 1);
    VORDAL_ASSERT(first != ranges.end() && last != ranges.end());
    BodyText text;
    text.Int(kOneEntry);
    text.Int(kMainUnit);
    // All units are written as one entry for unit 0, running from the start of the first range to
    // the end of the last. Ranges "A-B" for unit 0 and "C-D" for unit 1 give A and D, each passed
    // through GetFrameIndex_0_1.
    text.Text(Utf16ToUtf8(GetFrameIndex_0_1(BeforeFirst(first->second, kRangeSeparator))));
    text.Text(Utf16ToUtf8(GetFrameIndex_0_1(AfterFirst(last->second, kRangeSeparator))));
    ReplaceSection(NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT, text, *area->pimage_set_meta_info);
}

void UpdateImageSetMetaInfoReferenceImageLocation(tagAREA_HANDLE* area)
{
    VORDAL_ASSERT(area->pimage_set_meta_info != nullptr);
    UpdateImageSetMetaInfoFrameIndexAndIndexSection(NOXL_SECTION_REFERENCE_FRAME_LOCATION, area->map_ref_frame_location,
                                                    *area->pimage_set_meta_info);
}

void UpdateImageSetMetaInfoReferenceFragmentsPerChannel(tagAREA_HANDLE* area)
{
    VORDAL_ASSERT(area->pimage_set_meta_info != nullptr);
    UpdateImageSetMetaInfoFrameIndexAndIndexSection(NOXL_SECTION_REFERENCE_FRAGMENT_PER_CHANNEL,
                                                    area->map_ref_fragment_per_channel, *area->pimage_set_meta_info);
}

void UpdateImageSetMetaInfoFrameIndexAndIndexSection(int type, const IndexEntries& entries, tagAREA_HANDLE* area)
{
    VORDAL_ASSERT(area->pimage_set_meta_info != nullptr);
    // Empty entries leave the section as it stands, which right after a build is the zero-count
    // body from InitSentionInfo.
    if (!entries.empty()) {
        ReplaceSection(type, NameValueList(entries), *area->pimage_set_meta_info);
    }
}

void UpdateImageSetMetaInfoFrameIndexAndIndexSection(int type, const std::map<std::wstring, int32_t>& entries,
                                                     CImageSetMetaInfo& metaInfo)
{
    if (!entries.empty()) {
        ReplaceSection(type, NameValueList(entries), metaInfo);
    }
}

void UpdateImageSetMetaInfoFrameIndexAndIndexSectionVector(int type, const IndexEntries& entries,
                                                           tagAREA_HANDLE* area)
{
    UpdateImageSetMetaInfoFrameIndexAndIndexSection(type, entries, area);
}

// Reads the digits right after the first occurrence of the letter, which is matched
// case-sensitively. A missing letter and a letter without digits both give 0, which the callers
// take as an axis not in use. For "l002z013t001" and the letter z, the number grows 0, 1, 13 and
// stops at the t.
int32_t GetIndexNum(wchar_t letter, const std::wstring& key)
{
    const size_t at = key.find(letter);
    if (at == std::wstring::npos) {
        return 0;
    }
    int64_t number = 0;
    for (size_t i = at + 1; i < key.size() && key[i] >= L'0' && key[i] <= L'9'; ++i) {
        // Capping at each digit keeps the 64-bit product far from overflow however long the run of
        // digits is; an oversized number ends as INT32_MAX.
        number = std::min<int64_t>(number * 10 + (key[i] - L'0'), INT32_MAX);
    }
    return static_cast<int32_t>(number);
}

int32_t GetLambdaNum(const std::wstring& key) { return GetIndexNum(L'l', key); }
int32_t GetZStackNum(const std::wstring& key) { return GetIndexNum(L'z', key); }
int32_t GetTimeLapseNum(const std::wstring& key) { return GetIndexNum(L't', key); }

// Time counts first, then z, then lambda, whatever order the letters have in the key.
// "l002z001t001" gives 1, 1, 2 and sorts before "l001z002t001" with 1, 2, 1, although by name it
// would come after it. The stored value is not compared, so keys with the same three numbers are
// equivalent.
bool CompareIndexLocation(const std::pair<std::wstring, int32_t>& a, const std::pair<std::wstring, int32_t>& b)
{
    const int32_t left[] = {GetTimeLapseNum(a.first), GetZStackNum(a.first), GetLambdaNum(a.first)};
    const int32_t right[] = {GetTimeLapseNum(b.first), GetZStackNum(b.first), GetLambdaNum(b.first)};
    return std::lexicographical_compare(std::begin(left), std::end(left), std::begin(right), std::end(right));
}

void SortIndexLocation(const std::wstring& referenceKey, const std::map<std::wstring, int32_t>& entries,
                       IndexEntries& out)
{
    out.assign(entries.begin(), entries.end());
    // Counts the axes whose number in the reference key is above 0. "l003z005" gives two, so the
    // entries are sorted; "t010" gives one, so they keep the map's name order.
    const int axes = (GetLambdaNum(referenceKey) > 0 ? 1 : 0) + (GetZStackNum(referenceKey) > 0 ? 1 : 0) +
                     (GetTimeLapseNum(referenceKey) > 0 ? 1 : 0);
    if (axes >= kSortingAxes) {
        // Entries of one position (fragments of one frame) keep name order.
        std::stable_sort(out.begin(), out.end(), CompareIndexLocation);
    }
}

// Drops the last two underscore-separated parts of a key and appends the fixed ending:
// "z002t001_3_5" is cut to "z002t001_3", then to "z002t001_", and becomes "z002t001_0_1". A key
// with fewer than two underscores has no prefix to keep and gives just "0_1".
std::wstring GetFrameIndex_0_1(const std::wstring& key)
{
    const std::wstring cut = key.substr(0, key.rfind(kKeySeparator));
    const size_t last = cut.rfind(kKeySeparator);
    return (last == std::wstring::npos ? std::wstring() : cut.substr(0, last + 1)) + kWriteSplit;
}

void GetWriteSectionVersion(const CMN_VERSION_INFO& required, CMN_VERSION_INFO& first, CMN_VERSION_INFO& second)
{
    // Callers must pass exactly the version pair this writer is built for; the checks catch a
    // required version that has moved away from kRequiredFrameVersion.
    VORDAL_ASSERT(required.base.unMajor == kRequiredFrameVersion.base.unMajor);
    VORDAL_ASSERT(required.base.unMinor == kRequiredFrameVersion.base.unMinor);
    VORDAL_ASSERT(required.product.unMajor == kRequiredFrameVersion.product.unMajor);
    VORDAL_ASSERT(required.product.unMinor == kRequiredFrameVersion.product.unMinor);
    // The base pair of required governs first, and its product pair governs second. If 1.2 is
    // required, a stored 1.1 becomes 1.2 with its other pair set to 1 and 1, while a stored 1.2 is
    // left alone, other pair included.
    if (first.base.unMajor < required.base.unMajor || first.base.unMinor < required.base.unMinor) {
        first = {{required.base.unMajor, required.base.unMinor}, {kFirstCopiedPart, kFirstCopiedPart}};
    }
    if (second.base.unMajor < required.product.unMajor || second.base.unMinor < required.product.unMinor) {
        second = {{required.product.unMajor, required.product.unMinor}, {kFirstCopiedPart, kFirstCopiedPart}};
    }
}
