#pragma once
// Small file sets written, edited and read back the way a host does it,
// through the C interface only: the saves whose interruption the tests
// examine, and a fingerprint of what a fresh reader finds.
#include <string>

#include "Vordaldll/Vordal.h"

namespace vordal::test::saves {

// One connected accessor, released with its scope.
class Accessor {
public:
    explicit Accessor(const std::wstring& path)
    {
        if (GetAccessorEx(path.c_str(), &handle_) != VORDA_RESULT_SUCCESS || Connect(handle_) != VORDA_RESULT_SUCCESS) {
            failed_ = true;
        }
    }
    ~Accessor()
    {
        if (handle_ != nullptr) {
            Disconnect(handle_);
            ReleaseAccessor(&handle_);
        }
    }
    Accessor(const Accessor&) = delete;
    Accessor& operator=(const Accessor&) = delete;
    VORDA_HANDLE get() const { return handle_; }
    bool failed() const { return failed_; }

private:
    VORDA_HANDLE handle_ = nullptr;
    bool failed_ = false;
};


// One value of an area property, set as a host sets it; the request is one
// {requestName = requestText} or none.
int SetOnArea(VORDA_HANDLE accessor, AC_HAREA area, const wchar_t* key, const wchar_t* requestName,
              const wchar_t* requestText, const wchar_t* name, AC_VALUE value);
// The area's user comment.
int SetComment(VORDA_HANDLE accessor, AC_HAREA area, const std::wstring& comment);
// SetCustomData "MacroImage" of the open file with bytes.
int SetMacroImage(VORDA_HANDLE accessor, AC_HFILE file, const std::string& bytes);

// A plain Nox file of seed's size and pixels (seed 1 and 2 differ in both),
// with user comment "comment".
int WritePlain(const std::wstring& path, int seed, const std::wstring& comment);
// A pyramid set: the Nox file and its companion, one level.
int WritePyramid(const std::wstring& path, int seed);
// A packed archive holding one plain member written beside it first.
int WritePacked(const std::wstring& path, int seed);
// Opens path read-write, sets the user comment and saves in place.
int EditComment(const std::wstring& path, const std::wstring& comment);

// A read-only open and close of path, as a host probes a file: the first
// result that was not 0.
int OpenAndClose(const std::wstring& path);

// Every frame's checksum, the image size and the user comment that a fresh
// reader finds, as one text; "open N" and the like when a read fails.
std::string Fingerprint(const std::wstring& path);

// A save of one kind: what lies at the path before, and the save over it.
struct SaveKind {
    const char* name;
    const char* file;  // the file name in the test's folder
    int (*old)(const std::wstring& path);
    int (*save)(const std::wstring& path);
};
// The kinds, ended by a null name.
const SaveKind* SaveKinds();
const SaveKind* FindSaveKind(const std::string& name);

}  // namespace vordal::test::saves
