#include "Pyramid/Hdf5/Hdf5Abandoned.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

namespace {

// Guarded by the HDF5 lock.
std::vector<hid_t>& Abandoned()
{
    static std::vector<hid_t> files;
    return files;
}

void CloseAtExit() { CloseAbandonedHdf5Files(); }

// The first flush after a failed one reports failure whatever its writes
// did; the second tells.
bool FlushedTwice(hid_t id)
{
    H5Fflush(id, H5F_SCOPE_GLOBAL);
    return H5Fflush(id, H5F_SCOPE_GLOBAL) >= 0;
}

}  // namespace

void AbandonHdf5File(hid_t id)
{
    const Hdf5Lock lock;
    if (id < 0) {
        return;
    }
    std::vector<hid_t>& files = Abandoned();
    // Registered after HDF5 started and after the list was made: run before
    // HDF5's own exit handler and before the list goes.
    static const bool registered = std::atexit(&CloseAtExit) == 0;
    static_cast<void>(registered);
    files.push_back(id);
}

void CloseAbandonedHdf5Files()
{
    const Hdf5Lock lock;
    std::vector<hid_t>& files = Abandoned();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](hid_t id) { return FlushedTwice(id) && H5Fclose(id) >= 0; }),
                files.end());
}

}  // namespace vordal::pyramid
