// File version and thumbnail of opened files.
#include "NOXAccessor/Files/VersionAndThumbnail.h"

#include <cstring>
#include <string>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/MultiArea/WexoAreaId.h"
#include "NOXAccessor/MultiArea/WexoGroup.h"
#include "NOXAccessor/Packing/PackedMembers.h"

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXLoader/NoxFormat.h"

namespace {

// Compared with the acquireDevice text as a whole, upper and lower case included.
constexpr wchar_t kCameraDevice[] = L"Camera";
constexpr wchar_t kLaserScanningDevice[] = L"LSM";

// A group got for one query and released at its end.
class QueryGroup {
public:
    QueryGroup(AC_HFILE file, int index) { m_result = _AC_GetGroup(file, index, &m_group); }
    ~QueryGroup()
    {
        if (m_group != nullptr && _AC_ReleaseGroup(m_group) != AC_RESULT_SUCCESS) {
            BreakOrThrow("a group opened for a query cannot be released");
        }
    }
    // A copy would release the same group a second time.
    QueryGroup(const QueryGroup&) = delete;
    QueryGroup& operator=(const QueryGroup&) = delete;

    AC_Result Result() const { return m_result; }
    AC_HGROUP Handle() const { return m_group; }
    // The handle is the address of the group record, so a cast is enough to reach its fields. It
    // is null when the group could not be got, so check Result() first.
    const tagGROUP_HANDLE* Record() const { return static_cast<const tagGROUP_HANDLE*>(m_group); }
    // The reader of the group's archive member; null without one.
    tagNOX_FILE_INFO* MemberReader() const
    {
        const tagFILE_HANDLE* member = m_group != nullptr ? Record()->pmember_file_handle : nullptr;
        return member != nullptr ? member->Reader() : nullptr;
    }

private:
    AC_HGROUP m_group = nullptr;
    AC_Result m_result = AC_RESULT_FAILURE;
};

// The Nox set of the first area of a document's group 0, opened with the
// document's mode: the tile's own file, or the member of an archive tile.
class FirstTileReader {
public:
    // Goes through group 0 to its first area, builds the tile's path from the document's folder
    // and opens it. Failures end up in m_result, which has to be checked before Get() is used.
    explicit FirstTileReader(const tagFILE_HANDLE* document)
    {
        // Needed only to find the path; it is released when the constructor ends, while the reader
        // stays open.
        const QueryGroup group(const_cast<tagFILE_HANDLE*>(document), 0);
        if (group.Result() != AC_RESULT_SUCCESS || group.Record()->pwexo_group == nullptr) {
            m_result = AC_RESULT_INVALID_PARAM;
            return;
        }
        const auto* area = static_cast<const CWexoAreaId*>(group.Record()->pwexo_group->getAreaIdList().GetAt(0));
        if (area == nullptr) {
            m_result = AC_RESULT_INVALID_PARAM;
            return;
        }
        // The image name is relative to the document's folder: folder "C:/data" and image "t0"
        // give "C:/data/t0".
        std::wstring path = document->strfolder + L"/" + area->getImage();
        // For an archive tile the path is replaced by that of the member registered in
        // map_members, because the loader is to open the Nox file inside and not the archive.
        if (IsPnox(path)) {
            path = GetNoxFileNameFromPnoxTemp(document->map_members, 0, 0);
        }
        m_result = NOXL_ResultToAC_Result(NOXL_Open(path.c_str(), document->nopen_mode, nullptr, nullptr, 0, &m_reader));
    }
    ~FirstTileReader()
    {
        if (m_reader != nullptr && NOXL_Close(m_reader) != NOXL_RESULT_SUCCESS) {
            BreakOrThrow("a tile reader opened for a query cannot be closed");
        }
    }
    // A copy would close the same reader a second time.
    FirstTileReader(const FirstTileReader&) = delete;
    FirstTileReader& operator=(const FirstTileReader&) = delete;

