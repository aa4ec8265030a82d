// Values a host sets through the C interface, on a new file (write mode) or
// on a stored one (read-write), followed through the file: each row sets a
// value (or has it refused), the file is closed and opened again, and the
// value is read back as a host reads it. A refused value leaves what was
// stored before.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/XmlGenerator/Model/FrameData.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/tests/RoundTripHost.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "NOXWriter/NOXWriter.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/AcValues.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using namespace vordal::test;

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

using Setter = std::function<int(const fs::path& dir)>;

constexpr int kWidth = 8;
constexpr int kHeight = 4;
constexpr wchar_t kChannel[] = L"CH1";

// Plane z at time 0.
HostFile::Position AtPlane(int z) { return {{AC_AT_TIME, 0}, {AC_AT_Z, z}}; }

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
    if (file.opened() != VORDA_RESULT_SUCCESS) return file.opened();
    EXPECT_EQ(file.AddGroupAndArea(), VORDA_RESULT_SUCCESS);
    std::vector<std::pair<const wchar_t*, int>> axes = {{L"ZSTACK", slices}};
    if (withTime) axes.emplace_back(L"TIMELAPSE", 1);
    DeclareImage(file, kWidth, kHeight, axes);
    const int result = edit ? edit(file) : VORDA_RESULT_SUCCESS;
    for (int z = 0; z < slices; ++z) {
        EXPECT_EQ(file.WriteBody(AtPlane(z), static_cast<uint8_t>(z), kWidth * kHeight), VORDA_RESULT_SUCCESS) << z;
    }
    EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
    return result;
}

