// Values a host sets through the C interface must survive the file: each
// row sets a value (or has it refused), closes the file, reopens it and
// reads the value back the way a host does. A refused value leaves what was
// stored before.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/tests/ParamList.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "NOXWriter/NOXWriter.h"
#include "NOXAccessor/XmlGenerator/Model/FrameData.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace vordal::test;

namespace {

struct RoundTripRow {
    const char* name;
    // Writes or edits the file set through the C interface; the setter's
    // public result.
    std::function<int(const fs::path& dir)> set;
    int expectedSetResult;
    // Reopens the file set and reads the value back as text.
    std::function<std::string(const fs::path& dir)> readBack;
    std::string expected;
};

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// Shortest text that reads back as the same double.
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
        return value.value.pszString != nullptr ? Utf16ToUtf8(value.value.pszString) : "";
    case AC_VT_POINT:
        return "(" + std::to_string(value.value.point.x) + "," + std::to_string(value.value.point.y) + ")";
    default:
        return "?";
    }
}

std::string DoublesText(const std::vector<double>& values)
{
    std::string text;
    for (const double value : values) text += (text.empty() ? "" : " ") + DoubleText(value);
    return text;
}

std::vector<AC_VALUE> Doubles(const std::vector<double>& values)
{
    std::vector<AC_VALUE> out;
    for (const double value : values) out.push_back(Double(value));
    return out;
}

std::vector<AC_VALUE> Points(const std::vector<std::pair<int, int>>& points)
{
    std::vector<AC_VALUE> out;
    for (const auto& [x, y] : points) out.push_back(Point(x, y));
    return out;
}

constexpr int kWidth = 8;
constexpr int kHeight = 4;
constexpr wchar_t kChannel[] = L"CH1";

// One file opened through the C interface, with the group, area and images
// got through it; all released and the file closed at the end of the scope
// (or by Finish, which answers the close result).
class HostFile {
public:
    HostFile(const fs::path& path, int mode) : m_path(Wide(path))
    {
        m_opened = GetAccessorEx(m_path.c_str(), &m_accessor);
        if (m_opened == VORDA_RESULT_SUCCESS) m_opened = Connect(m_accessor);
        if (m_opened == VORDA_RESULT_SUCCESS) m_opened = Open(m_accessor, m_path.c_str(), mode, &m_file);
    }
    ~HostFile()
    {
        Finish();
        if (m_accessor != nullptr) {
            Disconnect(m_accessor);
            ReleaseAccessor(&m_accessor);
        }
    }
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    int opened() const { return m_opened; }
    VORDA_HANDLE accessor() const { return m_accessor; }
    AC_HFILE file() const { return m_file; }
    AC_HGROUP group() const { return m_group; }
    AC_HAREA area() const { return m_area; }