    AC_Result Result() const { return m_result; }
    tagNOX_FILE_INFO* Get() const { return m_reader; }

private:
    tagNOX_FILE_INFO* m_reader = nullptr;
    AC_Result m_result = AC_RESULT_FAILURE;
};

// The version is written only on success, so a failed read leaves the caller's value as it was.
AC_Result HeaderVersion(tagNOX_FILE_INFO* reader, CMN_VERSION_INFO* version)
{
    NOXL_HEADER_INFO header{};
    const NOXL_Result read = NOXL_GetHeaderInfo(reader, &header);
    if (read != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(read);
    }
    *version = header.fileVersion;
    return AC_RESULT_SUCCESS;
}

AC_Result ReadThumbnail(tagNOX_FILE_INFO* reader, uint8_t* buffer, uint32_t bufferSize, uint32_t* size)
{
    uint64_t bytes = 0;
    const NOXL_Result read = NOXL_GetThumbnailData(reader, buffer, bufferSize, &bytes);
    // The loader counts in 64 bits, the accessor's interface in 32. A size of 4294967296 would be
    // cut to 0 by the cast below, so it is refused as corrupt.
    if (bytes > UINT32_MAX) {
        return AC_RESULT_FILE_CORRUPT;
    }
    *size = static_cast<uint32_t>(bytes);
    // The size has been set by now even if the read failed, so it carries whatever count the
    // loader reported.
    return NOXL_ResultToAC_Result(read);
}

// The device that acquired the group's image, as its "AcquireInfo" tells.
std::wstring AcquireDevice(AC_HGROUP group)
{
    AC_HAREA area = nullptr;
    if (_AC_GetArea(group, 0, 0, &area) != AC_RESULT_SUCCESS) {
        // An area that cannot be had counts as an unknown device: the member is passed over and
        // the search goes on.
        return std::wstring();
    }
    std::wstring device;
    {
        // The inner scope destroys the property before its area is released; by then the text has
        // been copied into device.
        const AreaProperty property(area, L"AcquireInfo");
        std::vector<AC_VALUE> values;
        if (property.Result() == AC_RESULT_SUCCESS && property.Read(L"acquireDevice", values) == AC_RESULT_SUCCESS &&
            !values.empty() && IsText(values[0])) {
            device = values[0].value.pszString;
        }
    }
    _AC_ReleaseArea(area);
    return device;
}

// The member whose thumbnail stands for an archive: the first Camera
// member, else the first laser-scanning one, else member 0.
AC_Result ChooseThumbnailMember(AC_HFILE file, int& chosen)
{
    int32_t count = 0;
    _AC_GetNumberOfGroup(file, &count);
    chosen = -1;
    for (int index = 0; index < count; ++index) {
        std::wstring device;
        {
            // The inner scope releases each group before the next one is got, so the walk holds
            // only one at a time.
            const QueryGroup group(file, index);
            // Unlike an unreadable device, a member that cannot be got ends the whole search.
            if (group.Result() != AC_RESULT_SUCCESS) {
                return group.Result();
            }
            device = AcquireDevice(group.Handle());
        }
        if (device == kCameraDevice) {
            chosen = index;
            return AC_RESULT_SUCCESS;
        }
        // A Camera member ends the walk at once, but a laser-scanning one is only remembered, as a
        // Camera may still follow. LSM, LSM, Camera chooses 2; LSM, LSM without a Camera chooses
        // 0, because chosen is no longer negative at the second.
        if (device == kLaserScanningDevice && chosen < 0) {
            chosen = index;
        }
    }
    // Also reached with a count of 0; the caller's own attempt to get group 0 then decides the
    // result.
    if (chosen < 0) {
        chosen = 0;
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

// Stands in for a header read from disk while a file is being written: everything is zero except
// the creator tag and the version given to new files.
void GetHeaderVersionInfoForWriteMode(NOXL_UNIT_HEADER_INFO& info)
{
    info = NOXL_UNIT_HEADER_INFO{};
    // strncpy fills up a shorter tag with zeros but adds no terminator to one that takes the full
    // length.
    std::strncpy(info.headerInfo.creatorTag, vordal::nox::kCreatorTag, NOXL_CREATOR_TAG_LENGTH);
    info.headerInfo.fileVersion = vordal::nox::kNewFileVersion;
}

// Picks the header that speaks for the file. A multi-area document is tested first, whatever its
// kind or mode, and answers with its first tile; an archive being read answers with member 0; a
// file being written has the version it will get; any other file is asked through its own reader.
AC_Result _AC_GetFileVersion(AC_HFILE hFile, CMN_VERSION_INFO* pVersion)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr || pVersion == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->bmulti_area) {
        const FirstTileReader tile(file);
        return tile.Result() != AC_RESULT_SUCCESS ? tile.Result() : HeaderVersion(tile.Get(), pVersion);
    }
    // An archive in write mode is left to the next branch, which needs no member.
    if (file->nfile_kind == NOX_FILE_KIND_PNOX && !IsWriteMode(file)) {
        const QueryGroup group(const_cast<tagFILE_HANDLE*>(file), 0);
        if (group.Result() != AC_RESULT_SUCCESS || group.MemberReader() == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        return HeaderVersion(group.MemberReader(), pVersion);
    }
    if (IsWriteMode(file)) {
        NOXL_UNIT_HEADER_INFO written{};
        GetHeaderVersionInfoForWriteMode(written);
        *pVersion = written.headerInfo.fileVersion;
        return AC_RESULT_SUCCESS;
    }
    return HeaderVersion(file->Reader(), pVersion);
}

// Looks for the thumbnail in a fixed order: the first tile of a multi-area document, the chosen
// member of an archive without a kept bitmap, the bitmap kept in the file record, and last the
// stored one. A bitmap kept for a multi-area document is therefore not used.
AC_Result _AC_GetThumbnailData(AC_HFILE hFile, uint8_t* pBuffer, uint32_t bufferSize, uint32_t* pnSize)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr || pnSize == nullptr) {
        NOXA_LOG_FATAL(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->bmulti_area) {
        const FirstTileReader tile(file);
        return tile.Result() != AC_RESULT_SUCCESS ? tile.Result() : ReadThumbnail(tile.Get(), pBuffer, bufferSize, pnSize);
    }
    // A kept bitmap spares the walk over the members: such an archive is answered further down
    // like any other file.
    if (file->nfile_kind == NOX_FILE_KIND_PNOX && file->nthumbnail_size == 0) {
        int chosen = 0;
        const AC_Result walked = ChooseThumbnailMember(hFile, chosen);
        if (walked != AC_RESULT_SUCCESS) {
            return walked;
        }
        // The walk released each group it looked at, so the chosen one is got again.
        const QueryGroup group(hFile, chosen);
        if (group.Result() != AC_RESULT_SUCCESS) {
            return group.Result();
        }
        if (group.MemberReader() == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        return ReadThumbnail(group.MemberReader(), pBuffer, bufferSize, pnSize);
    }
    if (file->nthumbnail_size != 0) {
        *pnSize = file->nthumbnail_size;
        // The size is set before this test, so a null buffer asks for it alone, and a buffer that
        // is too small still learns what is needed: with 1000 bytes kept and room for 500, the
        // size says 1000 and nothing is copied.
        if (pBuffer != nullptr) {
            if (bufferSize < file->nthumbnail_size) {
                return AC_RESULT_INSUFFICIENT_BUFFER;
            }
            std::memcpy(pBuffer, file->pthumbnail, file->nthumbnail_size);
        }
        return AC_RESULT_SUCCESS;
    }
    return ReadThumbnail(file->Reader(), pBuffer, bufferSize, pnSize);
}
