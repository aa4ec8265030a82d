// Writing Nox files in pyramid mode: the compression a group asks for,
// the channels as stored, levels bound to one area, custom data, and the
// failures that must be reported rather than lost.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "NOXAccessor/Companion/CompressionInfo.h"
#include "NOXAccessor/Writing/UnitReplacement.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/PyramidConstants.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kSide = 256;
const ImageSetChannel kByteChannel{"CH1", 8, "0,0,0;255,255,255", 1};

// The group's "CompressionInfo" text; nullopt when the call fails.
std::optional<std::wstring> CompressionText(AC_HGROUP group, uint64_t* bytes = nullptr)
{
    // Asks twice: a call without a buffer gives the size in bytes, and a second one fetches the
    // text.
    uint64_t size = 0;
    if (_AC_GetGroupCustomData(group, L"CompressionInfo", nullptr, nullptr, 0, &size) != AC_RESULT_SUCCESS) {
        return std::nullopt;
    }
    // The size counts bytes, not characters: "LZ4,65536" with its closing zero is 40 bytes with a
    // four-byte wchar_t, so ten elements.
    std::vector<wchar_t> text(size / sizeof(wchar_t));
    if (_AC_GetGroupCustomData(group, L"CompressionInfo", nullptr, reinterpret_cast<uint8_t*>(text.data()), size,
                               &size) != AC_RESULT_SUCCESS) {
        return std::nullopt;
    }
    // Set only when both calls succeeded; on failure the caller's value stays as it was.
    if (bytes != nullptr) *bytes = size;
    // Built from the pointer, so the string ends at the closing zero and compares equal to a plain
    // literal.
    return std::wstring(text.data());
}

class PyramidWriting : public testing::Test {
protected:
    fs::path Path(const char* name) const { return m_dir / name; }
    TempDir m_dir;
};

// One setting of a group's compression and what must come of it. Empty params mean that no setting
// is made at all, and result then plays no part.
struct CompressionCase {
    const char* label;
    ParamList::Entries params;
    AC_Result result;
    const wchar_t* text;  // read back after the first body; null: none readable before it
};

}  // namespace

// Each case checks the text at up to three moments: after the setting, after the first body, and
// through a new handle on the finished file.
TEST_F(PyramidWriting, CompressionInfoIsParsedStoredAndReadBack)
{
    const CompressionCase cases[] = {
        {"default LZ4", {}, AC_RESULT_SUCCESS, L"LZ4,1073741824"},
        {"LZ4 block", {{L"name", L"LZ4"}, {L"compression", L"65536"}}, AC_RESULT_SUCCESS, L"LZ4,65536"},
        {"JPEG quality", {{L"name", L"JPEG"}, {L"compression", L"90"}}, AC_RESULT_SUCCESS, L"JPEG,90"},
        {"NONE alone", {{L"name", L"NONE"}}, AC_RESULT_SUCCESS, L"NONE"},
        {"LZ4 without value", {{L"name", L"LZ4"}}, AC_RESULT_INVALID_PARAM, nullptr},
        {"JPEG misnamed value", {{L"name", L"JPEG"}, {L"quality", L"90"}}, AC_RESULT_INVALID_PARAM, nullptr},
        {"LZ4 negative", {{L"name", L"LZ4"}, {L"compression", L"-1"}}, AC_RESULT_INVALID_PARAM, nullptr},
        {"lower-case name", {{L"name", L"jpeg"}, {L"compression", L"90"}}, AC_RESULT_UNSUPPORTED_OPERATION, nullptr},
        {"first key not name", {{L"filter", L"LZ4"}}, AC_RESULT_INVALID_PARAM, nullptr},
    };
    for (const CompressionCase& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = Path("compression.nox");
        NewPyramidFile file(path, {kSide}, PyramidSpec(kSide, {kByteChannel}));
        if (!c.params.empty()) {
            // The list must live until the call returns, since the call gets a pointer obtained
            // from it.
            ParamList params(c.params);
            EXPECT_EQ(_AC_SetGroupCustomData(file.group(), L"CompressionInfo", const_cast<AC_PARAM*>(params.get())),
                      c.result);
        }
        const std::optional<std::wstring> before = CompressionText(file.group());
        // The default cannot be read before a body is written, while an accepted setting can be
        // read at once. A refused one leaves nothing behind.
        if (c.params.empty() || c.result != AC_RESULT_SUCCESS) {
            EXPECT_FALSE(before.has_value());
        } else {
            EXPECT_EQ(before, std::wstring(c.text));
        }
        // Refused settings end here; only the cases with a text go on to write a level.
        if (c.text == nullptr) {
            continue;
        }
        ASSERT_EQ(file.WriteLevel(0, L"CH1", 1, kSide, 1), AC_RESULT_SUCCESS);
        uint64_t bytes = 0;
        EXPECT_EQ(CompressionText(file.group(), &bytes), std::wstring(c.text));
        // The size reported includes the closing zero: "JPEG,90" has 7 characters, so (7 + 1) * 4
        // = 32 bytes.
        EXPECT_EQ(bytes, (std::wcslen(c.text) + 1) * 4);
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
        PyramidReader reader(path);
        ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
        // Comes from another handle after Finish, so the text must have been stored and not just
        // kept by the writer.
        EXPECT_EQ(CompressionText(reader.group()), std::wstring(c.text));
    }
    EXPECT_EQ(_AC_SetGroupCustomData(nullptr, L"CompressionInfo", nullptr), AC_RESULT_INVALID_PARAM);
    // Names must match exactly: one trailing blank is enough to get -1, the answer for no filter
    // type.
    EXPECT_EQ(ConvertFilterNameToFilterType(L"LZ4 "), -1);
}

