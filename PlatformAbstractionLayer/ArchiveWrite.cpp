// Packing: new archives, archives of files under other names, and archives
// rebuilt with files added.
#include <optional>
#include <string>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/ArchiveSupport.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PnoxWriter.h"
#include "PlatformAbstractionLayer/Utf8.h"

using namespace vordal::archive;

namespace {

// The file-name part of a path as a UTF-8 entry name; nothing when that is
// no bare name (it would not unpack inside a folder).
std::optional<std::string> EntryNameOf(const wchar_t* path)
{
    const auto name = vordal::utf8::Encode(PathFindFileName(path));
    if (!name || !IsBareName(*name)) {
        VLOG("no file name to pack in path %s", vordal::utf8::Encode(path).value_or("?").c_str());
        return std::nullopt;
    }
    return name;
}

// Adds fileNum files; entry i is named after names[i] (sources[i] when
// names is null).
PAL_Result AddFiles(PnoxWriter& writer, const wchar_t* const* sources, const wchar_t* const* names,
                    unsigned int fileNum)
{
    for (unsigned int i = 0; i < fileNum; ++i) {
        const wchar_t* name = names ? names[i] : sources[i];
        if (sources[i] == nullptr || name == nullptr) {
            return PAL_RESULT_INVALID_PARAM;
        }
        const auto entryName = EntryNameOf(name);
        if (!entryName) {
            return PAL_RESULT_INVALID_PARAM;
        }
        const PAL_Result added = writer.AddFile(sources[i], *entryName);
        if (added != PAL_RESULT_SUCCESS) {
            return added;
        }
    }
    return PAL_RESULT_SUCCESS;
}

enum class OldEntries { Drop, Keep };

PAL_Result PackFiles(const wchar_t* const* sources, const wchar_t* const* names, unsigned int fileNum,
                     const wchar_t* packedFileName, OldEntries old)
{
    if (packedFileName == nullptr || (fileNum > 0 && sources == nullptr)) {
        return PAL_RESULT_INVALID_PARAM;
    }
    CLock lock(g_LibArchiveThreadSafety);
    ThreadUtf8Locale utf8Locale;

    const auto packed = vordal::utf8::Encode(packedFileName);
    if (!packed) {
        return PAL_RESULT_INVALID_PARAM;
    }
    ArchiveReader oldArchive;
    if (old == OldEntries::Keep) {
        // Unreadable, like an archive that cannot be listed.
        oldArchive = OpenArchiveReader(*packed, kListReadBlockSize);
        if (!oldArchive) {
            return PAL_RESULT_INVALID_PARAM;
        }
    }
    PnoxWriter writer(*packed);
    PAL_Result result = writer.Open();
    if (result == PAL_RESULT_SUCCESS && oldArchive) {
        result = writer.CopyEntries(oldArchive.get());
    }
    if (result == PAL_RESULT_SUCCESS) {
        result = AddFiles(writer, sources, names, fileNum);
    }
    return result == PAL_RESULT_SUCCESS ? writer.Finish() : result;
}

}  // namespace

PAL_Result PAL_Pack(const wchar_t* const* ppszFileNameList, unsigned int fileNum, const wchar_t* pszPackedFileName)
{
    return PackFiles(ppszFileNameList, nullptr, fileNum, pszPackedFileName, OldEntries::Drop);
}

PAL_Result PAL_PackInnerFileName(const wchar_t* const* ppszFileNameList, const wchar_t* const* ppszInnerFileNameList,
                                 unsigned int fileNum, const wchar_t* pszPackedFileName)
{
    if (fileNum > 0 && ppszInnerFileNameList == nullptr) {
        return PAL_RESULT_INVALID_PARAM;
    }
    return PackFiles(ppszFileNameList, ppszInnerFileNameList, fileNum, pszPackedFileName, OldEntries::Drop);
}

// Rebuilt rather than extended in place, so a failure leaves the old archive.
PAL_Result PAL_PackAppend(const wchar_t* const* ppszFileNameList, unsigned int fileNum,
                          const wchar_t* pszPackedFileName)
{
    return PackFiles(ppszFileNameList, nullptr, fileNum, pszPackedFileName, OldEntries::Keep);
}
