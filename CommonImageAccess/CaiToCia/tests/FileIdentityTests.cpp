// The file identity over the test format: the sample image in the middle
// of every axis, the dates, the message and its digest, the handles left
// on every path, and two copies of one container.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "EntryPointSupport.h"
#include "ZygLoader/Identity/FileIdentity.h"
#include "ZygLoader/Identity/Sha512.h"
#include "tests/support/AcValues.h"
#include "tests/support/TempDir.h"

using namespace fakefmt;
using namespace ciatest;
namespace fs = std::filesystem;
using vordal::test::Integer;
using vordal::test::Text;

namespace {

// Checks the file identity and its helpers against fake documents whose axes, dates and tile bytes
// are set up here. SampleImage builds an image whose tiles carry their frame's name, and Answering
// supplies the property sets that go with it. FileIdentity gets OpenFake as its opener, which
// builds documents from g_images, so a test must fill g_images before it calls IdentityOf. The
// helper tests skip the opener and work on FakeHandles or a FakeDoc directly.
constexpr wchar_t kCreated[] = L"2026-03-04T05:06:07+00:00";
// Differs from the creation date, so swapping the two or using one twice changes the result.
constexpr wchar_t kUpdated[] = L"2026-03-05T00:00:00+00:00";

// The group sets the identity asks for: the axes with their sizes, channel
// 0 enabled, and the two dates (absent when `dates` is clear).
struct GroupSets {
    std::map<std::wstring, int> axes;  // "TIMELAPSE", "ZSTACK", "LAMBDA" -> maxSize
    bool dates = true;
    // Answers the dates as integers instead of text; without effect when dates is clear.
    bool integerDate = false;
};

// Axis names the sets hand out; values must outlive the sets.
const wchar_t* AxisLiteral(const std::wstring& name)
{
    // Returns the literal, which lives as long as the program, and not the caller's string, whose
    // buffer may go first.
    for (const wchar_t* known : {L"TIMELAPSE", L"ZSTACK", L"LAMBDA"}) {
        if (name == known) {
            return known;
        }
    }
    return L"?";
}

std::function<bool(const wchar_t*, AC_PARAM&, CVordaPropset&)> Answering(GroupSets sets)
{
    // The sets are copied into the callback, which lives on in the image spec after this function
    // has returned.
    return [sets](const wchar_t* name, AC_PARAM& params, CVordaPropset& out) {
        const std::wstring set = name;
        if (set == L"Axes") {
            // Naming the key creates it even when there are no axes. DatesAndValues needs this to
            // tell a key without values from an unknown key.
            std::vector<AC_VALUE>& names = out[L"axisName"];
            // The map is sorted by name, so the axes come out as LAMBDA, TIMELAPSE, ZSTACK.
            for (const auto& axis : sets.axes) {
                names.push_back(Text(AxisLiteral(axis.first)));
            }
            return true;
        }
        if (set == L"AxisInfo") {
            const std::wstring axis = static_cast<const wchar_t*>(params.pElements[0].pValue);
            // at() throws for an axis that is not in the map, so a test must list each axis whose
            // size will be asked for.
            out[L"maxSize"] = {Integer(sets.axes.at(axis))};
            return true;
        }
        if (set == L"EnabledChannelIdList" || set == L"ImageChannelIdList") {
            out[L"id"] = {Text(L"0")};
            return true;
        }
        if ((set == L"CreationDateTime" || set == L"UpdateDateTime") && sets.dates) {
            out[L"dateTime"] = {sets.integerDate ? Integer(1) : Text(set == L"CreationDateTime" ? kCreated : kUpdated)};
            return true;
        }
        // Unknown sets, and the dates when they are cleared, end here: false, with the cause in
        // errno.
        errno = ENODATA;
        return false;
    };
}

std::string FrameName(uint32_t z, uint32_t t, uint32_t l)
{
    // The order is z, t, l, while SampleImage takes its sizes as T, Z, L. Frame z 2, t 3, l 0 is
    // "z2t3l0".
    return "z" + std::to_string(z) + "t" + std::to_string(t) + "l" + std::to_string(l);
}

// Channel 0 over T, Z and L of these sizes (0: no such axis); a level of two
// areas. Every frame has its tiles in both areas, those of area 0 named by
// the frame; with `missing`, the middle frame (2, 3, 0) lacks area 0.
ImageSpec SampleImage(uint32_t nT, uint32_t nZ, uint32_t nL, GroupSets sets, bool missing = false)
{
    ImageSpec spec = PyramidImage(512, 256, {{2, 1}});
    spec.channels = 1;
    spec.missingTiles = missing;
    // An axis of size 0 is left out of the dimensions, but the loops below still run once for it
    // with index 0. Sizes 7, 5, 1 give 35 frames and 70 tiles, or 69 with `missing`.
    if (nT > 0) {
        spec.dimensions.push_back(EvenAxis(T, 0, 1, nT, L"10^0s^1"));
    }
    if (nZ > 0) {
        spec.dimensions.push_back(EvenAxis(Z, 0, 1, nZ, L"10^-6m^1"));
    }
    if (nL > 0) {
        spec.dimensions.push_back(EvenAxis(L, 500, 1, nL, L"10^-9m^1"));
    }
    for (uint32_t t = 0; t < std::max(nT, 1u); ++t) {
        for (uint32_t z = 0; z < std::max(nZ, 1u); ++z) {
            for (uint32_t l = 0; l < std::max(nL, 1u); ++l) {
                const CFrameIdx frame(z, 0, l, t);
                // The left-out frame is fixed, so `missing` only hits the middle for sizes such as
                // T 7 and Z 5.
                if (!missing || FrameName(z, t, l) != FrameName(2, 3, 0)) {
                    spec.tiles.push_back({frame, 0, 0, 0, FrameName(z, t, l)});
                }
                // The same bytes in every frame, so a read from the wrong area can't pass for a
                // frame's name.
                spec.tiles.push_back({frame, 1, 0, 0, "area 1"});
            }
        }
    }
    spec.propsets = Answering(std::move(sets));
    return spec;
}

// These sizes answer AxisInfo, while the tiles follow the numbers passed in MiddleOfEveryAxis.
// Change both together, or the middle no longer falls on the expected tile.
const GroupSets kEveryAxis = {{{L"TIMELAPSE", 7}, {L"ZSTACK", 5}, {L"LAMBDA", 1}}};

ImageSpec MiddleOfEveryAxis(bool missing = false) { return SampleImage(7, 5, 1, kEveryAxis, missing); }

// Halves rounded down: Z 5 gives 2, T 7 gives 3, L 1 gives 0, hence "z2t3l0".
const std::string kSampleBytes = FrameName(2, 3, 0);

// The documents the identity opens: the test format over the named file.
std::vector<ImageSpec> g_images;

AC_Result OpenFake(const wchar_t* fileName, int, AC_HFILE* doc)
{
    DocSpec spec;
    spec.fileName = fileName;
    spec.extensions = {L"zyg"};
    auto* const opened = new FakeDoc(g_images, spec);
    // A document that can't continue is deleted here, and *doc stays unset, so the caller has
    // nothing to close.
    if (opened->continueResult != 0) {
        delete opened;
        return AC_RESULT_FILE_NOT_FOUND;
    }
    *doc = opened;
    return AC_RESULT_SUCCESS;
}

std::string Utf16Le(const std::wstring& ascii)
{
    std::string bytes;
    // Right for ASCII only: each character becomes its low byte and a zero byte, so "1" is 31 00.
    for (const wchar_t c : ascii) {
        bytes.push_back(static_cast<char>(c));
        bytes.push_back('\0');
    }
    return bytes;
}

std::wstring HexOf(const std::string& message)
{
    Sha512Digest digest{};
    EXPECT_TRUE(Sha512(message.data(), message.size(), digest));
    // A SHA-512 digest has 64 bytes, which makes 128 hex characters.
    return LowercaseHex(digest);
}

// A container of `bytes` bytes and, when given, a companion folder holding
// one file of `companion` bytes.
fs::path WriteContainer(const fs::path& dir, const std::string& name, size_t bytes, size_t companion)
{
    const fs::path file = dir / name;
    vordal::test::WriteFile(file, std::string(bytes, 'c'));
    if (companion != 0) {
        // For "slide.zyg" this is "_slide_/stack1". The folder name follows the container's stem,
        // so a renamed container needs a renamed folder too.
        const fs::path folder = dir / ("_" + file.stem().string() + "_") / "stack1";
        fs::create_directories(folder);
        vordal::test::WriteFile(folder / "frame_t_0.kuv", std::string(companion, 'k'));
    }
    return file;
}

struct Identity {
    AC_Result result;
    std::wstring text;
};

Identity IdentityOf(const fs::path& file)
{
    wchar_t id[zygidentity::kIdentityChars + 1];
    // The filler shows whether a failed call wrote anything to the buffer.
    std::fill(std::begin(id), std::end(id), L'#');
    const AC_Result result = zygidentity::FileIdentity(file.wstring().c_str(), id, OpenFake);
    // Counts all live documents, so a test must not hold a FakeHandles or FakeDoc while it calls
    // this.
    EXPECT_EQ(FakeDoc::alive, 0) << "a document was left open";
    // After a failure the whole array is copied by its bounds, because the filler has no
    // terminator to stop at.
    return {result, result == AC_RESULT_SUCCESS ? std::wstring(id) : std::wstring(std::begin(id), std::end(id))};
}

}  // namespace

