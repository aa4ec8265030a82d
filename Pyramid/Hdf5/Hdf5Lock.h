#pragma once
// One process-wide lock over every HDF5 call. The thread-safe HDF5 build
// serialises single calls only; sequences (open, query, read, close) must not
// interleave with another thread's, so wrappers take this lock for each call
// and the pyramid classes hold it around their sequences. The lock is
// recursive. Nothing else is locked while it is held, and chunk codecs run
// outside it.
#include "CommonUtil/ThreadSafe.h"

namespace vordal::pyramid {

extern CMyMutex g_Hdf5Mutex;

// Scope lock over g_Hdf5Mutex. The first lock on a thread also turns off
// HDF5's error printing for that thread (the setting is per thread).
class Hdf5Lock {
public:
    Hdf5Lock();
    Hdf5Lock(const Hdf5Lock&) = delete;
    Hdf5Lock& operator=(const Hdf5Lock&) = delete;

private:
    CLock lock_;
};

}  // namespace vordal::pyramid