    // The stored file's first area.
    int UseStoredArea()
    {
        const int got = GetGroup(m_accessor, m_file, 0, &m_group);
        return got != VORDA_RESULT_SUCCESS ? got : GetArea(m_accessor, m_group, 0, 0, &m_area);
    }
    // A new group with one area (write mode), on a level of its own when
    // one is given.
    int AddGroupAndArea(const CMN_RECT* level = nullptr)
    {
        int added = AddGroup(m_accessor, m_file, nullptr, &m_group);
        if (added == VORDA_RESULT_SUCCESS && level != nullptr) {
            CMN_RECT rect = *level;
            added = AddLevel(m_accessor, m_group, &rect);
        }
        return added != VORDA_RESULT_SUCCESS ? added : AddArea(m_accessor, m_group, 0, nullptr, nullptr, &m_area);
    }
    // The image of plane z at time 0; one handle per plane, so the frame
    // properties edited through it are the ones its body writes.
    AC_HIMAGE Image(int z)
    {
        AC_HIMAGE& image = m_images[z];
        if (image == nullptr) {
            AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}, {AC_AT_Z, z}};
            EXPECT_EQ(GetImage(m_accessor, m_area, kChannel, axes, 2, &image), VORDA_RESULT_SUCCESS) << z;
        }
        return image;
    }
    // The plane's bytes: its Z index in every byte.
    int WritePlane(int z, size_t size = kWidth * kHeight)
    {
        std::vector<uint8_t> bytes(size, static_cast<uint8_t>(z));
        return SetImageBody(m_accessor, Image(z), nullptr, bytes.data(), bytes.size());
    }

    int SetOnArea(const wchar_t* key, ParamList::Entries request, const wchar_t* name,
                  std::vector<AC_VALUE> values) const
    {
        ParamList list(std::move(request));
        AC_HPROPERTY property = nullptr;
        const int got = GetAreaProperty(m_accessor, m_area, key, list.get(), &property);
        return got != VORDA_RESULT_SUCCESS ? got : SetAndRelease(property, name, values);
    }
    // Frame properties are edited through a handle made to add to them.
    int SetOnFrame(AC_HIMAGE image, const wchar_t* key, ParamList::Entries request, const wchar_t* name,
                   std::vector<AC_VALUE> values) const
    {
        ParamList list(std::move(request));
        AC_HPROPERTY property = nullptr;
        const int got = AddFrameProperty(m_accessor, image, key, const_cast<AC_PARAM*>(list.get()), &property);
        return got != VORDA_RESULT_SUCCESS ? got : SetAndRelease(property, name, values);
    }
    std::string ReadArea(const wchar_t* key, ParamList::Entries request, const wchar_t* name) const
    {
        ParamList list(std::move(request));
        AC_HPROPERTY property = nullptr;
        const int got = GetAreaProperty(m_accessor, m_area, key, list.get(), &property);
        return got != VORDA_RESULT_SUCCESS ? "property " + std::to_string(got) : ReadAndRelease(property, name);
    }
    std::string ReadFrame(AC_HIMAGE image, const wchar_t* key, ParamList::Entries request, const wchar_t* name) const
    {
        ParamList list(std::move(request));
        AC_HPROPERTY property = nullptr;
        const int got = GetFrameProperty(m_accessor, image, key, list.get(), &property);
        return got != VORDA_RESULT_SUCCESS ? "property " + std::to_string(got) : ReadAndRelease(property, name);
    }

    int Finish()
    {
        for (const auto& [z, image] : m_images) ReleaseImage(m_accessor, image);
        m_images.clear();
        int result = VORDA_RESULT_SUCCESS;
        if (m_area != nullptr) result = ReleaseArea(m_accessor, m_area);
        m_area = nullptr;
        if (m_group != nullptr) ReleaseGroup(m_accessor, m_group);
        m_group = nullptr;
        if (m_file != nullptr) {
            const int closed = Close(m_accessor, m_file);
            if (result == VORDA_RESULT_SUCCESS) result = closed;
        }
        m_file = nullptr;
        return result;
    }

private:
    int SetAndRelease(AC_HPROPERTY property, const wchar_t* name, std::vector<AC_VALUE>& values) const
    {
        const int set = SetPropertyValue(m_accessor, property, name, values.data(), static_cast<int>(values.size()));
        ReleaseProperty(m_accessor, property);
        return set;
    }
    std::string ReadAndRelease(AC_HPROPERTY property, const wchar_t* name) const
    {
        int count = 0;
        int read = GetPropertyValue(m_accessor, property, name, nullptr, 0, &count);
        std::vector<AC_VALUE> values(static_cast<size_t>(count > 0 ? count : 0));
        if (read == VORDA_RESULT_SUCCESS && count > 0) {
            read = GetPropertyValue(m_accessor, property, name, values.data(), count, &count);
        }
        std::string text = read != VORDA_RESULT_SUCCESS ? "value " + std::to_string(read) : "";
        for (const AC_VALUE& value : values) text += (text.empty() ? "" : " ") + ValueText(value);
        ReleaseProperty(m_accessor, property);
        return text;
    }

    std::wstring m_path;
    VORDA_HANDLE m_accessor = nullptr;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
    std::map<int, AC_HIMAGE> m_images;
    int m_opened = VORDA_RESULT_FAILURE;
};

