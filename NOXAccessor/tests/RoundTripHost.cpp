/*
 * Drives the C interface the way a host program does, so that tests can write values, close the
 * file and read them back as text. The constructor connects and opens, then a stored or new group
 * and area must be chosen before properties or images are used. Property calls get a handle, use
 * it once and release it, while image handles are kept per position until the end. Finish releases
 * what is held from the images up to the file, and the destructor runs it again before letting go
 * of the accessor. Failure codes of the calls under test are returned, whereas failed releases are
 * mostly reported as test failures on the spot.
 */
#include "NOXAccessor/tests/RoundTripHost.h"

#include <gtest/gtest.h>

#include <charconv>

#include "NOXAccessor/tests/AccessorTestSupport.h"

namespace vordal::test {

// Without a precision, to_chars writes the shortest text that restores the value, so 0.1 gives
// "0.1". It adds no terminator, hence the string is built from the range; 32 characters are
// enough, as the longest such text takes 24.
std::string DoubleText(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string ValueText(const AC_VALUE& value)
{
    switch (value.nType) {
    case AC_VT_INTEGER:
        return std::to_string(value.value.nInteger);
    case AC_VT_DOUBLE:
        return DoubleText(value.value.dDouble);
    case AC_VT_STRING:
        // A null string reads as empty text, so a test cannot tell the two apart.
        return value.value.pszString != nullptr ? Utf16ToUtf8(value.value.pszString) : "";
    case AC_VT_POINT:
        return "(" + std::to_string(value.value.point.x) + "," + std::to_string(value.value.point.y) + ")";
    default:
        // A type not handled above is shown by its number, which makes an unexpected one visible
        // in the failed comparison.
        return "type " + std::to_string(value.nType);
    }
}

// Each step runs only if the one before succeeded, and the first failure code stays in m_opened.
// Nothing is asserted here, so a test can expect an open to fail; others must check opened()
// before going on.
HostFile::HostFile(const std::filesystem::path& path, int mode) : m_path(Wide(path))
{
    m_opened = GetAccessorEx(m_path.c_str(), &m_accessor);
    if (m_opened == VORDA_RESULT_SUCCESS) m_opened = Connect(m_accessor);
    if (m_opened == VORDA_RESULT_SUCCESS) m_opened = Open(m_accessor, m_path.c_str(), mode, &m_file);
}

HostFile::~HostFile()
{
    // Handles are released through the accessor, so this comes first. After an explicit Finish
    // they are all null and the second run answers success.
    EXPECT_EQ(Finish(), VORDA_RESULT_SUCCESS);
    if (m_accessor != nullptr) {
        EXPECT_EQ(Disconnect(m_accessor), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseAccessor(&m_accessor), VORDA_RESULT_SUCCESS);
    }
}

int HostFile::UseStoredArea()
{
    // Index 0 is the first group, and the zeros below pick its first area. The group is kept even
    // when the area cannot be got, so Finish still releases it.
    const int got = GetGroup(m_accessor, m_file, 0, &m_group);
    return got != VORDA_RESULT_SUCCESS ? got : GetArea(m_accessor, m_group, 0, 0, &m_area);
}

int HostFile::AddGroupAndArea(const CMN_RECT* level)
{
    int added = AddGroup(m_accessor, m_file, nullptr, &m_group);
    if (added == VORDA_RESULT_SUCCESS && level != nullptr) {
        // The call takes a pointer to a rectangle that is not const, so it gets a local copy and
        // the caller's stays as it was.
        CMN_RECT rect = *level;
        added = AddLevel(m_accessor, m_group, &rect);
    }
    return added != VORDA_RESULT_SUCCESS ? added : AddArea(m_accessor, m_group, 0, nullptr, nullptr, &m_area);
}

void HostFile::KeepEdits() const
{
    constexpr int kKeepEdits = 1;
    // Needs the open file, so it must be called before Finish.
    EXPECT_EQ(SetCloseMode(m_accessor, m_file, kKeepEdits), VORDA_RESULT_SUCCESS);
}

AC_HIMAGE HostFile::Image(const Position& position)
{
    // A reference into the map: a new position starts as null and GetImage stores the handle
    // straight into its entry. The key is the list as given, so the same axes in another order
    // count as another position with a handle of its own.
    AC_HIMAGE& image = m_images[position];
    if (image == nullptr) {
        std::vector<AC_AXIS_INFO> axes;
        for (const auto& [type, index] : position) axes.push_back({type, index});
        EXPECT_EQ(GetImage(m_accessor, m_area, L"CH1", axes.data(), static_cast<int>(axes.size()), &image),
                  VORDA_RESULT_SUCCESS);
    }
    return image;
}

int HostFile::WriteBody(const Position& position, uint8_t fill, std::size_t size)
{
    std::vector<uint8_t> bytes(size, fill);
    return SetImageBody(m_accessor, Image(position), nullptr, bytes.data(), bytes.size());
}

int HostFile::SetOnArea(const wchar_t* key, ParamList::Entries request, const wchar_t* name,
                        std::vector<AC_VALUE> values) const
{
    const ParamList list(std::move(request));
    AC_HPROPERTY property = nullptr;
    const int got = GetAreaProperty(m_accessor, m_area, key, list.get(), &property);
    return got != VORDA_RESULT_SUCCESS ? got : SetAndRelease(property, name, values);
}

int HostFile::SetOnFrame(AC_HIMAGE image, const wchar_t* key, ParamList::Entries request, const wchar_t* name,
                         std::vector<AC_VALUE> values) const
{
    const ParamList list(std::move(request));
    AC_HPROPERTY property = nullptr;
    // The interface takes the parameters as non-const here, unlike the getters, hence the cast.
    const int got = AddFrameProperty(m_accessor, image, key, const_cast<AC_PARAM*>(list.get()), &property);
    return got != VORDA_RESULT_SUCCESS ? got : SetAndRelease(property, name, values);
}

std::string HostFile::ReadArea(const wchar_t* key, ParamList::Entries request, const wchar_t* name) const
{
    const ParamList list(std::move(request));
    AC_HPROPERTY property = nullptr;
    const int got = GetAreaProperty(m_accessor, m_area, key, list.get(), &property);
    return got != VORDA_RESULT_SUCCESS ? "property " + std::to_string(got) : ReadAndRelease(property, name);
}

std::string HostFile::ReadFrame(AC_HIMAGE image, const wchar_t* key, ParamList::Entries request,
                                const wchar_t* name) const
{
    const ParamList list(std::move(request));
    AC_HPROPERTY property = nullptr;
    const int got = GetFrameProperty(m_accessor, image, key, list.get(), &property);
    return got != VORDA_RESULT_SUCCESS ? "property " + std::to_string(got) : ReadAndRelease(property, name);
}

// Releases run from the inside out: images, area, group, file. Each handle is nulled afterwards,
// which makes a second call harmless.
int HostFile::Finish()
{
    for (const auto& [position, image] : m_images) {
        if (image != nullptr) {
            EXPECT_EQ(ReleaseImage(m_accessor, image), VORDA_RESULT_SUCCESS);
        }
    }
    m_images.clear();
    int result = VORDA_RESULT_SUCCESS;
    if (m_area != nullptr) result = ReleaseArea(m_accessor, m_area);
    m_area = nullptr;
    if (m_group != nullptr) {
        EXPECT_EQ(ReleaseGroup(m_accessor, m_group), VORDA_RESULT_SUCCESS);
    }
    m_group = nullptr;
    if (m_file != nullptr) {
        const int closed = Close(m_accessor, m_file);
        // The file is closed even if releasing the area failed, but the area's code, being the
        // earlier failure, is the one answered.
        if (result == VORDA_RESULT_SUCCESS) result = closed;
    }
    m_file = nullptr;
    return result;
}

int HostFile::SetAndRelease(AC_HPROPERTY property, const wchar_t* name, std::vector<AC_VALUE>& values) const
{
    const int set = SetPropertyValue(m_accessor, property, name, values.data(), static_cast<int>(values.size()));
    // The handle is released whether or not the set succeeded, and the set's own code is what the
    // caller gets.
    EXPECT_EQ(ReleaseProperty(m_accessor, property), VORDA_RESULT_SUCCESS);
    return set;
}

std::string HostFile::ReadAndRelease(AC_HPROPERTY property, const wchar_t* name) const
{
    int count = 0;
    // Asked twice: without a buffer to learn the count, then with one of that size. A count of
    // zero or less skips the second call and gives empty text.
    int read = GetPropertyValue(m_accessor, property, name, nullptr, 0, &count);
    std::vector<AC_VALUE> values(static_cast<size_t>(count > 0 ? count : 0));
    if (read == VORDA_RESULT_SUCCESS && count > 0) {
        read = GetPropertyValue(m_accessor, property, name, values.data(), count, &count);
    }
    std::string text = read != VORDA_RESULT_SUCCESS ? "value " + std::to_string(read) : "";
    // The space goes in only once there is text before it, so 1 and 2 give "1 2".
    for (const AC_VALUE& value : values) text += (text.empty() ? "" : " ") + ValueText(value);
    EXPECT_EQ(ReleaseProperty(m_accessor, property), VORDA_RESULT_SUCCESS);
    return text;
}

}  // namespace vordal::test
