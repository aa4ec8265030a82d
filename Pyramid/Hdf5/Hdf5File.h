#pragma once
#include <memory>
#include <string>

#include "Pyramid/Hdf5/Hdf5Element.h"
#include "Pyramid/Hdf5/Hdf5Group.h"

namespace vordal::pyramid {

// An HDF5 file. Making one puts the system's filter plug-in folder at the
// front of HDF5's search path (once per process, Hdf5PluginFolder.h); make
// it without holding the HDF5 lock.
class Hdf5File : public Hdf5Element {
public:
    Hdf5File();
    ~Hdf5File() override;
    int closeHandle() override;

    // A new file replacing any file at name, in the 1.10 file format (library
    // version bounds V110 low and high); an open file is closed first. The
    // id, negative on failure.
    hid_t createHdf5(const std::wstring& name);
    hid_t createHdf5(const std::string& name);
    // flags: H5F_ACC_RDONLY 0 or H5F_ACC_RDWR 1; an open file is closed first.
    hid_t openHdf5(const std::wstring& name, unsigned flags);
    hid_t openHdf5(const std::string& name, unsigned flags);
    // The root group, owned by the file; null on failure.
    Hdf5Group* openAsGroup();
    // H5Fflush of the whole file; 0/-1.
    int flush();
    // Lets go of a file whose flush failed without closing it; it is closed
    // once it can be (Hdf5Abandoned.h).
    void abandonHandle();

private:
    std::unique_ptr<Hdf5Group> root_;
};

}  // namespace vordal::pyramid
