#include "NOXAccessor/Saving/InPlaceRollback.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "NOXAccessor/Saving/FileBytes.h"
#include "NOXAccessor/Saving/FileDescriptor.h"
#include "NOXAccessor/Saving/JournalFile.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr char kRollbackMagic[] = "VORDARB1";
constexpr wchar_t kRollbackSuffix[] = L".rollback";

}  // namespace

std::wstring RollbackName(const std::wstring& main) { return main + kRollbackSuffix; }

bool RecordRollback(const std::wstring& main, const std::wstring& unitPath, uint64_t unitSize,
                    const std::vector<ByteRange>& ranges)
{
    const std::string unit = Utf16ToUtf8(unitPath);
    const FileDescriptor fd(::open(unit.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    JournalWriter record;
    record.Text(NameOf(unit));
    record.U64(unitSize);
    record.U32(static_cast<uint32_t>(ranges.size()));
    for (const ByteRange& range : ranges) {
        const uint64_t end = std::min(range.offset + range.size, unitSize);
        std::vector<uint8_t> bytes(end > range.offset ? end - range.offset : 0);
        if (!ReadAt(fd.get(), range.offset, bytes.data(), bytes.size())) {
            return false;
        }
        record.U64(range.offset);
        record.Bytes(bytes);
    }
    return record.Save(Utf16ToUtf8(RollbackName(main)), kRollbackMagic);
}

void DropRollback(const std::wstring& main)
{
    ::unlink(Utf16ToUtf8(RollbackName(main)).c_str());
}

bool RollBackInterruptedSave(const std::wstring& main)
{
    const std::string recordPath = Utf16ToUtf8(RollbackName(main));
    if (::access(recordPath.c_str(), F_OK) != 0) {
        return true;
    }
    JournalReader record;
    std::string name;
    uint64_t unitSize = 0;
    uint32_t count = 0;
    if (!record.Load(recordPath, kRollbackMagic) || !record.Text(name) || !record.U64(unitSize) ||
        !record.U32(count) || name.empty() || name.find('/') != std::string::npos) {
        // Cut short before the save touched the unit.
        return ::unlink(recordPath.c_str()) == 0;
    }
    const std::string unit = FolderOf(recordPath) + name;
    const FileDescriptor fd(::open(unit.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t offset = 0;
        std::vector<uint8_t> bytes;
        if (!record.U64(offset) || !record.Bytes(bytes) || !WriteAt(fd.get(), offset, bytes.data(), bytes.size())) {
            return false;
        }
    }
    if (::ftruncate(fd.get(), static_cast<off_t>(unitSize)) != 0) {
        return false;
    }
    return ::unlink(recordPath.c_str()) == 0;
}

}  // namespace vordal::nox
