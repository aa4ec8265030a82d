// Opening and closing the units of a Nox image set, and reading their
// headers (converted to the expected version when they are older).
#include <cstring>
#include <new>

#include "NOXLoader/NoxConversion.h"
#include "NOXLoader/NoxFileUnits.h"
#include "NOXLoader/NoxReaderLog.h"
#include "NOXLoader/NoxReaderRegistry.h"
#include "NOXLoader/NoxUnitAccess.h"

namespace nox = vordal::nox;
using namespace vordal::noxl;

namespace {

constexpr wchar_t kInvalidInput[] = L"INVALID INPUT PARAMETER";
constexpr wchar_t kNoExtension[] = L"FAILED TO FIND FILE EXTENSION";
constexpr wchar_t kFileNotFound[] = L"FILE NOT FOUND";
constexpr wchar_t kHeaderReadFailed[] = L"READING OF HEADER AREA FAILED: file='";
constexpr wchar_t kUnsupportedVersion[] = L"UNSUPPORTED NOX FORMAT VERSION: file='";
constexpr wchar_t kPathEnd[] = L"'";
constexpr wchar_t kIncompleteFile[] = L"INCOMPLETE FILE TYPE";
constexpr wchar_t kIndexReadFailed[] = L"READING OF INDEX AREA FAILED";
constexpr wchar_t kOutOfMemory[] = L"FAILED TO ALLOCATE MEMORY";
constexpr wchar_t kFileClosed[] = L"FILE CLOSED SUCCESSFULLY";

constexpr wchar_t kHeaderConverter[] = L"NOX";
constexpr wchar_t kHeaderDataName[] = L"NOX_HEADER";

// The fields unit 0 gives the whole set: magic, header length, base version.
constexpr size_t kSetFieldsSize = nox::header::kBaseMajor + sizeof(int32_t);
// A header must hold at least the fields of the oldest layout, which the
// header converter turns into the current one.
constexpr uint64_t kMinRawHeaderSize = nox::kLegacyHeaderSize;
// Headers are a few words long; anything beyond this is not a header.
constexpr uint64_t kMaxHeaderSize = 64 * 1024;
// A unit was completed when its thumbnail offset was filled in (the field
// holds -1 until then).
bool HasThumbnailOffset(const tagNOX_FILE_UNIT& unit) { return static_cast<int64_t>(unit.thumbnailOffset) > 0; }

// Converts a header to the expected version; unit 0 learns the converted
// size, later units reuse it.
bool ConvertHeader(tagNOX_FILE_INFO& file, int unit, const std::vector<uint8_t>& raw, std::vector<uint8_t>& out)
{
    CConverterHandle converter;
    if (converter.Open(kHeaderConverter) != CVT_RESULT_SUCCESS) {
        return false;
    }
    std::string text;
    CMN_VERSION_INFO reached = file.fileVersion;
    uint64_t size = 0;
    // Unit 0 is converted twice: the first call has no output buffer and yields only the size, the
    // second, below, fills a buffer of that size. Later units skip the sizing call and take unit
    // 0's result, so unit 0 must have been read before them; CheckUnits goes in that order.
    if (unit == 0) {
        if (CVT_Convert(converter.Get(), kHeaderDataName, raw.data(), raw.size(), &file.fileVersion,
                        &file.expectedVersion, nullptr, 0, nullptr, 0, &size, &reached, &text) != CVT_RESULT_SUCCESS ||
            size > kMaxHeaderSize) {
            return false;
        }
    } else {
        size = static_cast<uint64_t>(file.units.front()->convertedHeaderSize);
    }
    out.assign(size, 0);
    uint64_t written = 0;
    return CVT_Convert(converter.Get(), kHeaderDataName, raw.data(), raw.size(), &file.fileVersion,
                       &file.expectedVersion, nullptr, 0, out.data(), out.size(), &written, &reached,
                       &text) == CVT_RESULT_SUCCESS;
}

// Reads the header of the unit the stream has open (NOXL_ReadHeaderArea).
bool NOXL_ReadHeaderArea(tagNOX_FILE_INFO& file, int unit)
{
    tagNOX_FILE_UNIT& record = *file.units[static_cast<size_t>(unit)];
    uint8_t fields[kSetFieldsSize];
    // Only unit 0 is read as far as the length and base version, which then serve the whole set;
    // for a later unit the magic is enough here.
    const uint64_t fieldsToRead = unit == 0 ? kSetFieldsSize : nox::kMagicSize;
    if (record.fileSize < fieldsToRead || !file.reader.Seek(0, BfrSeekDirection::BEGIN) ||
        !file.reader.ReadData(fields, fieldsToRead, 0) || std::memcmp(fields, nox::kMagic, nox::kMagicSize) != 0) {
        return false;
    }
    if (unit == 0) {
        record.headerLengthWords = nox::GetLE<uint64_t>(fields + nox::header::kHeaderLength);
        file.fileVersion.base.unMinor = nox::GetLE<int32_t>(fields + nox::header::kBaseMinor);
        file.fileVersion.base.unMajor = nox::GetLE<int32_t>(fields + nox::header::kBaseMajor);
        // The product version isn't among these leading fields, so it holds -1 until it is taken
        // from the complete header further down.
        file.fileVersion.product = {-1, -1};
    }
    const uint64_t words = file.units.front()->headerLengthWords;
    // The limit is tested by division before the multiplication, so words * kWordSize can't wrap
    // and a damaged length can't ask for more than 64 KiB.
    if (words > kMaxHeaderSize / nox::kWordSize) {
        return false;
    }
    const uint64_t rawSize = words * nox::kWordSize;
    if (rawSize < kMinRawHeaderSize || rawSize > record.fileSize) {
        return false;
    }
    std::vector<uint8_t> raw(rawSize);
    if (!file.reader.Seek(0, BfrSeekDirection::BEGIN) || !file.reader.ReadData(raw.data(), raw.size(), 0)) {
        return false;
    }

    std::vector<uint8_t> converted;
    if (!SameBase(file.fileVersion, file.expectedVersion)) {
        if (!ConvertHeader(file, unit, raw, converted)) {
            return false;
        }
    } else {
        converted = raw;
    }
    // The limit on the raw size was the one for the oldest layout. The fields below are read at
    // the current layout's offsets, so the result is measured again before any of them is touched.
    if (converted.size() < nox::kMinimumHeaderSize) {
        return false;
    }
    const uint8_t* const h = converted.data();
    record.headerLengthWords = nox::GetLE<uint64_t>(h + nox::header::kHeaderLength);
    record.unitSize = nox::GetLE<uint64_t>(h + nox::header::kUnitSize);
    record.indexOffset = nox::GetLE<uint64_t>(h + nox::header::kIndexOffset);
    record.indexCount = nox::GetLE<uint64_t>(h + nox::header::kIndexCount);
    record.constant = nox::GetLE<uint64_t>(h + nox::header::kConstant);
    record.thumbnailOffset = nox::GetLE<uint64_t>(h + nox::header::kThumbnailOffset);
    // The creator tag and the version belong to the file record, not to the unit, so each header
    // read overwrites them and the values of the unit read last remain.
    std::memcpy(file.headerInfo.creatorTag, h + nox::header::kCreatorTag, nox::kCreatorTagSize);
    file.headerInfo.creatorTag[nox::kCreatorTagSize] = '\0';
    file.fileVersion.product.unMinor = nox::GetLE<int32_t>(h + nox::header::kProductMinor);
    file.fileVersion.product.unMajor = nox::GetLE<int32_t>(h + nox::header::kProductMajor);
    file.headerInfo.fileVersion = file.fileVersion;
    record.rawHeaderSize = static_cast<int>(rawSize);
    record.convertedHeaderSize = static_cast<int>(converted.size());
    return true;
}

// Frees a file record and its cached metainfo blocks (which only it owns).
void FreeFile(tagNOX_FILE_INFO* file)
{
    file->reader.CloseFile();
    for (auto& unit : file->units) {
        if (unit->metaInfoBlock != nullptr) {
            // NOXL_ReleaseBlock ignores a block whose releasable is false, which is how cached
            // metainfo blocks are kept; without this line the block would stay registered and
            // never be freed.
            unit->metaInfoBlock->releasable = true;
            NOXL_ReleaseBlock(unit->metaInfoBlock);
            unit->metaInfoBlock = nullptr;
        }
        unit->index.Clear();
    }
    delete file;
}

// Ends a FilePtr through FreeFile, so that an early return while opening cleans up the record the
// same way as NOXL_Close does.
struct FileDeleter {
    void operator()(tagNOX_FILE_INFO* file) const { FreeFile(file); }
};
using FilePtr = std::unique_ptr<tagNOX_FILE_INFO, FileDeleter>;

// Builds the record without opening a file, with one unit per path in the order given. The result
// is handed over only when everything succeeded; if memory runs out, the half-built record is
// freed by its FilePtr.
NOXL_Result MakeFile(std::wstring path, std::vector<std::wstring> unitPaths, int flags,
                     const CMN_VERSION_INFO* expectedVersion, const tagNOXL_SECTION_VERSION* sectionVersions,
                     int sectionVersionCount, FilePtr& out)
{
    try {
        FilePtr file(new tagNOX_FILE_INFO);
        file->mainPath = std::move(path);
        file->unitCount = static_cast<int>(unitPaths.size());
        for (const auto& unitPath : unitPaths) {
            auto unit = std::make_unique<tagNOX_FILE_UNIT>();
            unit->path = unitPath;
            file->units.push_back(std::move(unit));
        }
        file->unitPaths = std::move(unitPaths);
        file->ignoreCallerVersions = (flags & NOXL_OPEN_IGNORE_SECTION_VERSIONS) != 0;
        file->acceptIncomplete = (flags & NOXL_OPEN_ACCEPT_INCOMPLETE) != 0;
        if (expectedVersion != nullptr) {
            file->expectedVersion = *expectedVersion;
        }
        // Versions are keyed by section type, so of two entries for the same type the later one
        // stays. A null array or a count of 0 adds none.
        for (int i = 0; sectionVersions != nullptr && i < sectionVersionCount; ++i) {
            const tagNOXL_SECTION_VERSION& given = sectionVersions[i];
            file->sectionVersions[given.sectionType] = {given.sectionType, given.version};
        }
        out = std::move(file);
        return NOXL_RESULT_SUCCESS;
    } catch (const std::bad_alloc&) {
        NOXL_LOG_ERROR(PAL_LOGERROR_FATAL, kOutOfMemory);
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
}

// Opens every unit in turn and checks its header.
NOXL_Result CheckUnits(tagNOX_FILE_INFO& file, bool checkComplete)
{
    for (int unit = 0; unit < file.unitCount; ++unit) {
        const std::wstring& path = file.units[static_cast<size_t>(unit)]->path;
        if (!SwitchToUnit(file, unit)) {
            NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kFileNotFound);
            return NOXL_RESULT_FILE_NOT_FOUND;
        }
        if (!NOXL_ReadHeaderArea(file, unit)) {
            NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kHeaderReadFailed + path + kPathEnd);
            return NOXL_RESULT_HEADER_READ_FAILED;
        }
        const tagNOX_FILE_UNIT& record = *file.units[static_cast<size_t>(unit)];
        // The version is tested after the header was read, so a newer header that fails to read or
        // convert is reported as HEADER_READ_FAILED, not as UNSUPPORTED_VERSION.
        if (file.fileVersion.base.unMajor >= nox::kFirstUnsupportedBaseMajor) {
            NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kUnsupportedVersion + path + kPathEnd);
            return NOXL_RESULT_UNSUPPORTED_VERSION;
        }
        // The thumbnail offset is looked at in unit 0 only, and only when the caller asked for the
        // check; 0 and -1 both count as not completed.
        if (checkComplete && unit == 0 && !HasThumbnailOffset(record) && !file.acceptIncomplete) {
            NOXL_LOG_ERROR(PAL_LOGERROR_WARNING, kIncompleteFile);
            return NOXL_RESULT_INCOMPLETE_FILE;
        }
        // The index offset, in contrast, is tested in every unit and whatever checkComplete says;
        // only NOXL_OPEN_ACCEPT_INCOMPLETE lets a unit without an index through.
        if (record.indexOffset == nox::kIncomplete && !file.acceptIncomplete) {
            NOXL_LOG_ERROR(PAL_LOGERROR_WARNING, kIndexReadFailed);
            return NOXL_RESULT_INDEX_READ_FAILED;
        }
        // Leaves no stream open after the loop, which is why NOXL_Open2 has to open unit 0 again.
        file.reader.CloseFile();
    }
    return NOXL_RESULT_SUCCESS;
}

}  // namespace

