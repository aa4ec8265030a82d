#include "NOXAccessor/Companion/CompanionSwap.h"

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRetry.h"

namespace vordal::nox {

CompanionSwap::CompanionSwap(tagFILE_HANDLE* file, const std::wstring& target)
    : file_(file != nullptr && !file->strcompanion_in_progress.empty() ? file : nullptr),
      final_(NoxHdf5Name(target))
{
}

CompanionSwap::~CompanionSwap()
{
    if (begun_ && !committed_) {
        Undo();
    }
}

bool CompanionSwap::Begin()
{
    if (file_ == nullptr) {
        return true;
    }
    // The new companion goes in whole: what waits in its cache is stored.
    if (!ReleaseCompanion(*file_)) {
        return false;
    }
    if (IsExist(final_)) {
        aside_ = CreateTempBeside(final_);
        if (aside_.empty() || RenameWithRetry(final_.c_str(), aside_.c_str()) != 0) {
            if (!aside_.empty()) {
                DeleteFileWithRetry(aside_.c_str());
            }
            aside_.clear();
            return false;
        }
    }
    if (RenameWithRetry(file_->strcompanion_in_progress.c_str(), final_.c_str()) != 0) {
        if (!aside_.empty()) {
            RenameWithRetry(aside_.c_str(), final_.c_str());
            aside_.clear();
        }
        return false;
    }
    begun_ = true;
    return true;
}

void CompanionSwap::Commit()
{
    if (!begun_) {
        return;
    }
    committed_ = true;
    if (!aside_.empty() && !DeleteFileWithRetry(aside_.c_str())) {
        VLOGW(L"DeleteFile error %s", aside_.c_str());
    }
    file_->strcompanion_in_progress.clear();
}

void CompanionSwap::Undo()
{
    if (RenameWithRetry(final_.c_str(), file_->strcompanion_in_progress.c_str()) != 0) {
        VLOGW(L"cannot move the new companion back from %s", final_.c_str());
        return;
    }
    if (!aside_.empty() && RenameWithRetry(aside_.c_str(), final_.c_str()) != 0) {
        VLOGW(L"cannot restore the companion %s", final_.c_str());
    }
}

void DropCompanionInProgress(tagFILE_HANDLE& file)
{
    if (!file.strcompanion_in_progress.empty()) {
        ReleaseCompanion(file, false);
        DeleteFileWithRetry(file.strcompanion_in_progress.c_str());
        file.strcompanion_in_progress.clear();
    }
}

}  // namespace vordal::nox
