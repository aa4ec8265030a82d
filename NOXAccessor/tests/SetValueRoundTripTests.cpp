// Values a host sets through the C interface, on a new file (write mode) or
// on a stored one (read-write), followed through the file: each row sets a
// value, the file is closed and opened again, and the value is read back as
// a host reads it. A row whose setter refuses the value reads back that
// nothing was stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using vordal::test::Double;
using vordal::test::Integer;
using vordal::test::Library;
using vordal::test::OpenedReader;
using vordal::test::ParamList;
using vordal::test::TempDir;
using vordal::test::Text;
using vordal::test::Wide;

// One case: set writes or edits the file set in dir through the C interface
// and returns the setter's public result; readBack opens the file set again
// and reads the value back as text.
struct RoundTripRow {
    const char* name;
    std::function<int(const fs::path& dir)> set;
    int expectedSetResult;
    std::function<std::string(const fs::path& dir)> readBack;
    std::string expected;
};

constexpr wchar_t kChannel[] = L"CH1";
constexpr int kWidth = 4;
constexpr int kHeight = 2;
constexpr int kKeepEdits = 1;

fs::path FileIn(const fs::path& dir) { return dir / "x.nox"; }

// A host's values as one text: numbers as they read back exactly, points
// as "x,y", several values joined by ";".
std::string ValuesText(const std::vector<AC_VALUE>& values)
{
    std::ostringstream out;
    out << std::setprecision(17);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out << ';';
        const AC_VALUE& value = values[i];
        switch (value.nType) {
        case AC_VT_INTEGER: out << value.value.nInteger; break;
        case AC_VT_DOUBLE: out << value.value.dDouble; break;
        case AC_VT_STRING: out << (value.value.pszString ? Utf16ToUtf8(value.value.pszString) : ""); break;
        case AC_VT_POINT: out << value.value.point.x << ',' << value.value.point.y; break;
        default: out << "type " << value.nType; break;
        }
    }
    return out.str();
}