TEST(FileIdentity, SampleImageInTheMiddleOfEveryAxis)
{
    struct Case {
        const char* name;
        ImageSpec spec;
        std::optional<std::string> body;  // none: no sample image
    };
    // The middle is size / 2 rounded down, and a missing axis counts as index 0.
    Case cases[] = {
        {"T 7 -> 3, Z 5 -> 2, L 1 -> 0 and included", MiddleOfEveryAxis(), kSampleBytes},
        {"T 4 -> 2, Z 2 -> 1", SampleImage(4, 2, 0, {{{L"TIMELAPSE", 4}, {L"ZSTACK", 2}}}), FrameName(1, 2, 0)},
        {"no axis: T 0 alone", SampleImage(0, 0, 0, {}), FrameName(0, 0, 0)},
        {"the sample tile missing", MiddleOfEveryAxis(true), std::nullopt},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHandles h({c.spec});
        // A start value that a failed read has to leave in place; the expected text falls back to
        // the same "x".
        std::vector<unsigned char> body = {'x'};
        EXPECT_EQ(zygidentity::GetSampleImageBody(h.Area(), body),
                  c.body ? AC_RESULT_SUCCESS : AC_RESULT_INVALID_PARAM);
        const std::string expected = c.body.value_or("x");
        EXPECT_EQ(std::string(body.begin(), body.end()), expected);
    }
}

