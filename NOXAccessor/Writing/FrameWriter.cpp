/*
 * Writes the frames of a session into a newly created unit. CreateTempFile makes the file, and
 * StartUnit writes the unit header and the image-set meta info and starts the list of block sizes.
 * For each image RecordFrame then settles the location key and writes the frame's properties block
 * if the key is new, after which AppendFragment adds image blocks and CountFragment advances the
 * fragment number. Block numbers follow from vblock_sizes, so an entry must be added there for
 * each block written and taken away for one that is given up.
 */
#include "NOXAccessor/Writing/FrameWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Areas/TileFiles.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/Writing/MetaInfoBuilding.h"
#include "NOXAccessor/Writing/UnitBlocks.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/TemporaryNames.h"

namespace nox = vordal::nox;

namespace {

constexpr wchar_t kSuffixSeparator[] = L".";
constexpr wchar_t kKeySeparator[] = L"_";
constexpr mode_t kNewUnitMode = 0666;  // narrowed by the umask, as any new file
// Limits the retries when names keep being taken.
constexpr int kNameAttempts = 16;
constexpr CMN_VERSION kUnitVersion = {2, 1};
constexpr CMN_VERSION_INFO kFramePropertiesFirstVersion = {{2, 1}, {1, 1}};
constexpr CMN_VERSION_INFO kFramePropertiesSecondVersion = {{1, 1}, {1, 1}};

bool IsReference(const tagIMAGE_HANDLE* image) { return IsReferenceChannel(image->strchannel_id); }

// The id a channel has inside its image's sections.
std::wstring SectionChannelId(const std::wstring& id)
{
    // Fragment names, image definitions and reference fragment counts are all keyed by this form,
    // so they have to go through the same conversion.
    return IsReferenceChannel(id) ? ReferenceChannelStem(id) : id;
}

}  // namespace

namespace {

// Tries base + "." + a fresh GUID until create makes that name; create
// returns false with errno EEXIST when the name is taken, which draws
// another GUID, and any other errno ends the attempts.
template <typename Create>
std::wstring CreateUnique(const std::wstring& base, Create create)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring candidate = base + kSuffixSeparator + GetGUID();
        // Cleared first, so that an EEXIST left by an earlier call is not mistaken for a taken
        // name.
        errno = 0;
        if (create(candidate)) {
            return candidate;
        }
        if (errno != EEXIST) {
            VLOGW(L"cannot create a unit beside %s", base.c_str());
            return std::wstring();
        }
    }
    // Every attempt met a taken name. Callers recognise failure by the empty string.
    return std::wstring();
}

}  // namespace