// The model of a new file as a host declares it: the image size, one byte
// channel and the axes with their sizes.
void DeclareImage(const HostFile& file, int width, int height, const std::vector<std::pair<const wchar_t*, int>>& axes)
{
    EXPECT_EQ(file.SetOnArea(L"ImageSize", {}, L"size", {Point(width, height)}), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.SetOnArea(L"ChannelInfo", {{L"channelId", kChannel}}, L"depth", {Integer(1)}),
              VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.SetOnArea(L"ChannelInfo", {{L"channelId", kChannel}}, L"bitCount", {Integer(8)}),
              VORDA_RESULT_SUCCESS);
    for (const auto& [axis, size] : axes) {
        EXPECT_EQ(file.SetOnArea(L"AxisInfo", {{L"axisName", axis}}, L"maxSize", {Integer(size)}),
                  VORDA_RESULT_SUCCESS);
    }
}

// A Nox file of one 8 x 4 byte channel over the Z planes (and a time axis
// of one point when asked); edit runs on the new area before the planes are
// written and answers the result the row reports.
int WriteNoxFile(const fs::path& path, int slices, bool withTime = false,
                 const std::function<int(HostFile&)>& edit = nullptr)
{
    HostFile file(path, AC_OM_WRITE);
    EXPECT_EQ(file.opened(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.AddGroupAndArea(), VORDA_RESULT_SUCCESS);
    std::vector<std::pair<const wchar_t*, int>> axes = {{L"ZSTACK", slices}};
    if (withTime) axes.emplace_back(L"TIMELAPSE", 1);
    DeclareImage(file, kWidth, kHeight, axes);
    const int result = edit ? edit(file) : VORDA_RESULT_SUCCESS;
    for (int z = 0; z < slices; ++z) EXPECT_EQ(file.WritePlane(z), VORDA_RESULT_SUCCESS) << z;
    EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
    return result;
}

// Opens the file read-write, lets edit work on its first area, writes every
// plane again (which writes its frame properties) and saves the file.
int EditStoredFile(const fs::path& path, int slices, const std::function<int(HostFile&)>& edit)
{
    HostFile file(path, AC_OM_READ_WRITE);
    EXPECT_EQ(file.opened(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.UseStoredArea(), VORDA_RESULT_SUCCESS);
    const int result = edit(file);
    for (int z = 0; z < slices; ++z) EXPECT_EQ(file.WritePlane(z), VORDA_RESULT_SUCCESS) << z;
    EXPECT_EQ(SetCloseMode(file.accessor(), file.file(), 1), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
    return result;
}

// Reads through the stored file's first area.
std::string ReadStored(const fs::path& path, const std::function<std::string(HostFile&)>& read)
{
    HostFile file(path, AC_OM_READ);
    if (file.opened() != VORDA_RESULT_SUCCESS) return "open " + std::to_string(file.opened());
    if (const int got = file.UseStoredArea(); got != VORDA_RESULT_SUCCESS) return "area " + std::to_string(got);
    return read(file);
}

// --- Frame additional data --------------------------------------------------

const std::vector<double> kScales = {1234567.0, 2.75, 0.1, 100000.0, -3.0e-7, 1.0 / 3.0};
const ParamList::Entries kScaleRequest = {{L"channelId", kChannel}, {L"type", L"Scale"}};

int SetScales(const fs::path& dir)
{
    const fs::path path = dir / "scales.nox";
    WriteNoxFile(path, 1);
    return EditStoredFile(path, 1, [](HostFile& file) {
        return file.SetOnFrame(file.Image(0), L"FrameAdditionalData", kScaleRequest, L"data", Doubles(kScales));
    });
}

// A file written before scales were exact: six significant digits.
int WriteSixDigitScales(const fs::path& dir)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes = {{"ZSTACK", 1}};
    spec.width = kWidth;
    spec.height = kHeight;
    spec.framePropertiesBody = [](const std::string& key) {
        const std::string closing = "</lsmframe:frameProperties>";
        std::string text = FramePropertiesXml(NOXW_DEVICE_LSM, key, CFrameData(), {});
        text.insert(text.rfind(closing),
                    "<commonframe:additionalData xsi:type=\"Scale\" channelId=\"CH1\">"
                    "<commonframe:scales>1.23457e+06</commonframe:scales>"
                    "<commonframe:scales>2.75</commonframe:scales></commonframe:additionalData>");
        return vordal::nox::XmlBody(text);
    };
    WriteImageSet(dir / "scales.nox", spec);
    return VORDA_RESULT_SUCCESS;
}

std::string ReadScales(const fs::path& dir)
{
    return ReadStored(dir / "scales.nox", [](HostFile& file) {
        return file.ReadFrame(file.Image(0), L"FrameAdditionalData", kScaleRequest, L"data");
    });
}

// --- Macro image of a pyramid file written over an older one ----------------

constexpr int kPyramidSide = 256;

std::unique_ptr<ParamList> MacroImage(const std::string& bytes)
{
    auto params = std::make_unique<ParamList>(
        ParamList::Entries{{L"macroImageSize", std::to_wstring(bytes.size())}, {L"macroImageBuffer", L""}});
    params->element(1).pValue = const_cast<char*>(bytes.data());
    return params;
}

// A pyramid file of one level; the macro image is set before the first
// body, and check runs between the two. The result of setting the macro
// image.
int WritePyramidFile(const fs::path& path, const std::string& macro, const std::function<void()>& check)
{
    HostFile file(path, AC_OM_WRITE);
    EXPECT_EQ(file.opened(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(SetDataMode(file.accessor(), file.file(), 1), VORDA_RESULT_SUCCESS);
    const CMN_RECT level{0, 0, kPyramidSide, kPyramidSide};
    EXPECT_EQ(file.AddGroupAndArea(&level), VORDA_RESULT_SUCCESS);
    DeclareImage(file, kPyramidSide, kPyramidSide, {});
    const int set = SetCustomData(file.accessor(), file.file(), L"MacroImage",
                                  const_cast<AC_PARAM*>(MacroImage(macro)->get()));
    check();
    EXPECT_EQ(file.WritePlane(0, kPyramidSide * kPyramidSide), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
    return set;
}

int SetMacroOverOlderFile(const fs::path& dir)
{
    const fs::path path = dir / "macro.nox";
    const fs::path companion = dir / "macro.nox.hdf5";
    WritePyramidFile(path, "old macro image", [] {});
    const std::string before = ReadFile(companion);
    EXPECT_FALSE(before.empty());
    // Until the new file replaces it the old companion stays as it was.
    return WritePyramidFile(path, "new macro image", [&] { EXPECT_EQ(ReadFile(companion), before); });
}

std::string ReadMacro(const fs::path& dir)
{
    HostFile file(dir / "macro.nox", AC_OM_READ);
    uint64_t size = 0;
    int read = GetCustomData(file.accessor(), file.file(), L"MacroImage", nullptr, nullptr, 0, &size);
    std::string bytes(size, '\0');
    if (read == VORDA_RESULT_SUCCESS && size != 0) {
        read = GetCustomData(file.accessor(), file.file(), L"MacroImage", nullptr,
                             reinterpret_cast<uint8_t*>(bytes.data()), size, &size);
    }
    return read == VORDA_RESULT_SUCCESS ? bytes : "custom data " + std::to_string(read);
}

// --- Frame values after an axis update --------------------------------------

// Z 2 x T 1, then the time axis dropped: the frames are written again under
// keys without it, and the values set on the second plane go with them.
int SetAfterAxisUpdate(const fs::path& dir)
{
    const fs::path path = dir / "axes.nox";
    WriteNoxFile(path, 2, true);
    return EditStoredFile(path, 2, [](HostFile& file) {
        EXPECT_EQ(file.SetOnArea(L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"maxSize", {Integer(0)}),
                  VORDA_RESULT_SUCCESS);
        const AC_HIMAGE image = file.Image(1);
        const ParamList::Entries roi = {{L"roiId", L"3"}};
        EXPECT_EQ(file.SetOnFrame(image, L"StimulationROIInfo", roi, L"type", {Text(L"CLIP")}), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(file.SetOnFrame(image, L"StimulationROIInfo", roi, L"shape", {Text(L"POLYGON")}),
                  VORDA_RESULT_SUCCESS);
        EXPECT_EQ(file.SetOnFrame(image, L"StimulationROIInfo", roi, L"data", Points({{1, 1}, {6, 1}, {3, 3}})),
                  VORDA_RESULT_SUCCESS);
        EXPECT_EQ(file.SetOnFrame(image, L"StimulationROIInfo", roi, L"name", {Text(L"spot")}), VORDA_RESULT_SUCCESS);
        return file.SetOnFrame(image, L"AxisPosition", {{L"axisName", L"ZSTACK"}}, L"position", {Double(7.25)});
    });
}

std::string ReadAfterAxisUpdate(const fs::path& dir)
{
    return ReadStored(dir / "axes.nox", [](HostFile& file) {
        const AC_HIMAGE image = file.Image(1);
        return file.ReadFrame(image, L"AxisPosition", {{L"axisName", L"ZSTACK"}}, L"position") + " " +
               file.ReadFrame(image, L"StimulationROIInfo", {{L"roiId", L"3"}}, L"name") + " " +
               file.ReadFrame(image, L"StimulationROIInfo", {{L"roiId", L"3"}}, L"data");
    });
}

// --- Regions whose type cannot store the points -----------------------------

// An analysis region of the type and shape with a first point list, then a
// second: the second one's result.
std::function<int(const fs::path&)> SetRegion(const wchar_t* type, const wchar_t* shape,
                                              std::vector<std::pair<int, int>> first,
                                              std::vector<std::pair<int, int>> second)
{
    return [=](const fs::path& dir) {
        return WriteNoxFile(dir / "region.nox", 1, false, [&](HostFile& file) {
            const ParamList::Entries roi = {{L"roiId", L"1"}};
            EXPECT_EQ(file.SetOnArea(L"AnalysisROIInfo", roi, L"type", {Text(type)}), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(file.SetOnArea(L"AnalysisROIInfo", roi, L"shape", {Text(shape)}), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(file.SetOnArea(L"AnalysisROIInfo", roi, L"data", Points(first)), VORDA_RESULT_SUCCESS);
            return file.SetOnArea(L"AnalysisROIInfo", roi, L"data", Points(second));
        });
    };
}

std::string ReadRegion(const fs::path& dir)
{
    return ReadStored(dir / "region.nox", [](HostFile& file) {
        return file.ReadArea(L"AnalysisROIInfo", {{L"roiId", L"1"}}, L"data");
    });
}

// --- Tile positions of a multi-area document --------------------------------

// A document of one group of two tiles in a row, the second one written;
// the stage overlap is the value set.
std::function<int(const fs::path&)> SetOverlap(const wchar_t* overlap)
{
    return [=](const fs::path& dir) {
        WriteNoxFile(dir / "tile.nox", 1);
        HostFile file(dir / "grid.tav2info", AC_OM_WRITE);
        EXPECT_EQ(file.opened(), VORDA_RESULT_SUCCESS);
        AC_HGROUP group = nullptr;
        EXPECT_EQ(AddGroup(file.accessor(), file.file(), nullptr, &group), VORDA_RESULT_SUCCESS);
        const std::pair<const wchar_t*, ParamList::Entries> groupData[] = {
            {L"SingleAreaROI", {{L"objectId", L"g0"}, {L"enable", L"TRUE"}}},
            {L"AreaInfo", {{L"numOfXAreas", L"2"}, {L"numOfYAreas", L"1"}}},
            {L"Area", {{L"areaId", L"a1"}, {L"image", L"tile.nox"}, {L"xIndex", L"1"}, {L"yIndex", L"0"}}},
        };
        for (const auto& [key, entries] : groupData) {
            ParamList params(entries);
            EXPECT_EQ(SetGroupCustomData(file.accessor(), group, key, const_cast<AC_PARAM*>(params.get())),
                      VORDA_RESULT_SUCCESS)
                << Utf16ToUtf8(key);
        }
        EXPECT_EQ(ReleaseGroup(file.accessor(), group), VORDA_RESULT_SUCCESS);
        const ParamList stage{{L"overlap", overlap}};
        const int set = SetCustomData(file.accessor(), file.file(), L"Stage", const_cast<AC_PARAM*>(stage.get()));
        EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
        return set;
    };
}

std::string ReadTilePosition(const fs::path& dir)
{
    return ReadStored(dir / "grid.tav2info", [](HostFile& file) {
        CMN_RECT rect{};
        const int got = GetAreaPosition(file.accessor(), file.area(), &rect);
        if (got != VORDA_RESULT_SUCCESS) return "position " + std::to_string(got);
        return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
               std::to_string(rect.height);
    });
}

const RoundTripRow kRows[] = {
    // Every scale reads back as the double set, however many digits it needs.
    {"FrameScalesReadBackExactly", SetScales, VORDA_RESULT_SUCCESS, ReadScales, DoublesText(kScales)},
    {"StoredSixDigitScalesReadAsBefore", WriteSixDigitScales, VORDA_RESULT_SUCCESS, ReadScales, "1234570 2.75"},
    // Set before the first body while an older companion lies at the target.
    {"MacroImageBeforeTheFirstBodyOverAnOlderFile", SetMacroOverOlderFile, VORDA_RESULT_SUCCESS, ReadMacro,
     "new macro image"},
    {"FrameValuesAfterAnAxisUpdate", SetAfterAxisUpdate, VORDA_RESULT_SUCCESS, ReadAfterAxisUpdate,
     "7.25 spot (1,1) (6,1) (3,3)"},
    // A region type that cannot store the point count refuses it; the
    // points stored before stay.
    {"MultipointRegionWithTwoPoints", SetRegion(L"MULTI_POINT", L"POINT", {{4, 7}}, {{4, 7}, {9, 9}}),
     VORDA_RESULT_INVALID_PARAM, ReadRegion, "(4,7)"},
    {"PointRegionWithThreePoints", SetRegion(L"POINT", L"POINT", {{2, 3}}, {{1, 1}, {2, 2}, {3, 3}}),
     VORDA_RESULT_INVALID_PARAM, ReadRegion, "(2,3)"},
    {"LineRegionWithOnePoint", SetRegion(L"LINE", L"LINE", {{1, 2}, {30, 40}}, {{5, 5}}),
     VORDA_RESULT_INVALID_PARAM, ReadRegion, "(1,2) (30,40)"},
    {"LineRegionWithThreePointsIsAFreeLine", SetRegion(L"LINE", L"LINE", {{1, 2}, {30, 40}}, {{1, 1}, {5, 2}, {9, 7}}),
     VORDA_RESULT_SUCCESS, ReadRegion, "(1,1) (5,2) (9,7)"},
    // Tiles of 8 pixels: an overlap of 10 (5 %) steps by 7; one of 300 would
    // step backwards and gives no position.
    {"TilePositionOfAnOverlap", SetOverlap(L"10"), VORDA_RESULT_SUCCESS, ReadTilePosition, "7,0 8x4"},
    {"TileOverlapOfMoreThanATile", SetOverlap(L"300"), VORDA_RESULT_SUCCESS, ReadTilePosition,
     "position " + std::to_string(VORDA_RESULT_INVALID_FORMAT)},
};

class SetValueRoundTripStored : public ::testing::TestWithParam<RoundTripRow> {
protected:
    void SetUp() override { ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    void TearDown() override { EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS); }
    TempDir m_dir;
};

TEST_P(SetValueRoundTripStored, SetCloseReopenRead)
{
    const RoundTripRow& row = GetParam();
    EXPECT_EQ(row.set(m_dir.path()), row.expectedSetResult);
    EXPECT_EQ(row.readBack(m_dir.path()), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SetValueRoundTripStored, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RoundTripRow>& info) { return info.param.name; });

}  // namespace