// One file of the library's C interface: accessor, file, group 0, area 0;
// released in order, edits kept.
class HostFile {
public:
    HostFile(const fs::path& path, int mode)
    {
        const std::wstring name = Wide(path);
        EXPECT_EQ(GetAccessorEx(name.c_str(), &m_accessor), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Connect(m_accessor), VORDA_RESULT_SUCCESS);
        m_opened = Open(m_accessor, name.c_str(), mode, &m_file);
        if (m_opened != VORDA_RESULT_SUCCESS) return;
        if (mode == AC_OM_WRITE) {
            EXPECT_EQ(AddGroup(m_accessor, m_file, nullptr, &m_group), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(AddArea(m_accessor, m_group, 0, nullptr, nullptr, &m_area), VORDA_RESULT_SUCCESS);
        } else {
            EXPECT_EQ(GetGroup(m_accessor, m_file, 0, &m_group), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(GetArea(m_accessor, m_group, 0, 0, &m_area), VORDA_RESULT_SUCCESS);
        }
        EXPECT_EQ(SetCloseMode(m_accessor, m_file, kKeepEdits), VORDA_RESULT_SUCCESS);
    }
    ~HostFile()
    {
        if (m_area != nullptr) {
            EXPECT_EQ(ReleaseArea(m_accessor, m_area), VORDA_RESULT_SUCCESS);
        }
        if (m_group != nullptr) {
            EXPECT_EQ(ReleaseGroup(m_accessor, m_group), VORDA_RESULT_SUCCESS);
        }
        if (m_file != nullptr) {
            EXPECT_EQ(Close(m_accessor, m_file), VORDA_RESULT_SUCCESS);
        }
        if (m_accessor != nullptr) {
            EXPECT_EQ(Disconnect(m_accessor), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(ReleaseAccessor(&m_accessor), VORDA_RESULT_SUCCESS);
        }
    }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    int opened() const { return m_opened; }

    int Set(const wchar_t* key, ParamList::Entries params, const wchar_t* name, AC_VALUE value) const
    {
        const ParamList list(std::move(params));
        AC_HPROPERTY property = nullptr;
        const int got = GetAreaProperty(m_accessor, m_area, key, list.get(), &property);
        if (got != VORDA_RESULT_SUCCESS) return got;
        const int set = SetPropertyValue(m_accessor, property, name, &value, 1);
        EXPECT_EQ(ReleaseProperty(m_accessor, property), VORDA_RESULT_SUCCESS);
        return set;
    }

    // The values as text; "error N" for a public failure code N.
    std::string Read(const wchar_t* key, ParamList::Entries params, const wchar_t* name) const
    {
        const ParamList list(std::move(params));
        AC_HPROPERTY property = nullptr;
        if (const int got = GetAreaProperty(m_accessor, m_area, key, list.get(), &property);
            got != VORDA_RESULT_SUCCESS) {
            return "error " + std::to_string(got);
        }
        int count = 0;
        std::string text;
        if (const int sized = GetPropertyValue(m_accessor, property, name, nullptr, 0, &count);
            sized != VORDA_RESULT_SUCCESS) {
            text = "error " + std::to_string(sized);
        } else {
            std::vector<AC_VALUE> values(static_cast<size_t>(count));
            EXPECT_EQ(GetPropertyValue(m_accessor, property, name, values.data(), count, &count),
                      VORDA_RESULT_SUCCESS);
            text = ValuesText(values);
        }
        EXPECT_EQ(ReleaseProperty(m_accessor, property), VORDA_RESULT_SUCCESS);
        return text;
    }

    // The one frame of the channel, so that the unit is complete.
    void WriteFrame() const
    {
        AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(GetImage(m_accessor, m_area, kChannel, time0, 1, &image), VORDA_RESULT_SUCCESS);
        std::string bytes(kWidth * kHeight, '\x5a');
        EXPECT_EQ(SetImageBody(m_accessor, image, nullptr, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()),
                  VORDA_RESULT_SUCCESS);
        EXPECT_EQ(ReleaseImage(m_accessor, image), VORDA_RESULT_SUCCESS);
    }

private:
    VORDA_HANDLE m_accessor = nullptr;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
    int m_opened = VORDA_RESULT_FAILURE;
};

const ParamList::Entries kRed = {{L"channelId", kChannel}, {L"planeName", L"red"}};
const ParamList::Entries kAll = {{L"channelId", kChannel}, {L"planeName", L"all"}};
const ParamList::Entries kReferenceRed = {{L"channelId", L"CH1_ref"}, {L"planeName", L"red"}};

// A new file as a host writes one: a 4 x 2 image of one channel over one
// time point, whose LUT and reference LUT have a red gamma (so both LUT
// sections hold the channel); edits runs before the frame is written and
// its result is the result.
int WriteNew(const fs::path& dir, const std::function<int(const HostFile&)>& edits)
{
    const HostFile file(FileIn(dir), AC_OM_WRITE);
    if (file.opened() != VORDA_RESULT_SUCCESS) return file.opened();
    const ParamList::Entries channel = {{L"channelId", kChannel}};
    const ParamList::Entries& red = kRed;
    for (const auto& [key, params, name, value] : std::vector<std::tuple<const wchar_t*, ParamList::Entries,
                                                                         const wchar_t*, AC_VALUE>>{
             {L"ImageSize", {}, L"size", vordal::test::Point(kWidth, kHeight)},
             {L"ChannelInfo", channel, L"depth", Integer(1)},
             {L"ChannelInfo", channel, L"bitCount", Integer(8)},
             {L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"maxSize", Integer(1)},
             {L"LUTInfo", red, L"gamma", Double(2.5)},
             {L"ReferenceLUTInfo", kReferenceRed, L"gamma", Double(2.5)},
         }) {
        EXPECT_EQ(file.Set(key, params, name, value), VORDA_RESULT_SUCCESS) << Utf16ToUtf8(key);
    }
    const int result = edits ? edits(file) : VORDA_RESULT_SUCCESS;
    file.WriteFrame();
    return result;
}

// One edit of the file in dir, opened read-write, kept when it is closed.
int EditStored(const fs::path& dir, const wchar_t* key, ParamList::Entries params, const wchar_t* name,
               AC_VALUE value)
{
    const HostFile file(FileIn(dir), AC_OM_READ_WRITE);
    if (file.opened() != VORDA_RESULT_SUCCESS) return file.opened();
    return file.Set(key, std::move(params), name, value);
}

std::string ReadStored(const fs::path& dir, const wchar_t* key, ParamList::Entries params, const wchar_t* name)
{
    const HostFile file(FileIn(dir), AC_OM_READ);
    if (file.opened() != VORDA_RESULT_SUCCESS) return "open error " + std::to_string(file.opened());
    return file.Read(key, std::move(params), name);
}

// The channel ids and LUT texts of a LUT section of the file in dir.
std::vector<std::pair<std::string, std::string>> LutEntries(const fs::path& dir, NOXL_SectionType type)
{
    const vordal::test::AccessorConnection connection;  // sections of older versions are converted
    const OpenedReader reader(FileIn(dir));
    EXPECT_EQ(reader.result(), NOXL_RESULT_SUCCESS);
    uint64_t size = 0;
    std::unique_ptr<unsigned char[]> body(AC_GetSectionBody(reader.get(), type, &size));
    std::vector<std::pair<std::string, std::string>> entries;
    if (body == nullptr) return entries;
    const std::string bytes(reinterpret_cast<const char*>(body.get()), static_cast<size_t>(size));
    size_t at = 0;
    const auto sizedText = [&]() {
        int32_t length = 0;
        if (at + sizeof length > bytes.size()) return std::string("<cut>");
        std::memcpy(&length, bytes.data() + at, sizeof length);
        at += sizeof length;
        if (length < 0 || at + static_cast<size_t>(length) > bytes.size()) return std::string("<cut>");
        const std::string text = bytes.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        return text;
    };
    int32_t count = 0;
    if (bytes.size() < sizeof count) return entries;
    std::memcpy(&count, bytes.data(), sizeof count);
    at = sizeof count;
    for (int32_t i = 0; i < count; ++i) {
        std::string id = sizedText();
        entries.emplace_back(std::move(id), sizedText());
    }
    return entries;
}

// The ids of the channels a LUT section holds, joined by ";".
std::string LutChannels(const fs::path& dir, NOXL_SectionType type)
{
    std::string ids;
    for (const auto& [id, text] : LutEntries(dir, type)) ids += (ids.empty() ? "" : ";") + id;
    return ids;
}

// A stored XML text without the line breaks and indentation between tags.
std::string WithoutLayout(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '>') {
            const size_t next = text.find_first_not_of(" \t\r\n", at + 1);
            if (next != std::string::npos && text[next] == '<') {
                out += '>';
                at = next - 1;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

// The first element of CH1's LUT text in the LUT section of type named
// "lut:" + element, as it is stored but for the layout between tags (""
// when there is none).
std::string LutPart(const fs::path& dir, NOXL_SectionType type, const std::string& element)
{
    for (const auto& [id, text] : LutEntries(dir, type)) {
        if (id != Utf16ToUtf8(kChannel)) continue;
        const size_t begin = text.find("<lut:" + element + ">");
        if (begin == std::string::npos) return "";
        const std::string close = "</lut:" + element + ">";
        return WithoutLayout(text.substr(begin, text.find(close, begin) + close.size() - begin));
    }
    return "<no entry>";
}

std::string LutId(const fs::path& dir)
{
    for (const auto& [id, text] : LutEntries(dir, NOXL_SECTION_LUT)) {
        if (id != Utf16ToUtf8(kChannel)) continue;
        const size_t at = text.find(" id=\"");
        return at == std::string::npos ? "<none>" : text.substr(at + 5, text.find('"', at + 5) - at - 5);
    }
    return "<no entry>";
}

// Whether the file in dir still has the bytes of its copy "before.nox".
std::string Unchanged(const fs::path& dir)
{
    return vordal::test::FileBytes(FileIn(dir)) == vordal::test::FileBytes(dir / "before.nox") ? "unchanged"
                                                                                                : "changed";
}

using Setter = std::function<int(const fs::path& dir)>;

// One value set on a new file while it is written.
Setter OnNewFile(const wchar_t* key, ParamList::Entries params, const wchar_t* name, AC_VALUE value)
{
    return [=](const fs::path& dir) {
        return WriteNew(dir, [&](const HostFile& file) { return file.Set(key, params, name, value); });
    };
}

// One value set on a new file opened again read-write. With keepCopy the
// file's bytes before the edit are kept as "before.nox" (see Unchanged).
Setter OnStoredFile(const wchar_t* key, ParamList::Entries params, const wchar_t* name, AC_VALUE value,
                    bool keepCopy = false)
{
    return [=](const fs::path& dir) {
        if (const int written = WriteNew(dir, nullptr); written != VORDA_RESULT_SUCCESS) return written;
        if (keepCopy) fs::copy_file(FileIn(dir), dir / "before.nox");
        return EditStored(dir, key, params, name, value);
    };
}

Setter RefusedOnStoredFile(const wchar_t* key, ParamList::Entries params, const wchar_t* name, AC_VALUE value)
{
    return OnStoredFile(key, std::move(params), name, value, true);
}

// A stored file whose channel CH1 names its dyeing method, as an
// experiment's image-properties carry it (the library does not write one).
void WriteWithDye(const fs::path& dir, const std::string& method)
{
    vordal::test::NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes.clear();
    std::string properties = vordal::test::ImageSetXml(spec);
    const std::string experiment =
        "<commonphase:channel id=\"CH1\"><root:productData xsi:type=\"qdMetainfo:QDExperimentInfo\">"
        "<qdMetainfo:channelInfo><qdMetainfo:dyeingParam><qdMetainfo:dyeingMethodName>" +
        method +
        "</qdMetainfo:dyeingMethodName></qdMetainfo:dyeingParam></qdMetainfo:channelInfo></root:productData>"
        "</commonphase:channel>";
    properties.insert(properties.rfind("</"), experiment);
    constexpr int kFileCode = 1;  // file codes are section types + 1
    spec.extraSections[NOXL_SECTION_IMAGE_PROPERTIES + kFileCode] = vordal::nox::XmlBody(properties);
    vordal::test::WriteImageSet(FileIn(dir), spec);
}

const std::vector<RoundTripRow>& Rows()
{
    const auto read = [](const wchar_t* key, ParamList::Entries params, const wchar_t* name) {
        return [=](const fs::path& dir) { return ReadStored(dir, key, params, name); };
    };
    static const std::vector<RoundTripRow> rows = {
        // Write mode: the high-resolution percentages are written after
        // their low-resolution siblings.
        {"NewFileLutHighlightHighResolutionPercent",
         OnNewFile(L"LUTInfo", kRed, L"highlightHighResolutionPercent", Double(99.5)), VORDA_RESULT_SUCCESS,
         [](const fs::path& dir) {
             return ReadStored(dir, L"LUTInfo", kRed, L"highlightHighResolutionPercent") + " | " +
                    LutPart(dir, NOXL_SECTION_LUT, "red");
         },
         "99.5 | <lut:red><lut:intensity>0</lut:intensity><lut:contrast>0</lut:contrast><lut:gamma>2.5</lut:gamma>"
         "<lut:highlight>0</lut:highlight><lut:highlightPercent>0</lut:highlightPercent>"
         "<lut:highlightHighResolutionPercent>99.5</lut:highlightHighResolutionPercent><lut:shadow>0</lut:shadow>"
         "<lut:shadowPercent>0</lut:shadowPercent></lut:red>"},
        {"NewFileLutShadowHighResolutionPercent",
         OnNewFile(L"LUTInfo", kAll, L"shadowHighResolutionPercent", Double(0.25)), VORDA_RESULT_SUCCESS,
         [](const fs::path& dir) {
             return ReadStored(dir, L"LUTInfo", kAll, L"shadowHighResolutionPercent") + " | " +
                    ReadStored(dir, L"LUTInfo", kRed, L"shadowHighResolutionPercent");
         },
         "0.25 | 0"},
        // The reference LUT text keeps no high-resolution percentage.
        {"NewFileReferenceLutHighResolutionPercentRefused",
         OnNewFile(L"ReferenceLUTInfo", kReferenceRed, L"highlightHighResolutionPercent", Double(99.5)),
         VORDA_RESULT_UNSUPPORTED_OPERATION,
         [](const fs::path& dir) { return LutPart(dir, NOXL_SECTION_REFERENCE_LUT, "red"); },
         "<lut:red><lut:intensity>0</lut:intensity><lut:contrast>0</lut:contrast><lut:gamma>2.5</lut:gamma>"
         "<lut:highlight>0</lut:highlight><lut:highlightPercent>0</lut:highlightPercent><lut:shadow>0</lut:shadow>"
         "<lut:shadowPercent>0</lut:shadowPercent></lut:red>"},
        // A plane the LUT text does not hold: refused, and the channel gets
        // no table.
        {"NewFileLutPlaneOutsideTheTextRefused",
         OnNewFile(L"LUTInfo", {{L"channelId", L"CH2"}, {L"planeName", L"purple"}}, L"gamma", Double(1.5)),
         VORDA_RESULT_INVALID_PARAM, [](const fs::path& dir) { return LutChannels(dir, NOXL_SECTION_LUT); }, "CH1"},
        // Read-write: every name the key's rule or DOM edit stores.
        {"StoredLutId", OnStoredFile(L"LUTInfo", kRed, L"id", Text(L"L7")), VORDA_RESULT_SUCCESS, LutId, "L7"},
        {"StoredChannelDyeName",
         [](const fs::path& dir) {
             WriteWithDye(dir, "DAPI");
             return EditStored(dir, L"ChannelInfo", {{L"channelId", L"CH1"}}, L"dyeName", Text(L"Hoechst"));
         },
         VORDA_RESULT_SUCCESS, read(L"DyeInfo", {{L"channelId", L"CH1"}}, L"name"), "Hoechst"},
        {"StoredLutHighResolutionPercent", OnStoredFile(L"LUTInfo", kRed, L"shadowHighResolutionPercent", Double(0.75)),
         VORDA_RESULT_SUCCESS, read(L"LUTInfo", kRed, L"shadowHighResolutionPercent"), "0.75"},
        // Names no edit stores, and requests the LUT rule would lose or
        // misplace: refused, the file as it was.
        {"StoredChannelUnknownNameRefused",
         RefusedOnStoredFile(L"ChannelInfo", {{L"channelId", L"CH1"}}, L"hue", Text(L"x")),
         VORDA_RESULT_UNSUPPORTED_OPERATION, Unchanged, "unchanged"},
        {"StoredCameraAeUnknownNameRefused",
         RefusedOnStoredFile(L"CameraAeInfo", {{L"channelId", L"CH1"}}, L"brightness", Integer(3)),
         VORDA_RESULT_INVALID_PARAM, Unchanged, "unchanged"},
        {"StoredLutPlaneOutsideTheTextRefused",
         RefusedOnStoredFile(L"LUTInfo", {{L"channelId", kChannel}, {L"planeName", L"purple"}}, L"gamma",
                             Double(1.5)),
         VORDA_RESULT_INVALID_PARAM, Unchanged, "unchanged"},
        {"StoredLutTablePlaneRefused",
         RefusedOnStoredFile(L"LUTInfo", {{L"channelId", kChannel}, {L"planeName", L"data"}}, L"name",
                             Text(L"Fire")),
         VORDA_RESULT_INVALID_PARAM, Unchanged, "unchanged"},
        {"StoredReferenceLutHighResolutionPercentRefused",
         RefusedOnStoredFile(L"ReferenceLUTInfo", kReferenceRed, L"highlightHighResolutionPercent", Double(99.5)),
         VORDA_RESULT_UNSUPPORTED_OPERATION, Unchanged, "unchanged"},
    };
    return rows;
}

void PrintTo(const RoundTripRow& row, std::ostream* out) { *out << row.name; }

class SetValueRoundTrip : public Library, public ::testing::WithParamInterface<RoundTripRow> {
protected:
    TempDir m_dir;
};

TEST_P(SetValueRoundTrip, ReadsBackWhatWasSetOrNothing)
{
    const RoundTripRow& row = GetParam();
    EXPECT_EQ(row.set(m_dir.path()), row.expectedSetResult);
    EXPECT_EQ(row.readBack(m_dir.path()), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SetValueRoundTrip, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });

}  // namespace
