#pragma once
// The companions that handles hold open for reading, kept to a bounded
// number in the process, so that an open pyramid file costs one descriptor
// (its Nox file) however many files are open: the least recently used
// companion beyond the bound is closed, and opened again, checked to be the
// same file, when its handle next uses it. A companion open for writing is
// never closed here and does not count. Used only under the HDF5 lock.
#include <cstddef>
#include <list>

namespace vordal::nox {

class HeldCompanion;

// Companions held open for reading at once.
constexpr size_t kOpenCompanionFiles = 16;

class CompanionFileSet {
public:
    explicit CompanionFileSet(size_t bound);
    CompanionFileSet(const CompanionFileSet&) = delete;
    CompanionFileSet& operator=(const CompanionFileSet&) = delete;

    // The process's set of kOpenCompanionFiles.
    static CompanionFileSet& Process();

    // The companion, open for reading, is used now; the least recently used
    // beyond the bound are closed (HeldCompanion::Suspend).
    void Used(HeldCompanion& companion);
    // The companion is closed or goes.
    void Left(HeldCompanion& companion);

private:
    const size_t bound_;
    std::list<HeldCompanion*> open_;  // most recently used first
};

}  // namespace vordal::nox
