#pragma once
// HDF5 files whose flush failed, kept open instead of closed. HDF5 1.10
// frees a file whose close fails yet keeps its id, and its exit handler
// then crashes on that id; and after a failed flush the next flush reports
// a failure even when its writes succeed. Such a file is therefore closed
// only once a flush has fully succeeded: tried again before each later
// close of a file and at exit, ahead of HDF5's own exit handler.
#include <hdf5.h>

namespace vordal::pyramid {

// Takes over a file id whose flush failed (its owner has let go of it).
void AbandonHdf5File(hid_t id);
// Closes the abandoned files that can now be flushed.
void CloseAbandonedHdf5Files();

}  // namespace vordal::pyramid
