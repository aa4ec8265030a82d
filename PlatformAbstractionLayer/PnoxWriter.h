#pragma once
// A ZIP archive in the .pnox form, written beside its path and moved there
// by Finish; abandoned, it leaves the old file as it was. Entries are regular
// files with UTF-8 names, permissions 0644 and times in whole seconds.
#include <archive.h>

#include <string>

#include "PlatformAbstractionLayer/ArchiveSupport.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/ReplacementFile.h"

namespace vordal::archive {

class PnoxWriter {
public:
    // target: UTF-8 path of the archive.
    explicit PnoxWriter(const std::string& target) : file_(target), target_(target) {}

    PAL_Result Open();
    // Adds the file under entryName. A file that does not exist is skipped
    // (logged) and counts as success.
    PAL_Result AddFile(const wchar_t* source, const std::string& entryName);
    // Carries every entry of an open archive over, in order. Entries that
    // could not be unpacked safely fail the call.
    PAL_Result CopyEntries(struct archive* reader);
    // Completes the archive and puts it in place of the old file.
    PAL_Result Finish();

private:
    PAL_Result CopyEntry(struct archive* reader, archive_entry* entry);
    bool WriteHeader(const std::string& name, la_int64_t size, time_t mtime);
    bool WriteData(const char* data, size_t size);
    bool FinishEntry();

    ReplacementFile file_;
    std::string target_;
    ArchiveWriter writer_;
};

}  // namespace vordal::archive