std::wstring CreateExclusively(const std::wstring& base)
{
    return CreateUnique(base, [](const std::wstring& candidate) {
        // O_EXCL makes the call fail with EEXIST if the name exists, which is the signal
        // CreateUnique retries on. The descriptor is closed at once: the caller gets a name held
        // by an empty file.
        const int fd = ::open(Utf16ToUtf8(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              kNewUnitMode);
        return fd >= 0 && ::close(fd) == 0;
    });
}

namespace {

// The model's main image information with the channel's width and height,
// for as long as the frame text is generated.
class ChannelImageSize {
public:
    // Saves the model's information before changing it. A channel without a definition leaves the
    // model as it is, and the destructor then merely writes the same values back.
    ChannelImageSize(tagAREA_HANDLE* area, const tagIMAGE_HANDLE* image)
        : m_generator(EditModel(area)), m_saved(m_generator.GetImageInfo(NOX_XML_IMAGE_MAIN))
    {
        const auto& definitions = IsReference(image) ? area->map_ref_image_definition : area->map_image_definition;
        const auto found = definitions.find(SectionChannelId(image->strchannel_id));
        if (found != definitions.end()) {
            CImageInfoData sized = m_saved;
            sized.width = found->second.nwidth;
            sized.height = found->second.nheight;
            m_generator.SetImageInfo(NOX_XML_IMAGE_MAIN, sized);
        }
    }
    ~ChannelImageSize() { m_generator.SetImageInfo(NOX_XML_IMAGE_MAIN, m_saved); }
    // A copy would restore the saved size a second time, possibly while another guard is in force.
    ChannelImageSize(const ChannelImageSize&) = delete;
    ChannelImageSize& operator=(const ChannelImageSize&) = delete;

private:
    // Declared before m_saved, whose initializer reads from it; members are initialized in the
    // order of declaration.
    CNOXXmlGenerator& m_generator;
    const CImageInfoData m_saved;
};

AC_Result AppendRecorded(tagAREA_HANDLE* area, const std::vector<unsigned char>& block)
{
    return AppendBlock(area->pwriter, area->vblock_sizes, block);
}

// The unit's frame range runs from the lowest to the highest frame written,
// so planes, levels and tiles may come in any order. A reference frame
// only stands in as the first key until a frame of the main image comes.
void WidenFrameRange(tagAREA_HANDLE* area, const std::wstring& key, bool reference)
{
    std::wstring& lowest = area->strfirst_frame_key;
    std::wstring& highest = area->strlast_frame_key;
    if (reference) {
        if (lowest.empty()) {
            lowest = key;
        }
        return;
    }
    if (highest.empty()) {
        lowest = key;
        highest = key;
        return;
    }
    // Keys are compared by their parsed position, not as text. Main frames written in the order 5,
    // 2, 9 end with the range 2 to 9.
    const CTzlIdx order = FrameOrderOf(key);
    if (FrameOrderOf(lowest).IsGreaterThan(order)) {
        lowest = key;
    }
    if (order.IsGreaterThan(FrameOrderOf(highest))) {
        highest = key;
    }
}

}  // namespace

AC_Result CreateTempFile(tagIMAGE_HANDLE* image, tagNOXFileHandle*& writer)
{
    tagAREA_HANDLE* area = image->parea_handle;
    // The writer keeps the descriptor of its exclusive create: the name is
    // never opened again, so nobody can swap the file in between.
    int opened = NOXW_RESULT_OPEN_FAILED;
    // The name is derived from the source file's name, with the temporary prefix inserted.
    const std::wstring base = GetInsertPrefixFileName(vordal::kTemporaryPrefixWide, GetSourceFileName(area));
    const std::wstring path = CreateUnique(base, [&](const std::wstring& candidate) {
        // CreateUnique returns only a name, so the writer's result is kept outside the lambda for
        // the error mapping below. A retry depends on errno being EEXIST after this call.
        opened = NOXW_CreateNew(candidate.c_str(), &kUnitVersion, &writer);
        return opened == NOXW_RESULT_SUCCESS;
    });
    if (path.empty()) {
        return NOXW_ResultToAC_Result(opened);
    }
    area->strtemp_file_path = path;
    return AC_RESULT_SUCCESS;
}

// Once RecordFrame has stored a location key, that key is returned unchanged, so all fragments of
// the image share it. Before that, a main frame's key is converted by GetFrameIndex_0_1 and a
// reference frame's is used as it is.
std::wstring GetUpdateFrameIndex(const tagIMAGE_HANDLE* image)
{
    if (!image->strlocation_key.empty()) {
        return image->strlocation_key;
    }
    return IsReference(image) ? image->strframe_key : GetFrameIndex_0_1(image->strframe_key);
}

// Needs strlocation_key to be set, which RecordFrame does just before asking. Main and reference
// frames are looked up in separate maps, so equal keys do not collide.
bool IsNewFrame(const tagIMAGE_HANDLE* image)
{
    const tagAREA_HANDLE* area = image->parea_handle;
    const auto& frames = IsReference(image) ? area->map_ref_frame_location : area->map_frame_location;
    return frames.count(image->strlocation_key) == 0;
}

// True once a frame of either kind is recorded; RecordFrame then writes a commit line before the
// next one.
bool IsRreviousFrame(const tagIMAGE_HANDLE* image)
{
    const tagAREA_HANDLE* area = image->parea_handle;
    return !area->map_frame_location.empty() || !area->map_ref_frame_location.empty();
}

std::wstring GetFragmentIndex(const std::wstring& locationKey, const std::wstring& channelId, int32_t number)
{
    // For key "K", main channel "A" and number 2 this gives "K_A_2". ChannelPrefix in the carrying
    // code relies on the number standing last.
    return locationKey + kKeySeparator + SectionChannelId(channelId) + kKeySeparator + std::to_wstring(number);
}

AC_Result AddResourceMetainfoBlock(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer, uint64_t& size)
{
    const tagAREA_HANDLE* area = image->parea_handle;
    const tagFILE_HANDLE* file = OwningFileOf(area);
    // With no source frame to start from, or with changed axes, the text is generated from the
    // model; otherwise the source's block is copied and edited. CarryUnwrittenFrames uses the same
    // condition to do nothing.
    if ((file != nullptr && file->nopen_mode == AC_OM_WRITE) || area->baxis_update) {
        return AddResourceMetainfoBlockForWriteMode(image, writer, size);
    }
    return CopyResourceMetainfoBlock(image, writer, size);
}

AC_Result AddResourceMetainfoBlockForWriteMode(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer, uint64_t& size)
{
    tagAREA_HANDLE* area = image->parea_handle;
    std::string xml;
    {
        // Limited to this scope, so the model has its main image size back before the block is
        // written.
        const ChannelImageSize sized(area, image);
        EditModel(area).Generate(NOXL_SECTION_FRAME_PROPERTIES, Utf16ToUtf8(image->strlocation_key),
                                     Utf16ToUtf8(image->strchannel_id), std::string(), xml);
    }
    return WriteFramePropertiesBlock(writer, area->vblock_sizes, xml, kFramePropertiesFirstVersion,
                                     kFramePropertiesSecondVersion, size);
}

AC_Result WriteFramePropertiesBlock(tagNOXFileHandle* writer, const BlockSizes& sizes, const std::string& xml,
                                    const CMN_VERSION_INFO& first, const CMN_VERSION_INFO& second, uint64_t& size)
{
    // The block body holds the section header and a 32-bit field besides the text, so both are
    // subtracted from the limit.
    if (xml.size() > static_cast<size_t>(nox::kMaxBlockBodySize) - nox::kSectionHeaderSize - sizeof(int32_t)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const std::vector<unsigned char> block = CreateBlockAndSectionHeaderBuffer(
        xml.data(), static_cast<uint32_t>(xml.size()), nox::kBlockFrameProperties, first, second);
    // Reported to the caller, who must add it to vblock_sizes after success, since sizes is only
    // read here.
    size = block.size();
    return WriteBlockAtEnd(writer, sizes, block);
}

// Has to succeed before a frame is recorded, because it sets up the block sizes from which later
// block numbers are taken.
AC_Result StartUnit(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer)
{
    tagAREA_HANDLE* area = image->parea_handle;
    tagFILE_HANDLE* file = OwningFileOf(area);
    const AC_Result headed = AddIncompleteHeader(area->pfile_info, writer, area->unit_header);
    if (headed != AC_RESULT_SUCCESS) {
        return headed;
    }
    // Built in a local list that replaces the area's only after both writes succeed. The unit
    // header is its first entry.
    BlockSizes sizes{NOXW_GetHeaderSize()};
    if (file != nullptr && file->nopen_mode == AC_OM_WRITE) {
        // written_meta_info owns the object and the plain pointer refers to it, so the two must be
        // changed together. In other modes the meta info already attached to the area is written.
        area->written_meta_info.reset(CreateImageSetMetaInfo(area));
        area->pimage_set_meta_info = area->written_meta_info.get();
    }
    uint64_t size = 0;
    const AC_Result added = AddImageSetMetaInfoBlock(area->pimage_set_meta_info, writer, sizes, size);
    if (added != AC_RESULT_SUCCESS) {
        return added;
    }
    sizes.push_back(size);
    area->vblock_sizes = std::move(sizes);
    SetFirstWrite(image, writer);
    if (file != nullptr) {
        file->bwriting_began = true;
    }
    const int propertiesSize = area->pimage_set_meta_info->GetSectionSize(NOXL_SECTION_IMAGE_PROPERTIES);
    const unsigned char* properties = area->pimage_set_meta_info->GetSectionBody(NOXL_SECTION_IMAGE_PROPERTIES);
    // The text starts after a 32-bit field, so a body of 104 bytes passes on 100. A shorter body
    // than the field itself would give a negative length.
    if (properties != nullptr && propertiesSize >= static_cast<int>(sizeof(int32_t))) {
        area->xml_generator.ReadImageChannelInfo(reinterpret_cast<const char*>(properties) + sizeof(int32_t),
                                                 propertiesSize - static_cast<int>(sizeof(int32_t)));
    }
    return AC_RESULT_SUCCESS;
}

// Called per image, yet a frame gets only one properties block: further channels with the same key
// return early.
AC_Result RecordFrame(tagIMAGE_HANDLE* image)
{
    tagAREA_HANDLE* area = image->parea_handle;
    const bool reference = IsReference(image);
    // Stored first, as the range, the lookup and later the fragment names all read it.
    image->strlocation_key = GetUpdateFrameIndex(image);
    WidenFrameRange(area, image->strlocation_key, reference);
    if (!IsNewFrame(image)) {
        return AC_RESULT_SUCCESS;
    }
    if (IsRreviousFrame(image)) {
        const AC_Result committed =
            AppendRecorded(area, CreateBlockHeaderBuffer(nullptr, 0, nox::kBlockCommitLine));
        if (committed != AC_RESULT_SUCCESS) {
            return committed;
        }
    }
    // Read after the commit line: if the next number is 7, the commit line takes 7 and the
    // properties block 8.
    const int32_t blockNumber = static_cast<int32_t>(GetBlockNum(area->vblock_sizes));
    uint64_t size = 0;
    const AC_Result added = AddResourceMetainfoBlock(image, area->pwriter, size);
    if (added != AC_RESULT_SUCCESS) {
        return added;
    }
    // Added only after a successful write, as AddResourceMetainfoBlock does not record the size.
    area->vblock_sizes.push_back(size);
    if (reference) {
        area->map_ref_frame_location[image->strlocation_key] = 0;
    } else {
        area->map_frame_location[image->strlocation_key] = blockNumber;
    }
    return AC_RESULT_SUCCESS;
}

AC_Result AppendFragment(tagIMAGE_HANDLE* image, uint32_t plainSize, const void* stored, uint32_t storedSize)
{
    tagAREA_HANDLE* area = image->parea_handle;
    // Uses the current fragment number without advancing it. CountFragment must run before the
    // next fragment of the image, or that one would get the same name.
    const std::wstring name = GetFragmentIndex(image->strlocation_key, image->strchannel_id, image->nwritten_fragments);
    const int32_t blockNumber = static_cast<int32_t>(GetBlockNum(area->vblock_sizes));
    // Position and size in the header refer to the unencoded pixels, not to the stored bytes: two
    // fragments of 3072 plain bytes are placed at 0 and 3072 however well they compress.
    const AC_Result headed = AppendRecorded(
        area, CreateImageHeaderBuffer(image->nwritten_bytes, static_cast<int32_t>(plainSize), Utf16ToUtf8(name)));
    if (headed != AC_RESULT_SUCCESS) {
        return headed;
    }
    uint64_t size = 0;
    const AC_Result data = AddImageBitmapBlock(stored, storedSize, area->pwriter, area->vblock_sizes, size);
    if (data != AC_RESULT_SUCCESS) {
        // The header alone would name bytes that are not there.
        area->vblock_sizes.pop_back();
        return data;
    }
    area->vblock_sizes.push_back(size);
    // Entered last, so a fragment whose data failed cannot be found by name.
    area->map_fragment_location[name] = blockNumber;
    image->nwritten_bytes += static_cast<int32_t>(plainSize);
    return AC_RESULT_SUCCESS;
}

void CountFragment(tagIMAGE_HANDLE* image)
{
    tagAREA_HANDLE* area = image->parea_handle;
    ++image->nwritten_fragments;
    if (IsReference(image)) {
        // The count is overwritten, not summed over frames: after an image's third fragment the
        // channel holds 3. CarryFragments compares these counts with the stored ones to find
        // recounted channels.
        area->map_ref_fragment_per_channel[SectionChannelId(image->strchannel_id)] = image->nwritten_fragments;
    } else {
        area->map_fragment_per_channel[image->strchannel_id] = image->nwritten_fragments;
    }
}