// Opens with the completeness check on; NOXL_Open2 with checkComplete false gets at a set whose
// thumbnail offset was never filled in.
NOXL_Result NOXL_Open(const wchar_t* path, int flags, const CMN_VERSION_INFO* expectedVersion,
                      const tagNOXL_SECTION_VERSION* sectionVersions, int sectionVersionCount,
                      tagNOX_FILE_INFO** file)
{
    return NOXL_Open2(path, flags, expectedVersion, sectionVersions, sectionVersionCount, file, true);
}

// Lists the set's units from the main path, builds the record, checks each header, then opens unit
// 0 and registers the handle. The caller's pointer is written only on success; on an error after
// MakeFile the FilePtr frees the record.
NOXL_Result NOXL_Open2(const wchar_t* path, int flags, const CMN_VERSION_INFO* expectedVersion,
                       const tagNOXL_SECTION_VERSION* sectionVersions, int sectionVersionCount,
                       tagNOX_FILE_INFO** file, bool checkComplete)
{
    if (path == nullptr || file == nullptr) {
        NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kInvalidInput);
        return NOXL_RESULT_INVALID_PARAM;
    }
    std::wstring mainPath = path;
    nox::UnitPathParts parts;
    if (!nox::SplitMainUnitPath(mainPath, parts)) {
        NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kNoExtension);
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (parts.extension != nox::kMainUnitExtension) {
        NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kInvalidInput);
        return NOXL_RESULT_INVALID_PARAM;
    }
    std::vector<std::wstring> unitPaths;
    nox::ListFileUnits(mainPath, unitPaths);

    FilePtr made;
    NOXL_Result result = MakeFile(mainPath, std::move(unitPaths), flags, expectedVersion, sectionVersions,
                                  sectionVersionCount, made);
    if (result != NOXL_RESULT_SUCCESS) {
        return result;
    }
    result = CheckUnits(*made, checkComplete);
    if (result != NOXL_RESULT_SUCCESS) {
        return result;
    }
    if (!SwitchToUnit(*made, 0)) {
        NOXL_LOG_ERROR(PAL_LOGERROR_ERROR, kFileNotFound);
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    made->currentUnit = 0;
    // Registered last, so no other call can find the handle while its units are still being
    // checked.
    RegisterFile(made.get());
    *file = made.release();
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_Close(tagNOX_FILE_INFO* file)
{
    // Held for the whole close, so a second close of the same handle from another thread waits and
    // then fails the lookup. The lookup locks the mutex again, which needs it to be re-entrant.
    CLock lock(g_fileHandMutex);
    tagNOX_FILE_INFO* const registered = NOXL_GetFileInfoFromHandle(file);
    if (registered == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    // The order matters: once unregistered, the handle isn't found by new calls; then blocks and
    // sections still held by callers lose their owner; only then is the record freed. Freeing
    // earlier would leave those handles pointing to freed memory.
    UnregisterFile(registered);
    DisownHandlesOf(registered);
    FreeFile(registered);
    NOXL_LOG_INFO(PAL_LOGINFO_STEP, kFileClosed);
    return NOXL_RESULT_SUCCESS;
}
