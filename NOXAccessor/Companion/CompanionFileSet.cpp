/*
 * Keeps companions open for reading in a list ordered by last use and suspends those that fall off
 * its end. The list holds bare pointers, so a companion must be taken out with Left before it is
 * destroyed.
 */
#include "NOXAccessor/Companion/CompanionFileSet.h"

#include <algorithm>
#include <new>

#include "NOXAccessor/Companion/HeldCompanion.h"

namespace vordal::nox {

CompanionFileSet::CompanionFileSet(size_t bound) : bound_(bound) {}

CompanionFileSet& CompanionFileSet::Process()
{
    // Never destroyed: companions of handles still open at exit leave it
    // then.
    alignas(CompanionFileSet) static unsigned char storage[sizeof(CompanionFileSet)];
    static CompanionFileSet* const set = ::new (storage) CompanionFileSet(kOpenCompanionFiles);
    return *set;
}

void CompanionFileSet::Used(HeldCompanion& companion)
{
    const auto found = std::find(open_.begin(), open_.end(), &companion);
    if (found != open_.end()) {
        open_.splice(open_.begin(), open_, found);
    } else {
        open_.push_front(&companion);
    }
    while (open_.size() > bound_) {
        // Taken off the list before Suspend, so the loop ends even when Suspend returns without
        // closing.
        HeldCompanion* oldest = open_.back();
        open_.pop_back();
        oldest->Suspend();
    }
}

void CompanionFileSet::Left(HeldCompanion& companion) { open_.remove(&companion); }

}  // namespace vordal::nox
