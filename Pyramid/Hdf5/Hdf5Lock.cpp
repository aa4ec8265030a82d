/*
 * Holds the process-wide HDF5 mutex for a scope and silences HDF5's error printing once on each
 * thread that locks.
 */
#include "Pyramid/Hdf5/Hdf5Lock.h"

#include <hdf5.h>

namespace vordal::pyramid {

CMyMutex g_Hdf5Mutex;

namespace {

thread_local bool t_errorPrintingOff = false;

}  // namespace

Hdf5Lock::Hdf5Lock() : lock_(g_Hdf5Mutex)
{
    if (!t_errorPrintingOff) {
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        t_errorPrintingOff = true;
    }
}

}  // namespace vordal::pyramid
