/*
 * Converts names between wide text and UTF-8, and counts a file's open objects under the HDF5
 * lock.
 */
#include "Pyramid/Hdf5/Hdf5Element.h"

#include "PlatformAbstractionLayer/Utf8.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

std::optional<std::string> ToHdf5Name(const std::wstring& name) { return utf8::Encode(name.c_str()); }

std::optional<std::wstring> FromHdf5Name(const char* name) { return utf8::Decode(name); }

ssize_t getObjCount(hid_t fileId)
{
    const Hdf5Lock lock;
    // The file's own identifier counts too, so a file with nothing else open gives 1.
    return H5Fget_obj_count(fileId, H5F_OBJ_ALL);
}

}  // namespace vordal::pyramid
