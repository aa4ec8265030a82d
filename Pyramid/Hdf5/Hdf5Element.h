#pragma once
// Base of the wrappers over HDF5 identifiers. A wrapper owns one identifier
// (-1 while nothing is open) and closes it when destroyed. Every call of a
// wrapper takes the HDF5 lock (Hdf5Lock.h); names come as wide text or
// UTF-8 and reach HDF5 as UTF-8.
#include <hdf5.h>

#include <optional>
#include <string>

namespace vordal::pyramid {

class Hdf5Element {
public:
    virtual ~Hdf5Element() = default;
    // Closes the identifier; 0, or -1 when HDF5 refuses (or, for some
    // wrappers, when nothing is open).
    virtual int closeHandle() = 0;
    hid_t getElementId() const { return id_; }

    Hdf5Element(const Hdf5Element&) = delete;
    Hdf5Element& operator=(const Hdf5Element&) = delete;

protected:
    Hdf5Element() = default;
    explicit Hdf5Element(hid_t id) : id_(id) {}

    hid_t id_ = -1;
};

// The UTF-8 form HDF5 receives of a wide name; empty for a name that has
// none (an unpaired surrogate, a negative value).
std::optional<std::string> ToHdf5Name(const std::wstring& name);
// The wide form of a name HDF5 reports; empty for bytes that are not UTF-8.
std::optional<std::wstring> FromHdf5Name(const char* name);

// Runs call with the UTF-8 form of name; -1 when the name has none.
template <typename Call>
auto WithHdf5Name(const std::wstring& name, Call&& call) -> decltype(call(std::string()))
{
    const std::optional<std::string> utf8 = ToHdf5Name(name);
    using Result = decltype(call(std::string()));
    return utf8 ? call(*utf8) : Result(-1);
}

// Number of open objects of every kind that belong to the file.
ssize_t getObjCount(hid_t fileId);

}  // namespace vordal::pyramid