TEST(FileIdentity, DatesAndValues)
{
    FakeHandles h({MiddleOfEveryAxis()});
    std::wstring dates;
    EXPECT_EQ(zygidentity::GetDateTimeString(h.Area(), dates), AC_RESULT_SUCCESS);
    // Creation date first, then the update date, with nothing between them.
    EXPECT_EQ(dates, std::wstring(kCreated) + kUpdated);

    ImageSpec integerDate = MiddleOfEveryAxis();
    // No axes, dates present, but of integer type.
    integerDate.propsets = Answering({{}, true, true});
    FakeHandles wrongType({integerDate});
    EXPECT_EQ(zygidentity::GetDateTimeString(wrongType.Area(), dates), AC_RESULT_INVALID_PARAM);

    ImageSpec noDates = MiddleOfEveryAxis();
    noDates.propsets = Answering({{}, false});
    FakeHandles without({noDates});
    // Only failure is required here, not a particular code.
    EXPECT_NE(zygidentity::GetDateTimeString(without.Area(), dates), AC_RESULT_SUCCESS);

    // A key without values: 8; an unknown key: the result of the read.
    AC_HPROPERTY set = nullptr;
    ASSERT_EQ(_AC_GetAreaProperty(h.Area(), L"Axes", nullptr, &set), AC_RESULT_SUCCESS);
    std::vector<std::wstring> values;
    EXPECT_EQ(zygidentity::GetValue(set, L"axisName", values), AC_RESULT_SUCCESS);
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(zygidentity::GetValue(set, L"noSuchKey", values), AC_RESULT_INVALID_PARAM);
    FakeHandles noAxes({SampleImage(0, 0, 0, {})});
    ASSERT_EQ(_AC_GetAreaProperty(noAxes.Area(), L"Axes", nullptr, &set), AC_RESULT_SUCCESS);
    values.clear();
    // The key exists but is empty, which gives another result than the unknown key above.
    EXPECT_EQ(zygidentity::GetValue(set, L"axisName", values), AC_RESULT_FAILURE);
}