// Looks at the dataset after a first body: elements are single bytes whatever the depth, and the
// filter and its values follow from the group's compression.
TEST_F(PyramidWriting, ChannelsAreStoredAsBytesWithTheirDepthAsSamples)
{
    struct Case {
        const char* label;
        ImageSetChannel channel;
        const char* colorType;
        ParamList::Entries compression;
        // Answer to the first image body. A combination that cannot be stored is refused there,
        // not when the compression is set.
        AC_Result firstBody;
        // Not looked at when the first body is refused, so -1 only fills the place.
        int filter;
        // The filter's parameters as stored. With no setting LZ4 stores 0, while a block of 4096
        // is stored as given.
        std::vector<unsigned> values;
    };
    const Case cases[] = {
        {"RGB", {"CH1", 24, "0,0,0;255,255,255", 3}, "RGB", {}, AC_RESULT_SUCCESS, 32004, {0}},
        {"JPEG gray", kByteChannel, "", {{L"name", L"JPEG"}, {L"compression", L"90"}}, AC_RESULT_SUCCESS, 32020,
         {256, 256, 8, 1, 90}},
        {"JPEG 16-bit", {"CH1", 16, "0,0,0;255,255,255", 2}, "", {{L"name", L"JPEG"}, {L"compression", L"90"}},
         AC_RESULT_UNSUPPORTED_OPERATION, -1, {}},
        {"LZ4 block", {"CH1", 16, "0,0,0;255,255,255", 2}, "", {{L"name", L"LZ4"}, {L"compression", L"4096"}},
         AC_RESULT_SUCCESS, 32004, {4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = Path("channels.nox");
        NewPyramidFile file(path, {kSide}, PyramidSpec(kSide, {c.channel}));
        // Has to precede the first body, after which the stored layout is examined.
        file.area().xml_generator.GetChannel(NOX_XML_IMAGE_MAIN)->at("CH1").colorType = c.colorType;
        if (!c.compression.empty()) {
            ParamList params(c.compression);
            // Succeeds for 16-bit JPEG too, because the setting alone does not bring the channel's
            // depth into play.
            ASSERT_EQ(_AC_SetGroupCustomData(file.group(), L"CompressionInfo", const_cast<AC_PARAM*>(params.get())),
                      AC_RESULT_SUCCESS);
        }
        std::vector<uint8_t> bytes = PatternRect(0, 1, 0, 0, {0, 0, kSide, kSide}, static_cast<int>(c.channel.depth));
        // A null rectangle stands for the whole image, so the buffer must cover the level: 256 x
        // 256 x 3 is 196,608 bytes for RGB.
        ASSERT_EQ(_AC_SetImageBody(file.Image(0, L"CH1"), nullptr, bytes.data(), bytes.size()), c.firstBody);
        if (c.firstBody != AC_RESULT_SUCCESS) {
            continue;
        }
        // The file is not finished yet, so the layout is read from the companion still being
        // written, at the path kept in the record.
        const DatasetLayout stored = LayoutOf(file.record().strcompanion_in_progress, DatasetPath(0, 0, 0, "CH1"));
        EXPECT_EQ(stored.elementSize, 1u);
        // A 16-bit channel therefore shows two samples of one byte, not one element of two bytes.
        EXPECT_EQ(stored.samples(), c.channel.depth);
        EXPECT_EQ(stored.filter, c.filter);
        EXPECT_EQ(stored.values, c.values);
    }
}

// Uses the calls directly, in the order they depend on: open, data mode, group, levels, areas. The
// handles are given back in reverse.
TEST_F(PyramidWriting, LevelsOfAGroupShareTheAreaOfTheFirst)
{
    AccessorConnection connection;
    AC_HFILE file = nullptr;
    ASSERT_EQ(_AC_Open(Wide(Path("levels.nox")).c_str(), AC_OM_WRITE, &file), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_SetDataMode(file, 1), AC_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_AddGroup(file, nullptr, &group), AC_RESULT_SUCCESS);
    // Before any level an area stands alone.
    AC_HAREA plain = nullptr;
    ASSERT_EQ(_AC_AddArea(group, 0, nullptr, nullptr, &plain), AC_RESULT_SUCCESS);
    // No linker: the handle leads straight to its area info. Linkers appear only for areas added
    // once the group has levels.
    EXPECT_EQ(FindLinker(plain), nullptr);
    EXPECT_NE(NOX_AC_GetAreaInfoFromHandle(plain), nullptr);
    EXPECT_EQ(_AC_ReleaseArea(plain), AC_RESULT_SUCCESS);

    // The order of adding gives the level number, so the largest must come first for level 0 to be
    // 1024 wide.
    for (const uint64_t side : {1024u, 512u, 256u}) {
        CMN_RECT level{0, 0, side, side};
        ASSERT_EQ(_AC_AddLevel(group, &level), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(_AC_AddLevel(group, nullptr), AC_RESULT_INVALID_PARAM);
    std::vector<AC_HAREA> levels(3);
    for (int level = 0; level < 3; ++level) {
        ASSERT_EQ(_AC_AddArea(group, level, nullptr, nullptr, &levels[level]), AC_RESULT_SUCCESS);
        const tagAREA_HANDLE_LINKER* linker = FindLinker(levels[level]);
        ASSERT_NE(linker, nullptr);
        // Each handle has a linker of its own with its level and rectangle, 1024 >> 2 = 256 for
        // level 2, but all of them point to the area handle of level 0.
        EXPECT_EQ(linker->nlevel, static_cast<uint32_t>(level));
        EXPECT_EQ(linker->level_rect.width, 1024u >> level);
        EXPECT_EQ(linker->parea_handle, FindLinker(levels[0])->parea_handle);
    }
    EXPECT_NE(levels[0], levels[1]);
    // Level 0 goes last. Every handle needs its own release, although the three share one area.
    for (int level = 2; level >= 0; --level) {
        EXPECT_EQ(_AC_ReleaseArea(levels[level]), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

// Follows the image through its states: held in memory before the companion exists, moved there by
// the first body, replaced in place afterwards, and read back from the finished file.
TEST_F(PyramidWriting, MacroImageIsKeptUntilTheCompanionExistsThenWrittenAtOnce)
{
    const fs::path path = Path("macro.nox");
    const std::string first = "first macro image";
    // Far longer than the first image's 17 bytes, so a replacement that kept the old length would
    // be noticed.
    const std::string second(3000, 'M');
    auto macro = [](const std::string& bytes, const wchar_t* sizeKey = L"macroImageSize") {
        auto params = std::make_unique<ParamList>(
            ParamList::Entries{{sizeKey, std::to_wstring(bytes.size())}, {L"macroImageBuffer", L""}});
        // Points at the caller's string without copying it, so that string must outlive the call.
        // Element 1 is the buffer entry, second in the list above.
        params->element(1).pValue = const_cast<char*>(bytes.data());
        return params;
    };
    auto readMacro = [](AC_HFILE file, AC_Result& result) {
        uint64_t size = 0;
        result = _AC_GetCustomData(file, L"MacroImage", nullptr, nullptr, 0, &size);
        std::string bytes(size, '\0');
        // Stops after the size query when it failed or the image is empty. The caller sees the
        // outcome in result, as the returned string alone cannot tell the two apart.
        if (result == AC_RESULT_SUCCESS && size != 0) {
            result = _AC_GetCustomData(file, L"MacroImage", nullptr, reinterpret_cast<uint8_t*>(bytes.data()), size,
                                       &size);
        }
        return bytes;
    };
    {
        NewPyramidFile file(path, {kSide}, PyramidSpec(kSide, {kByteChannel}));
        // A wrong key inside the parameters is an invalid parameter, while a wrong name for the
        // data, even if only in case, is an unsupported operation.
        EXPECT_EQ(_AC_SetCustomData(file.file(), L"MacroImage", const_cast<AC_PARAM*>(macro(first, L"size")->get())),
                  AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(_AC_SetCustomData(file.file(), L"macroimage", const_cast<AC_PARAM*>(macro(first)->get())),
                  AC_RESULT_UNSUPPORTED_OPERATION);
        ASSERT_EQ(_AC_SetCustomData(file.file(), L"MacroImage", const_cast<AC_PARAM*>(macro(first)->get())),
                  AC_RESULT_SUCCESS);
        AC_Result result = AC_RESULT_FAILURE;
        // No companion yet: the pending bytes, which the companion will hold.
        EXPECT_EQ(readMacro(file.file(), result), first);
        EXPECT_EQ(result, AC_RESULT_SUCCESS);
        ASSERT_EQ(file.WriteLevel(0, L"CH1", 1, kSide, 1), AC_RESULT_SUCCESS);
        EXPECT_EQ(readMacro(file.file(), result), first);
        EXPECT_EQ(result, AC_RESULT_SUCCESS);
        // Once the companion holds the image, the pending copy is gone from the record.
        EXPECT_EQ(file.record().pmacro_image, nullptr);
        ASSERT_EQ(_AC_SetCustomData(file.file(), L"MacroImage", const_cast<AC_PARAM*>(macro(second)->get())),
                  AC_RESULT_SUCCESS);
        EXPECT_EQ(readMacro(file.file(), result), second);
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    PyramidReader reader(path);
    AC_Result result = AC_RESULT_FAILURE;
    EXPECT_EQ(readMacro(reader.file(), result), second);
    EXPECT_EQ(result, AC_RESULT_SUCCESS);
    uint64_t size = 0;
    std::vector<uint8_t> small(10);
    // Ten bytes for an image of 3000: the call must refuse and not deliver a cut image.
    EXPECT_EQ(_AC_GetCustomData(reader.file(), L"MacroImage", nullptr, small.data(), small.size(), &size),
              AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(_AC_GetCustomData(reader.file(), L"macroimage", nullptr, nullptr, 0, &size),
              AC_RESULT_UNSUPPORTED_OPERATION);

    // The lists of supported data: one entry each.
    AC_CUSTOM_DATA_INFO info[2] = {};
    int count = 0;
    // A null list asks only for the number of entries. A list that is given but has too few places
    // is an error instead.
    EXPECT_EQ(_AC_GetSupportedCustomData(reader.file(), nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(_AC_GetSupportedCustomData(reader.file(), info, 0, &count), AC_RESULT_INSUFFICIENT_BUFFER);
    ASSERT_EQ(_AC_GetSupportedCustomData(reader.file(), info, 2, &count), AC_RESULT_SUCCESS);
    EXPECT_STREQ(info[0].pszName, L"MacroImage");
    // Cleared so that the 1 expected next cannot be left over from the file's list.
    count = 0;
    EXPECT_EQ(_AC_GetGroupSupportedCustomData(reader.group(), nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(_AC_GetGroupSupportedCustomData(reader.group(), info, 0, &count), AC_RESULT_INSUFFICIENT_BUFFER);
    ASSERT_EQ(_AC_GetGroupSupportedCustomData(reader.group(), info, 1, &count), AC_RESULT_SUCCESS);
    EXPECT_STREQ(info[0].pszName, L"CompressionInfo");
    EXPECT_EQ(_AC_GetSupportedCustomData(nullptr, nullptr, 0, &count), AC_RESULT_INVALID_PARAM);
}

// Without a companion the same requests are answered as unsupported, not with success and an empty
// list or a size of zero.
TEST_F(PyramidWriting, AFileWithoutCompanionOffersNoCustomData)
{
    const fs::path path = Path("plain.nox");
    NoxImageSetSpec spec;
    WriteImageSet(path, spec);
    PyramidReader reader(path);
    ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
    uint64_t size = 0;
    int count = 0;
    EXPECT_EQ(_AC_GetCustomData(reader.file(), L"MacroImage", nullptr, nullptr, 0, &size),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetGroupCustomData(reader.group(), L"CompressionInfo", nullptr, nullptr, 0, &size),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetSupportedCustomData(reader.file(), nullptr, 0, &count), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetGroupSupportedCustomData(reader.group(), nullptr, 0, &count), AC_RESULT_UNSUPPORTED_OPERATION);
    // Unlike the custom data calls, which refuse a null handle, setting the data mode on one
    // reports success.
    EXPECT_EQ(_AC_SetDataMode(nullptr, 1), AC_RESULT_SUCCESS);
}
