// The image-properties section: converted with the set's first frame
// properties (handed over as a temporary file) and its total number of
// frames, which the conversion stylesheets read through extension functions.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXLoader/NoxBlockAccess.h"
#include "NOXLoader/NoxBoundedReader.h"
#include "NOXLoader/NoxConversion.h"
#include "NOXLoader/NoxExpectedVersions.h"
#include "NOXLoader/NoxReaderRegistry.h"
#include "NOXLoader/NoxSpecialSections.h"
#include "NOXLoader/NoxTempFiles.h"
#include "NOXLoader/NoxUnitAccess.h"
#include "UtilityProjects/XmlUtil/FrameProperty.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"

namespace nox = vordal::nox;
using namespace vordal::noxl;

namespace {

constexpr wchar_t kXmlConverter[] = L"XML";
constexpr wchar_t kImagePropertiesName[] = L"IMAGE_PROPERTIES";
constexpr wchar_t kFramePropertiesInput[] = L"FRAME_PROPERTIES";
// The input with this name carries the total number of frames; the image properties themselves go
// to the converter as its main text.
constexpr wchar_t kImagePropertiesInput[] = L"IMAGE_PROPERTIES";
// Must match the number of entries in the extra array handed to CVT_Convert.
constexpr int kExtraInputCount = 2;
// Without a caller's version image properties are brought to this one.
constexpr CMN_VERSION_INFO kImagePropertiesTarget = {{2, 1}, {-1, -1}};
constexpr uint64_t kLengthFieldSize = sizeof(int32_t);

// Deletes the temporary frame-properties file (and its companion) when the
// conversion is done with it, whatever way it ends.
class CTempFileGuard {
public:
    explicit CTempFileGuard(const tagFramePropertyInfo& info) : m_info(info) {}
    ~CTempFileGuard()
    {
        // An empty path means that no file was handed over, so there is nothing to delete.
        if (!m_info.filePath.empty()) {
            DeleteTempFile(m_info.filePath);
        }
    }
    CTempFileGuard(const CTempFileGuard&) = delete;
    CTempFileGuard& operator=(const CTempFileGuard&) = delete;

private:
    // A reference rather than a copy, so a path filled in after the guard was built is still seen
    // by the destructor. The referenced object must therefore outlive the guard.
    const tagFramePropertyInfo& m_info;
};

// The FRAME_PROPERTIES body (int32 length + text) of a frame-properties
// block, at its expected version; as much as could be had on failure.
std::vector<uint8_t> FramePropertiesBody(tagNOXL_BLOCK* block)
{
    std::vector<uint8_t> body;
    tagNOXL_SECTION* section = nullptr;
    if (NOXL_GetSection(block, NOXL_SECTION_FRAME_PROPERTIES, &section) != NOXL_RESULT_SUCCESS) {
        VLOG("fail1");
        return body;
    }
    uint64_t size = 0;
    // The first call has no buffer and only asks for the size; the second one fills a body of
    // exactly that size.
    NOXL_Result result = NOXL_GetSectionBody(section, nullptr, 0, &size, nullptr);
    if (result == NOXL_RESULT_SUCCESS) {
        body.assign(size, 0);
        result = NOXL_GetSectionBody(section, body.data(), body.size(), &size, nullptr);
    }
    if (result != NOXL_RESULT_SUCCESS) {
        VLOG("fail1");
    }
    NOXL_ReleaseSection(section);
    return body;
}

// Adds up the entry counts at the start of each unit's frame location list: lists of 100, 100 and
// 37 entries give 237. A unit whose block or section cannot be had adds nothing, and the result is
// still success, so the total may cover only some of the units.
NOXL_Result CountFrames(tagNOX_FILE_INFO* file, tagTotalNumOfFrames* frames)
{
    const CWalkStateGuard keepWalk(*file);
    int64_t total = 0;
    for (int unit = 0; unit < file->unitCount; ++unit) {
        tagNOXL_BLOCK* const cached = file->units[static_cast<size_t>(unit)]->metaInfoBlock;
        // A caller may be halfway through the sections of a block that is already loaded. Its
        // cursors are saved before the block is used here, and read only if the handle is still
        // known.
        const bool wasCached = cached != nullptr && NOXL_GetBlockFromBlockHandle(cached) != nullptr;
        const int cursors[2] = {wasCached ? cached->sectionCursor[0] : 0, wasCached ? cached->sectionCursor[1] : 0};

        tagNOXL_BLOCK* block = nullptr;
        if (NOXL_GetImageSetMetaInfoBlock(file, unit, &block) != NOXL_RESULT_SUCCESS) {
            continue;
        }
        tagNOXL_SECTION* section = nullptr;
        if (NOXL_GetSection(block, NOXL_SECTION_FRAME_LOCATION, &section) == NOXL_RESULT_SUCCESS) {
            uint64_t size = 0;
            // The count takes four bytes, so a shorter body must not reach GetLE.
            if (NOXL_GetSectionBody(section, nullptr, 0, &size, nullptr) == NOXL_RESULT_SUCCESS &&
                size >= kLengthFieldSize) {
                std::vector<uint8_t> body(size + 1, 0);
                if (NOXL_GetSectionBody(section, body.data(), size, &size, nullptr) == NOXL_RESULT_SUCCESS) {
                    // The list's entry count; loading the block checked it is not negative.
                    total += nox::GetLE<int32_t>(body.data());
                }
            }
            NOXL_ReleaseSection(section);
        }
        // Only a block that existed before this call can have a caller's walk to put back.
        if (wasCached) {
            block->sectionCursor[0] = cursors[0];
            block->sectionCursor[1] = cursors[1];
        }
    }
    // The sum is kept in 64 bits and capped at the end: two units of 2,000,000,000 frames each are
    // reported as 2,147,483,647.
    frames->totalFrames = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
    return NOXL_RESULT_SUCCESS;
}

// Looks through unit 0 in index order for the first frame-properties block that can be opened and
// writes its text to a temporary file. Success with an empty filePath means that no such block was
// found, so callers must look at the path as well as the result.
NOXL_Result WriteFirstFrameProperties(tagNOX_FILE_INFO* file, tagFramePropertyInfo* info)
{
    const CWalkStateGuard keepWalk(*file);
    if (ReadIndexAreaOfFileUnit(*file, 0) != NOXL_RESULT_SUCCESS) {
        return NOXL_RESULT_SUCCESS;
    }
    const tagNOX_FILE_UNIT& main = *file->units.front();
    tagNOXL_BLOCK* block = nullptr;
    for (uint64_t i = 0; i < main.index.Size() && block == nullptr; ++i) {
        // Only the type is looked at before a handle is made.
        CBoundedReader reader(file->reader, main.index.GetAt(i) + nox::kBlockTypeOffset, main.fileSize);
        int32_t type = 0;
        if (!reader.ReadInt32(type) || BlockTypeFromFileCode(type) != NOXL_BLOCK_FRAME_PROPERTIES) {
            continue;
        }
        if (NOXL_GetBlock(file, 0, i, &block) != NOXL_RESULT_SUCCESS) {
            // A null handle keeps the loop going to the next candidate and makes sure that no
            // failed handle is released later.
            block = nullptr;
        }
    }
    if (block == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    // The body is a copy of its own, so the block can be released before the file is written.
    const std::vector<uint8_t> body = FramePropertiesBody(block);
    NOXL_ReleaseBlock(block);

    wchar_t name[NOXL_TEMP_NAME_CHARS];
    if (!NOXL_GetTempFileName(name, nullptr)) {
        return NOXL_RESULT_READ_FAILED;
    }
    // The name goes to the stylesheets as UTF-8, like every path of the system.
    const std::string path = Utf16ToUtf8(name);
    // The file gets the XML without its length field: a body of 1204 bytes writes 1200. A body
    // shorter than the field produces an empty file, whose path is still handed over.
    const uint8_t* const text = body.size() >= kLengthFieldSize ? body.data() + kLengthFieldSize : body.data();
    const size_t textSize = body.size() >= kLengthFieldSize ? body.size() - kLengthFieldSize : 0;
    if (!WriteNewPrivateFile(path, text, textSize)) {
        // The path has not reached info yet, so the caller's guard could not remove a partly
        // written file.
        DeleteTempFile(path);
        return NOXL_RESULT_READ_FAILED;
    }
    // Set only once the file is complete; from here on deleting it is up to the caller.
    info->filePath = path;
    return NOXL_RESULT_SUCCESS;
}

}  // namespace

NOXL_Result NOXL_GetTotalFrameInfo(tagNOX_FILE_INFO* file, tagTotalNumOfFrames* frames)
{
    if (file == nullptr || frames == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    try {
        return CountFrames(file, frames);
    } catch (const std::bad_alloc&) {
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

NOXL_Result NOXL_GetFramePropertyInfo(tagNOX_FILE_INFO* file, tagFramePropertyInfo* info)
{
    if (file == nullptr || info == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    // Cleared first so that after a failure no path from an earlier call remains, which a guard
    // would then delete.
    info->filePath.clear();
    try {
        return WriteFirstFrameProperties(file, info);
    } catch (const std::bad_alloc&) {
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

// Works in three ways. With read false it gives the stored size without converting; with read true
// and no buffer it gives the size after any conversion; with a buffer it also delivers the length
// field and the text. A size obtained with read false can therefore differ from the delivered one.
NOXL_Result NOXL_GetImageProperty(tagNOX_FILE_INFO& file, uint64_t bodyOffset, uint64_t bodyEnd,
                                  const CMN_VERSION_INFO& sectionVersion, uint8_t* buffer, uint64_t bufferSize,
                                  uint64_t& size, CMN_VERSION_INFO& version, bool read, NoxConvertedText* store)
{
    const CMN_VERSION_INFO* given = CallerSectionVersion(file, NOXL_SECTION_IMAGE_PROPERTIES);
    // The yardstick decides whether to convert, the target what to convert to. With a caller's
    // version they are the same. Without one, a 1.1 section in a file expected at 2.1 differs from
    // the yardstick and is converted to the target 2.1.
    const CMN_VERSION_INFO& yardstick = given != nullptr ? *given : file.expectedVersion;
    const CMN_VERSION_INFO& target = given != nullptr ? *given : kImagePropertiesTarget;
    const bool convert = !SameBase(sectionVersion, yardstick);

    CBoundedReader reader(file.reader, bodyOffset, bodyEnd);
    int32_t length = 0;
    if (!reader.ReadLength(length)) {
        return NOXL_RESULT_READ_FAILED;
    }
    const auto textLength = static_cast<uint64_t>(length);
    if (!read) {
        size = textLength + kLengthFieldSize;
        return NOXL_RESULT_SUCCESS;
    }
    // The converter reads XML up to its first NUL.
    std::vector<uint8_t> text(textLength + 1, 0);
    if (!reader.ReadBytes(text.data(), textLength)) {
        return NOXL_RESULT_READ_FAILED;
    }
    if (!convert) {
        // Set before the buffer is tested, so a caller whose buffer is too short learns the size
        // needed here. A text of 10 bytes needs 14.
        size = textLength + kLengthFieldSize;
        if (buffer == nullptr) {
            return NOXL_RESULT_SUCCESS;
        }
        if (bufferSize < size) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        nox::PutLE<int32_t>(buffer, length);
        std::memcpy(buffer + kLengthFieldSize, text.data(), textLength);
        return NOXL_RESULT_SUCCESS;
    }

    tagFramePropertyInfo frameProperties;
    tagTotalNumOfFrames totalFrames;
    // Built before the file exists, so that each return below removes it. The converter handle is
    // declared later and thus destroyed first, before the file goes.
    const CTempFileGuard deleteTempFile(frameProperties);
    // Neither result is examined: the conversion is attempted even if there is no frame-properties
    // file or no complete total.
    NOXL_GetFramePropertyInfo(&file, &frameProperties);
    NOXL_GetTotalFrameInfo(&file, &totalFrames);
    CConverterHandle converter;
    const CVT_Result opened = converter.Open(kXmlConverter);
    if (opened != CVT_RESULT_SUCCESS) {
        return NOXL_ConverterErrorCode(opened);
    }
    // Holds pointers to the two locals, which must stay alive through both conversions.
    CVT_EXTRA_INPUT extra[kExtraInputCount] = {{kFramePropertiesInput, &frameProperties},
                                               {kImagePropertiesInput, &totalFrames}};
    std::string converterText;
    uint64_t convertedSize = 0;
    // This pass has no output buffer; it yields the converted size, the version reached and the
    // text. A partial conversion is accepted as well.
    CVT_Result result =
        CVT_Convert(converter.Get(), kImagePropertiesName, text.data(), textLength, &sectionVersion, &target, extra,
                    kExtraInputCount, nullptr, 0, &convertedSize, &version, &converterText);
    if (result != CVT_RESULT_SUCCESS && result != CVT_RESULT_PARTIALLY_CONVERTED) {
        return NOXL_ConverterErrorCode(result);
    }
    // The size has to fit the int32 length field in front of the text.
    if (convertedSize > static_cast<uint64_t>(INT32_MAX)) {
        return NOXL_RESULT_READ_FAILED;
    }
    WarnIfConversionShort(kImagePropertiesName, sectionVersion, target, version, result);
    // Done before the buffer is looked at, so a mere size query can fill the store too.
    if (store != nullptr && !converterText.empty()) {
        store->text = std::move(converterText);
        store->present = true;
        store->version = version;
    }
    if (buffer != nullptr) {
        // The first test keeps the subtraction from wrapping: with 3 bytes, 3 - 4 would become a
        // huge unsigned number and pass. A converted text of 100 bytes needs 104.
        if (bufferSize < kLengthFieldSize || bufferSize - kLengthFieldSize < convertedSize) {
            return NOXL_RESULT_INSUFFICIENT_BUFFER;
        }
        nox::PutLE<int32_t>(buffer, static_cast<int32_t>(convertedSize));
        // The second pass gets a string of its own, as converterText may have been moved into the
        // store.
        std::string again;
        result = CVT_Convert(converter.Get(), kImagePropertiesName, text.data(), textLength, &sectionVersion, &target,
                             extra, kExtraInputCount, buffer + kLengthFieldSize, convertedSize, &convertedSize,
                             &version, &again);
    }
    size = convertedSize + kLengthFieldSize;
    return NOXL_ConverterErrorCode(result);
}