// Opens the file read-write, lets edit work on its first area, writes the
// first slices planes again (which writes their frame properties) and saves
// the file.
int EditStoredFile(const fs::path& path, int slices, const std::function<int(HostFile&)>& edit)
{
    HostFile file(path, AC_OM_READ_WRITE);
    if (file.opened() != VORDA_RESULT_SUCCESS) return file.opened();
    EXPECT_EQ(file.UseStoredArea(), VORDA_RESULT_SUCCESS);
    const int result = edit(file);
    for (int z = 0; z < slices; ++z) {
        EXPECT_EQ(file.WriteBody(AtPlane(z), static_cast<uint8_t>(z), kWidth * kHeight), VORDA_RESULT_SUCCESS) << z;
    }
    file.KeepEdits();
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

// --- LUT values and names set on a new file or on a stored one ---------------

const ParamList::Entries kRed = {{L"channelId", kChannel}, {L"planeName", L"red"}};
const ParamList::Entries kAll = {{L"channelId", kChannel}, {L"planeName", L"all"}};
const ParamList::Entries kReferenceRed = {{L"channelId", L"CH1_ref"}, {L"planeName", L"red"}};

fs::path FileIn(const fs::path& dir) { return dir / "x.nox"; }

// A new file of one plane over one time point, whose LUT and reference LUT
// have a red gamma (so both LUT sections hold the channel); edits runs
// before the plane is written and its result is the result.
int WriteNew(const fs::path& dir, const std::function<int(const HostFile&)>& edits)
{
    return WriteNoxFile(FileIn(dir), 1, true, [&](const HostFile& file) {
        EXPECT_EQ(file.SetOnArea(L"LUTInfo", kRed, L"gamma", {Double(2.5)}), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(file.SetOnArea(L"ReferenceLUTInfo", kReferenceRed, L"gamma", {Double(2.5)}), VORDA_RESULT_SUCCESS);
        return edits ? edits(file) : VORDA_RESULT_SUCCESS;
    });
}

// One edit of the file in dir, opened read-write, kept when it is closed.
int EditStored(const fs::path& dir, const wchar_t* key, ParamList::Entries params, const wchar_t* name,
               AC_VALUE value)
{
    return EditStoredFile(FileIn(dir), 0, [&](HostFile& file) { return file.SetOnArea(key, params, name, {value}); });
}

std::string ReadStored(const fs::path& dir, const wchar_t* key, ParamList::Entries params, const wchar_t* name)
{
    return ReadStored(FileIn(dir), [&](HostFile& file) { return file.ReadArea(key, params, name); });
}

// The stored body of a section of the file ("" when it has none).
std::string SectionBytes(const fs::path& file, NOXL_SectionType type)
{
    const AccessorConnection connection;  // sections of older versions are converted
    const OpenedReader reader(file);
    EXPECT_EQ(reader.result(), NOXL_RESULT_SUCCESS);
    uint64_t size = 0;
    std::unique_ptr<unsigned char[]> body(AC_GetSectionBody(reader.get(), type, &size));
    if (body == nullptr) return "";
    return std::string(reinterpret_cast<const char*>(body.get()), static_cast<size_t>(size));
}

// The channel ids and LUT texts of a LUT section of the file in dir.
std::vector<std::pair<std::string, std::string>> LutEntries(const fs::path& dir, NOXL_SectionType type)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string bytes = SectionBytes(FileIn(dir), type);
    if (bytes.empty()) return entries;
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
    return FileBytes(FileIn(dir)) == FileBytes(dir / "before.nox") ? "unchanged" : "changed";
}

// One value set on a new file while it is written.
Setter OnNewFile(const wchar_t* key, ParamList::Entries params, const wchar_t* name, AC_VALUE value)
{
    return [=](const fs::path& dir) {
        return WriteNew(dir, [&](const HostFile& file) { return file.SetOnArea(key, params, name, {value}); });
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
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes.clear();
    std::string properties = ImageSetXml(spec);
    const std::string experiment =
        "<commonphase:channel id=\"CH1\"><root:productData xsi:type=\"qdMetainfo:QDExperimentInfo\">"
        "<qdMetainfo:channelInfo><qdMetainfo:dyeingParam><qdMetainfo:dyeingMethodName>" +
        method +
        "</qdMetainfo:dyeingMethodName></qdMetainfo:dyeingParam></qdMetainfo:channelInfo></root:productData>"
        "</commonphase:channel>";
    properties.insert(properties.rfind("</"), experiment);
    constexpr int kFileCode = 1;  // file codes are section types + 1
    spec.extraSections[NOXL_SECTION_IMAGE_PROPERTIES + kFileCode] = vordal::nox::XmlBody(properties);
    WriteImageSet(FileIn(dir), spec);
}

int SetDyeName(const fs::path& dir)
{
    WriteWithDye(dir, "DAPI");
    return EditStored(dir, L"ChannelInfo", {{L"channelId", L"CH1"}}, L"dyeName", Text(L"Hoechst"));
}

// --- The reference table addressed under the "LUTInfo" key ------------------

const ParamList::Entries kReferenceAll = {{L"channelId", L"CH1_ref"}, {L"planeName", L"all"}};

// A stored file whose main and reference tables of CH1 differ (red gamma
// 2.5 and 1.5), edited read-write under "LUTInfo" with an id ending in
// "_ref"; its bytes before the edit are kept as "before.nox".
Setter OnStoredReferenceLut(ParamList::Entries params, const wchar_t* name, AC_VALUE value)
{
    return [=](const fs::path& dir) {
        const int written = WriteNew(dir, [](const HostFile& file) {
            return file.SetOnArea(L"ReferenceLUTInfo", kReferenceRed, L"gamma", {Double(1.5)});
        });
        if (written != VORDA_RESULT_SUCCESS) return written;
        fs::copy_file(FileIn(dir), dir / "before.nox");
        return EditStored(dir, L"LUTInfo", params, name, value);
    };
}

// The reference table's gamma of the plane, read back, and whether the main
// LUT section still has the bytes it had before the edit.
std::function<std::string(const fs::path&)> ReadReferenceGamma(ParamList::Entries params)
{
    return [=](const fs::path& dir) {
        const bool kept =
            SectionBytes(FileIn(dir), NOXL_SECTION_LUT) == SectionBytes(dir / "before.nox", NOXL_SECTION_LUT);
        return ReadStored(dir, L"ReferenceLUTInfo", params, L"gamma") + " | main table " +
               (kept ? "unchanged" : "changed");
    };
}

// --- Frame additional data --------------------------------------------------

const std::vector<double> kScales = {1234567.0, 2.75, 0.1, 100000.0, -3.0e-7, 1.0 / 3.0};
const ParamList::Entries kScaleRequest = {{L"channelId", kChannel}, {L"type", L"Scale"}};

int SetScales(const fs::path& dir)
{
    const fs::path path = dir / "scales.nox";
    WriteNoxFile(path, 1);
    return EditStoredFile(path, 1, [](HostFile& file) {
        return file.SetOnFrame(file.Image(AtPlane(0)), L"FrameAdditionalData", kScaleRequest, L"data",
                               Doubles(kScales));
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
        return file.ReadFrame(file.Image(AtPlane(0)), L"FrameAdditionalData", kScaleRequest, L"data");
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

// A pyramid file of one level; the macro image (when given) is set before
// the first body, and check runs between the two. The result of setting the
// macro image.
int WritePyramidFile(const fs::path& path, const std::optional<std::string>& macro,
                     const std::function<void(const HostFile&)>& check)
{
    HostFile file(path, AC_OM_WRITE);
    EXPECT_EQ(file.opened(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(SetDataMode(file.accessor(), file.file(), 1), VORDA_RESULT_SUCCESS);
    const CMN_RECT level{0, 0, kPyramidSide, kPyramidSide};
    EXPECT_EQ(file.AddGroupAndArea(&level), VORDA_RESULT_SUCCESS);
    DeclareImage(file, kPyramidSide, kPyramidSide, {});
    const int set = macro ? SetCustomData(file.accessor(), file.file(), L"MacroImage",
                                          const_cast<AC_PARAM*>(MacroImage(*macro)->get()))
                          : VORDA_RESULT_SUCCESS;
    check(file);
    EXPECT_EQ(file.WriteBody(AtPlane(0), 0, kPyramidSide * kPyramidSide), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
    return set;
}

int SetMacroOverOlderFile(const fs::path& dir)
{
    const fs::path path = dir / "macro.nox";
    const fs::path companion = dir / "macro.nox.hdf5";
    WritePyramidFile(path, "old macro image", [](const HostFile&) {});
    const std::string before = ReadFile(companion);
    EXPECT_FALSE(before.empty());
    // Until the new file replaces it the old companion stays as it was.
    return WritePyramidFile(path, "new macro image",
                            [&](const HostFile&) { EXPECT_EQ(ReadFile(companion), before); });
}

// The macro image as the open file answers it, or "custom data N".
std::string MacroImageOf(const HostFile& file)
{
    uint64_t size = 0;
    int read = GetCustomData(file.accessor(), file.file(), L"MacroImage", nullptr, nullptr, 0, &size);
    if (read != VORDA_RESULT_SUCCESS) return "custom data " + std::to_string(read);
    std::string bytes(size, '\0');
    if (size != 0) {
        read = GetCustomData(file.accessor(), file.file(), L"MacroImage", nullptr,
                             reinterpret_cast<uint8_t*>(bytes.data()), size, &size);
    }
    return read == VORDA_RESULT_SUCCESS ? bytes : "custom data " + std::to_string(read);
}

std::string ReadMacro(const fs::path& dir) { return MacroImageOf(HostFile(dir / "macro.nox", AC_OM_READ)); }

// The macro image (when given) set on a new pyramid file, over an older
// one or not, and read back before the first body: what it answered then is
// kept as "pending.txt".
Setter MacroImageBeforeTheFirstBody(bool overOlderFile, std::optional<std::string> macro)
{
    return [=](const fs::path& dir) {
        const fs::path path = dir / "macro.nox";
        if (overOlderFile) WritePyramidFile(path, "old macro image", [](const HostFile&) {});
        return WritePyramidFile(path, macro,
                                [&](const HostFile& file) { WriteFile(dir / "pending.txt", MacroImageOf(file)); });
    };
}

std::string ReadPendingAndStoredMacro(const fs::path& dir)
{
    return ReadFile(dir / "pending.txt") + " | " + ReadMacro(dir);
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
        const AC_HIMAGE image = file.Image(AtPlane(1));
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
        const AC_HIMAGE image = file.Image(AtPlane(1));
        return file.ReadFrame(image, L"AxisPosition", {{L"axisName", L"ZSTACK"}}, L"position") + " " +
               file.ReadFrame(image, L"StimulationROIInfo", {{L"roiId", L"3"}}, L"name") + " " +
               file.ReadFrame(image, L"StimulationROIInfo", {{L"roiId", L"3"}}, L"data");
    });
}

// --- Regions whose type cannot store the points -----------------------------

// An analysis region of the type and shape over the points, then one more
// of its values (a list for "data"): the result of that one.
Setter SetRegionValue(const wchar_t* type, const wchar_t* shape, std::vector<std::pair<int, int>> points,
                      const wchar_t* name, std::vector<AC_VALUE> values)
{
    return [=](const fs::path& dir) {
        return WriteNoxFile(dir / "region.nox", 1, false, [&](HostFile& file) {
            const ParamList::Entries roi = {{L"roiId", L"1"}};
            EXPECT_EQ(file.SetOnArea(L"AnalysisROIInfo", roi, L"type", {Text(type)}), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(file.SetOnArea(L"AnalysisROIInfo", roi, L"shape", {Text(shape)}), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(file.SetOnArea(L"AnalysisROIInfo", roi, L"data", Points(points)), VORDA_RESULT_SUCCESS);
            return file.SetOnArea(L"AnalysisROIInfo", roi, name, values);
        });
    };
}

// An analysis region of the type and shape with a first point list, then a
// second: the second one's result.
Setter SetRegion(const wchar_t* type, const wchar_t* shape, std::vector<std::pair<int, int>> first,
                 std::vector<std::pair<int, int>> second)
{
    return SetRegionValue(type, shape, std::move(first), L"data", Points(second));
}

// A multi-point region of one point, then one more of its values.
Setter SetMultipointValue(const wchar_t* name, AC_VALUE value)
{
    return SetRegionValue(L"MULTI_POINT", L"POINT", {{4, 7}}, name, {value});
}

// One value of the region, as read back.
std::function<std::string(const fs::path&)> ReadRegionValue(const wchar_t* name)
{
    return [=](const fs::path& dir) {
        return ReadStored(dir / "region.nox", [&](HostFile& file) {
            return file.ReadArea(L"AnalysisROIInfo", {{L"roiId", L"1"}}, name);
        });
    };
}

// --- Tile positions of a multi-area document --------------------------------

// A Nox file of one side x side byte plane.
void WriteSquareTile(const fs::path& path, int side)
{
    HostFile file(path, AC_OM_WRITE);
    ASSERT_EQ(file.opened(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.AddGroupAndArea(), VORDA_RESULT_SUCCESS);
    DeclareImage(file, side, side, {{L"ZSTACK", 1}});
    EXPECT_EQ(file.WriteBody(AtPlane(0), 0, static_cast<size_t>(side) * side), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(file.Finish(), VORDA_RESULT_SUCCESS);
}

// A document of one group of two tiles in a row, the second one written
// (of 8 x 4 pixels, or square of tileSide); the stage overlap is the value
// set.
Setter SetOverlap(const wchar_t* overlap, int tileSide = 0)
{
    return [=](const fs::path& dir) {
        if (tileSide == 0) {
            WriteNoxFile(dir / "tile.nox", 1);
        } else {
            WriteSquareTile(dir / "tile.nox", tileSide);
        }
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

std::string TilePositionOf(const HostFile& file)
{
    CMN_RECT rect{};
    const int got = GetAreaPosition(file.accessor(), file.area(), &rect);
    if (got != VORDA_RESULT_SUCCESS) return "position " + std::to_string(got);
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

std::string ReadTilePosition(const fs::path& dir)
{
    return ReadStored(dir / "grid.tav2info", [](HostFile& file) { return TilePositionOf(file); });
}

// The grid's whole size (its one level) and the tile's position.
std::string ReadGrid(const fs::path& dir)
{
    return ReadStored(dir / "grid.tav2info", [](HostFile& file) {
        CMN_RECT level{};
        const int got = GetLevelImageSize(file.accessor(), file.group(), 0, &level);
        const std::string size = got != VORDA_RESULT_SUCCESS
                                     ? "level " + std::to_string(got)
                                     : "level " + std::to_string(level.width) + "x" + std::to_string(level.height);
        return size + " | " + TilePositionOf(file);
    });
}

constexpr int kTileSide = 64;
const std::string kNoLayout = "level " + std::to_string(VORDA_RESULT_INVALID_FORMAT) + " | position " +
                              std::to_string(VORDA_RESULT_INVALID_FORMAT);

const std::vector<RoundTripRow>& Rows()
{
    const auto read = [](const wchar_t* key, ParamList::Entries params, const wchar_t* name) {
        return [=](const fs::path& dir) { return ReadStored(dir, key, params, name); };
    };
    static const std::vector<RoundTripRow> rows = {
        // LUT high-resolution percentages in write mode: written after their
        // low-resolution siblings.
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
        // LUT plane names: a plane the LUT text does not hold is refused, and
        // the channel gets no table.
        {"NewFileLutPlaneOutsideTheTextRefused",
         OnNewFile(L"LUTInfo", {{L"channelId", L"CH2"}, {L"planeName", L"purple"}}, L"gamma", Double(1.5)),
         VORDA_RESULT_INVALID_PARAM, [](const fs::path& dir) { return LutChannels(dir, NOXL_SECTION_LUT); }, "CH1"},
        // Frame scales: every one reads back as the double set, however many
        // digits it needs; files of six-digit scales read as before.
        {"FrameScalesReadBackExactly", SetScales, VORDA_RESULT_SUCCESS, ReadScales, DoublesText(kScales)},
        {"StoredSixDigitScalesReadAsBefore", WriteSixDigitScales, VORDA_RESULT_SUCCESS, ReadScales, "1234570 2.75"},
        // Macro image set before the first body while an older companion
        // lies at the target.
        {"MacroImageBeforeTheFirstBodyOverAnOlderFile", SetMacroOverOlderFile, VORDA_RESULT_SUCCESS, ReadMacro,
         "new macro image"},
        // Frame values set after an axis update go with the updated frame.
        {"FrameValuesAfterAnAxisUpdate", SetAfterAxisUpdate, VORDA_RESULT_SUCCESS, ReadAfterAxisUpdate,
         "7.25 spot (1,1) (6,1) (3,3)"},
        // Read-write names: every name the key's rule or DOM edit stores.
        {"StoredLutId", OnStoredFile(L"LUTInfo", kRed, L"id", Text(L"L7")), VORDA_RESULT_SUCCESS, LutId, "L7"},
        {"StoredChannelDyeName", SetDyeName, VORDA_RESULT_SUCCESS, read(L"DyeInfo", {{L"channelId", L"CH1"}}, L"name"),
         "Hoechst"},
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
        // Regions: a type that cannot store the point count refuses it; the
        // points stored before stay.
        {"MultipointRegionWithTwoPoints", SetRegion(L"MULTI_POINT", L"POINT", {{4, 7}}, {{4, 7}, {9, 9}}),
         VORDA_RESULT_INVALID_PARAM, ReadRegionValue(L"data"), "(4,7)"},
        {"PointRegionWithThreePoints", SetRegion(L"POINT", L"POINT", {{2, 3}}, {{1, 1}, {2, 2}, {3, 3}}),
         VORDA_RESULT_INVALID_PARAM, ReadRegionValue(L"data"), "(2,3)"},
        {"LineRegionWithOnePoint", SetRegion(L"LINE", L"LINE", {{1, 2}, {30, 40}}, {{5, 5}}),
         VORDA_RESULT_INVALID_PARAM, ReadRegionValue(L"data"), "(1,2) (30,40)"},
        {"LineRegionWithThreePointsIsAFreeLine", SetRegion(L"LINE", L"LINE", {{1, 2}, {30, 40}}, {{1, 1}, {5, 2}, {9, 7}}),
         VORDA_RESULT_SUCCESS, ReadRegionValue(L"data"), "(1,1) (5,2) (9,7)"},
        // Stage overlap: with tiles of 8 pixels an overlap of 10 (5 %) steps
        // by 7; one of 300 would step backwards and gives no position.
        {"TilePositionOfAnOverlap", SetOverlap(L"10"), VORDA_RESULT_SUCCESS, ReadTilePosition, "7,0 8x4"},
        {"TileOverlapOfMoreThanATile", SetOverlap(L"300"), VORDA_RESULT_SUCCESS, ReadTilePosition,
         "position " + std::to_string(VORDA_RESULT_INVALID_FORMAT)},
        // 64-pixel tiles: an overlap of 10 steps by 60 and the grid of two is
        // 124 wide; from 199 on the step is 0 or less, and neither the whole
        // size nor a position is made up.
        {"GridOfAnOverlap", SetOverlap(L"10", kTileSide), VORDA_RESULT_SUCCESS, ReadGrid, "level 124x64 | 60,0 64x64"},
        {"GridOverlapOfAZeroStep", SetOverlap(L"199", kTileSide), VORDA_RESULT_SUCCESS, ReadGrid, kNoLayout},
        {"GridOverlapOfAWholeTile", SetOverlap(L"200", kTileSide), VORDA_RESULT_SUCCESS, ReadGrid, kNoLayout},
        {"GridOverlapOfOneAndAHalfTiles", SetOverlap(L"300", kTileSide), VORDA_RESULT_SUCCESS, ReadGrid, kNoLayout},
        {"GridOverlapOfTwoTiles", SetOverlap(L"400", kTileSide), VORDA_RESULT_SUCCESS, ReadGrid, kNoLayout},
        {"GridOverlapOfFiveTiles", SetOverlap(L"1000", kTileSide), VORDA_RESULT_SUCCESS, ReadGrid, kNoLayout},
        // A reference table addressed under "LUTInfo" by an id ending in
        // "_ref" is the reference table, in write mode and read-write; the
        // main table keeps its bytes.
        {"NewFileReferenceLutUnderTheLutInfoKey", OnNewFile(L"LUTInfo", kReferenceRed, L"gamma", Double(3.25)),
         VORDA_RESULT_SUCCESS,
         [](const fs::path& dir) {
             return ReadStored(dir, L"ReferenceLUTInfo", kReferenceRed, L"gamma") + " | " +
                    ReadStored(dir, L"LUTInfo", kRed, L"gamma");
         },
         "3.25 | 2.5"},
        {"StoredReferenceLutRedUnderTheLutInfoKey", OnStoredReferenceLut(kReferenceRed, L"gamma", Double(3.25)),
         VORDA_RESULT_SUCCESS, ReadReferenceGamma(kReferenceRed), "3.25 | main table unchanged"},
        {"StoredReferenceLutAllUnderTheLutInfoKey", OnStoredReferenceLut(kReferenceAll, L"gamma", Double(0.75)),
         VORDA_RESULT_SUCCESS, ReadReferenceGamma(kReferenceAll), "0.75 | main table unchanged"},
        {"StoredReferenceLutHighResolutionPercentUnderTheLutInfoKeyRefused",
         RefusedOnStoredFile(L"LUTInfo", kReferenceRed, L"highlightHighResolutionPercent", Double(99.5)),
         VORDA_RESULT_UNSUPPORTED_OPERATION, Unchanged, "unchanged"},
        // The macro image read before the first body is the one set, which
        // the finished file holds; none set answers none, not an older
        // file's.
        {"MacroImageReadBeforeTheFirstBodyOverAnOlderFile", MacroImageBeforeTheFirstBody(true, "new macro image"),
         VORDA_RESULT_SUCCESS, ReadPendingAndStoredMacro, "new macro image | new macro image"},
        {"MacroImageReadBeforeTheFirstBodyOfANewFile", MacroImageBeforeTheFirstBody(false, "new macro image"),
         VORDA_RESULT_SUCCESS, ReadPendingAndStoredMacro, "new macro image | new macro image"},
        {"NoMacroImageReadBeforeTheFirstBodyOverAnOlderFile", MacroImageBeforeTheFirstBody(true, std::nullopt),
         VORDA_RESULT_SUCCESS, ReadPendingAndStoredMacro,
         "custom data " + std::to_string(VORDA_RESULT_UNSUPPORTED_OPERATION) + " | "},
        // Doubles keep every digit they need; fields stored as integers stay
        // integers.
        {"NewFileLutGammaOfNineDigits", OnNewFile(L"LUTInfo", kRed, L"gamma", Double(1.23456789)),
         VORDA_RESULT_SUCCESS, read(L"LUTInfo", kRed, L"gamma"), "1.23456789"},
        {"NewFilePixelLengthOfTenDigits", OnNewFile(L"PixelLength", {}, L"xLength", Double(0.1234567891)),
         VORDA_RESULT_SUCCESS, read(L"PixelLength", {}, L"xLength"), "0.1234567891"},
        {"NewFileRegionPanX", SetMultipointValue(L"panX", Double(12345.678)), VORDA_RESULT_SUCCESS,
         ReadRegionValue(L"panX"), "12345.678"},
        {"NewFileRegionZoom", SetMultipointValue(L"zoom", Double(1.2345678)), VORDA_RESULT_SUCCESS,
         ReadRegionValue(L"zoom"), "1.2345678"},
        {"NewFileRegionRotationStaysWhole",
         SetRegionValue(L"CLIP", L"POLYGON", {{1, 1}, {9, 1}, {9, 5}, {1, 5}}, L"rotation", {Double(12.9)}),
         VORDA_RESULT_SUCCESS, ReadRegionValue(L"rotation"), "12"},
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