TEST(FileIdentity, TheDigestOfTheMessageAssembledHere)
{
    vordal::test::TempDir dir;
    // 1000 bytes in the container and 24 in the companion file make the 1024 that opens the
    // message below.
    const fs::path file = WriteContainer(dir.path(), "slide.zyg", 1000, 24);
    g_images = {MiddleOfEveryAxis()};
    const Identity identity = IdentityOf(file);
    ASSERT_EQ(identity.result, AC_RESULT_SUCCESS);

    // The parts follow each other without separators: total size in decimal, document id, both
    // dates, then the sample tile. The texts are widened to two bytes a character, while the tile
    // bytes enter as they are.
    const std::string message =
        Utf16Le(L"1024") + Utf16Le(L"fake-id") + Utf16Le(kCreated) + Utf16Le(kUpdated) + kSampleBytes;
    EXPECT_EQ(identity.text, HexOf(message));
    ASSERT_EQ(identity.text.size(), zygidentity::kIdentityChars);
    for (const wchar_t c : identity.text) {
        EXPECT_TRUE(std::iswdigit(c) || (c >= L'a' && c <= L'f')) << static_cast<int>(c);
    }

    // Texts enter as UTF-16LE code units; a character above U+FFFF as a
    // surrogate pair.
    const std::string built = zygidentity::IdentityMessage(7, L"\U0001F600", L"d", {0xFF});
    // U+1F600 is the pair D83D DE00, stored as 3D D8 00 DE. With "7" and "d" at two bytes each and
    // one body byte that makes 9, given explicitly because the text contains zero bytes. The
    // literal is split before "d", which would otherwise be read as part of the hex escape.
    EXPECT_EQ(built, std::string("7\0\x3D\xD8\x00\xDE" "d\0\xFF", 9));
}

TEST(FileIdentity, TwoCopiesUnderOtherNamesAreOneIdentity)
{
    vordal::test::TempDir dir;
    g_images = {MiddleOfEveryAxis()};
    const Identity first = IdentityOf(WriteContainer(dir.path(), "slide.zyg", 300, 40));
    // Container and folder have other names here but the same sizes, so names do not enter the
    // identity.
    const Identity copy = IdentityOf(WriteContainer(dir.path(), "renamed copy.zyg", 300, 40));
    // One more byte in the companion folder, 341 instead of 340 in total, is enough to change it.
    const Identity biggerFolder = IdentityOf(WriteContainer(dir.path(), "other.zyg", 300, 41));
    ASSERT_EQ(first.result, AC_RESULT_SUCCESS);
    EXPECT_EQ(copy.text, first.text);
    EXPECT_NE(biggerFolder.text, first.text);
}

TEST(FileIdentity, FailuresLeaveTheIdAndCloseEverything)
{
    vordal::test::TempDir dir;
    const fs::path file = WriteContainer(dir.path(), "slide.zyg", 10, 0);
    // As long as the whole buffer, to match what IdentityOf returns after a failure.
    const std::wstring untouched(zygidentity::kIdentityChars + 1, L'#');

    g_images = {MiddleOfEveryAxis()};
    EXPECT_EQ(IdentityOf(dir / "absent.zyg").result, AC_RESULT_FILE_NOT_FOUND);

    ImageSpec noDates = MiddleOfEveryAxis();
    noDates.propsets = Answering({{}, false});
    const ImageSpec missingTile = MiddleOfEveryAxis(true);
    const struct {
        const char* name;
        std::vector<ImageSpec> images;
        AC_Result result;
    } cases[] = {
        {"no group", {}, AC_RESULT_INVALID_PARAM},
        {"no dates", {noDates}, AC_RESULT_FAILURE},
        {"the sample tile missing", {missingTile}, AC_RESULT_INVALID_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_images = c.images;
        const Identity identity = IdentityOf(file);
        // In this table AC_RESULT_FAILURE stands for any failure, so only success is ruled out;
        // the other codes must match exactly.
        if (c.result == AC_RESULT_FAILURE) {
            EXPECT_NE(identity.result, AC_RESULT_SUCCESS);
        } else {
            EXPECT_EQ(identity.result, c.result);
        }
        EXPECT_EQ(identity.text, untouched);
    }
    wchar_t id[zygidentity::kIdentityChars + 1] = {};
    EXPECT_EQ(zygidentity::FileIdentity(nullptr, id, OpenFake), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(zygidentity::FileIdentity(file.wstring().c_str(), nullptr, OpenFake), AC_RESULT_INVALID_PARAM);
}

TEST(FileIdentity, ReleaseAndClose)
{
    FakeHandles h({MiddleOfEveryAxis()});
    // Null handles are skipped and count as success.
    EXPECT_EQ(zygidentity::ReleaseAndClose(nullptr, nullptr, nullptr), AC_RESULT_SUCCESS);
    // The area and group release nothing; the document is closed last.
    auto* const doc = new FakeDoc({MiddleOfEveryAxis()});
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(doc, 0, &group), AC_RESULT_SUCCESS);
    // The area belongs to h and the group to doc. Only doc is closed, and the call deletes it, so
    // the test must not do so again.
    EXPECT_EQ(zygidentity::ReleaseAndClose(h.Area(), group, doc), AC_RESULT_SUCCESS);
    EXPECT_EQ(FakeDoc::alive, 1);  // h's document only
}
