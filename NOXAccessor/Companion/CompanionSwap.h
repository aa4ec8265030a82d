#pragma once
// The companion built under a temporary name takes the place of
// "<name>.nox.hdf5" together with the finished unit: the old companion is
// set aside until the unit is in place, so a failure leaves the old pair.
#include <string>

#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

class CompanionSwap {
public:
    // Nothing to do when the file has no companion in progress.
    CompanionSwap(tagFILE_HANDLE* file, const std::wstring& target);
    ~CompanionSwap();
    CompanionSwap(const CompanionSwap&) = delete;
    CompanionSwap& operator=(const CompanionSwap&) = delete;

    // Moves the old companion aside and the new one in; false (and nothing
    // moved) when a rename fails.
    bool Begin();
    // The unit is in place: the old companion goes for good.
    void Commit();

private:
    void Undo();

    tagFILE_HANDLE* file_;
    std::wstring final_;
    std::wstring aside_;
    bool begun_ = false;
    bool committed_ = false;
};

// Deletes the file's companion in progress, if any.
void DropCompanionInProgress(tagFILE_HANDLE& file);

}  // namespace vordal::nox
