#pragma once
// A file as a host holds it through the C interface, for tests that set
// values, close the file and read them back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/tests/ParamList.h"
#include "Vordaldll/Vordal.h"

namespace vordal::test {

// Shortest text that reads back as the same double.
std::string DoubleText(double value);

// A host's value as text: numbers as they read back exactly, points as
// "(x,y)".
std::string ValueText(const AC_VALUE& value);

// One file opened through the C interface, with the group, area and images
// got through it; all released and the file closed at the end of the scope
// (or by Finish, which answers the close result).
class HostFile {
public:
    // The axis indices of one image.
    using Position = std::vector<std::pair<AC_AxisType, int64_t>>;

    HostFile(const std::filesystem::path& path, int mode);
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    int opened() const { return m_opened; }
    VORDA_HANDLE accessor() const { return m_accessor; }
    AC_HFILE file() const { return m_file; }
    AC_HGROUP group() const { return m_group; }
    AC_HAREA area() const { return m_area; }

    // The stored file's first area.
    int UseStoredArea();
    // A new group with one area (write mode), on a level of its own when
    // one is given.
    int AddGroupAndArea(const CMN_RECT* level = nullptr);
    // Edits are written back when the file is closed.
    void KeepEdits() const;

    // The image at the position; one handle per position, so the frame
    // properties edited through it are the ones its body writes.
    AC_HIMAGE Image(const Position& position);
    // The image's bytes: size bytes of fill.
    int WriteBody(const Position& position, uint8_t fill, std::size_t size);

    int SetOnArea(const wchar_t* key, ParamList::Entries request, const wchar_t* name,
                  std::vector<AC_VALUE> values) const;
    // Frame properties are edited through a handle made to add to them.
    int SetOnFrame(AC_HIMAGE image, const wchar_t* key, ParamList::Entries request, const wchar_t* name,
                   std::vector<AC_VALUE> values) const;
    // The values as text, apart by " "; "property N" or "value N" for a
    // public failure code N.
    std::string ReadArea(const wchar_t* key, ParamList::Entries request, const wchar_t* name) const;
    std::string ReadFrame(AC_HIMAGE image, const wchar_t* key, ParamList::Entries request,
                          const wchar_t* name) const;

    int Finish();

private:
    int SetAndRelease(AC_HPROPERTY property, const wchar_t* name, std::vector<AC_VALUE>& values) const;
    std::string ReadAndRelease(AC_HPROPERTY property, const wchar_t* name) const;

    std::wstring m_path;
    VORDA_HANDLE m_accessor = nullptr;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
    std::map<Position, AC_HIMAGE> m_images;
    int m_opened = VORDA_RESULT_FAILURE;
};

}  // namespace vordal::test
