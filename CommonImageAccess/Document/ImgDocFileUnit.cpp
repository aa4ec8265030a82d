/*
 * Opens one file of a document in two stages. The constructor checks the file's name, and
 * ContinueCtor() then reads the contents and registers the unit with its parent. Both report
 * failure through errno.
 */
#include "CommonImageAccess/Document/ImgDocFileUnit.h"

#include <cerrno>

#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "PlatformAbstractionLayer/PalLog.h"

CImgDocFileUnit::CImgDocFileUnit(CommonUtil::String fileName, uint32_t id,
                                 const std::vector<std::wstring>& expectedFileExtensions, bool isFileBigEndian,
                                 bool strictMode, CImgDoc* parentImgDoc)
    : CBinaryFileReader(std::move(fileName), isFileBigEndian),
      _StrictMode(strictMode),
      _ParentImgDoc(parentImgDoc),
      _ID(id)
{
    if (errno != 0) {
        return;  // the file did not open; the creator deletes the unit
    }
    // Only checks for duplicates; registration waits until the file has been read, so a unit that
    // fails earlier never appears in the document's maps.
    if (_ParentImgDoc != nullptr) {
        VORDAL_ASSERT(!Exists(_ParentImgDoc->FileUnits(), _ID));
        VORDAL_ASSERT(!Exists(_ParentImgDoc->FileUnitFileNames(), FileName()));
    }
    if (!HasExpectedExtension(expectedFileExtensions)) {
        errno = EINVAL;
    }
}

bool CImgDocFileUnit::HasExpectedExtension(const std::vector<std::wstring>& expectedFileExtensions) const
{
    const std::wstring name = FileName();
    if (name.rfind(L'.') == std::wstring::npos) {
        return false;
    }
    for (const std::wstring& extension : expectedFileExtensions) {
        if (EndsWith(name, L"." + extension)) {
            return true;
        }
    }
    PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"Error: Invalid File Type");
    return false;
}

CImgDoc& CImgDocFileUnit::ParentImgDoc()
{
    VORDAL_ASSERT(_ParentImgDoc != nullptr);
    return *_ParentImgDoc;
}

// Calls pure virtual readers, so it cannot move into this class's constructor, where the derived
// overrides are not yet in effect.
int CImgDocFileUnit::ContinueCtor()
{
    VORDAL_ASSERT(errno == 0);
    if (!ReadFileHeader() || !ReadFileMetaData()) {
        // Copied at once, so that later calls cannot change the value returned.
        const int failure = errno;
        VORDAL_ASSERT(failure != 0);
        return failure;
    }
    if (_ParentImgDoc != nullptr) {
        // From here the document owns the unit and deletes it in its destructor.
        const bool newID = _ParentImgDoc->FileUnits().emplace(_ID, this).second;
        const bool newName = _ParentImgDoc->FileUnitFileNames().insert(FileName()).second;
        VORDAL_ASSERT(newID && newName);
    }
    return 0;
}
