// Axis layouts of read-write areas: taken from the stored frame index
// ranges, changed by axis edits (the updated layout only), the check that
// tells an axis edit, and the image definitions kept in step with size and
// channel edits.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "tests/support/AcValues.h"

namespace {

using vordal::test::ImageSetArea;
using vordal::test::Integer;
using vordal::test::NoxImageSetSpec;
using vordal::test::Point;
using vordal::test::Text;
using Request = std::vector<std::pair<std::wstring, std::wstring>>;

// Key of the frame range section in the spec's per-unit section settings, which count one above
// the loader's constant.
constexpr int kFrameRangesCode = NOXL_SECTION_FRAME_CONTAINED_IN_FILE_UNIT + 1;

// One frame: the range l001z001t001_0_1-l001z001t001_0_1 of unit 0.
NoxImageSetSpec OneShotSpec()
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    // Axes of size 1 still get a field in the frame key, which is why the range names all three.
    spec.axes = {{"LAMBDA", 1}, {"ZSTACK", 1}, {"TIMELAPSE", 1}};
    spec.keyDigits = 3;
    spec.fragmentsPerFrame = 1;
    return spec;
}

// Z 5 × time 20 in two units: z001t001_0_1-z005t010_0_1 and
// z001t011_0_1-z005t020_0_1.
NoxImageSetSpec TwoUnitSpec()
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}, {"CH2"}};
    // 5 × 20 = 100 frames, split into 50 and 50. Z runs fastest, so each unit holds ten whole time
    // points: 1 to 10 in the first, 11 to 20 in the second. The two channels do not add to the
    // count.
    spec.axes = {{"ZSTACK", 5}, {"TIMELAPSE", 20}};
    spec.keyDigits = 3;
    spec.fragmentsPerFrame = 1;
    spec.framesPerUnit = {50, 50};
    return spec;
}

// A property handle record of the area for the key; the request's last
// parameter is the handle's recorded one.
tagAREA_PROPERTY_HANDLE Handle(tagAREA_HANDLE& area, const wchar_t* key, const Request& request = {})
{
    // Filled by hand, without asking the accessor for a property. The record only points to the
    // area, which must outlive it.
    tagAREA_PROPERTY_HANDLE handle;
    handle.parea_handle = &area;
    handle.strkey = key;
    for (const auto& [name, value] : request) {
        // Every pair enters the map, while the two single fields are overwritten on each pass and
        // so end with the last pair. With an empty request they stay as constructed.
        handle.request_info.mPropertyAdditionalInfoMap[name] = value;
        handle.strparam_name = name;
        handle.strparam_value = value;
    }
    return handle;
}

struct Layout {
    // These are the numbers of digits in the key's axis fields, not positions or sizes: z0005
    // gives 4. The flags tell whether the axis letter occurs at all, and a flag can be set while
    // its count is 0.
    int32_t lambda, z, t;
    bool hasLambda, hasZ, hasT;
};

void ExpectLayout(const tagFRAME_INDEX& actual, const Layout& expected)
{
    // Plain EXPECTs, so one call reports each field that differs. The failures point at these
    // lines, which is why loops over cases add a trace.
    EXPECT_EQ(actual.nlambda, expected.lambda);
    EXPECT_EQ(actual.nz, expected.z);
    EXPECT_EQ(actual.nt, expected.t);
    EXPECT_EQ(actual.blambda, expected.hasLambda);
    EXPECT_EQ(actual.bz, expected.hasZ);
    EXPECT_EQ(actual.bt, expected.hasT);
}

constexpr Layout kNoAxes{0, 0, 0, false, false, false};

AC_Result EditAxes(tagAREA_PROPERTY_HANDLE& handle, const wchar_t* name, std::vector<AC_VALUE> values,
                   const wchar_t* action)
{
    // An empty list arrives as a count of 0, which lets a test pass an edit without values.
    return EditUpdateAxisInfo(&handle, name, values.data(), static_cast<int>(values.size()), action);
}

TEST(AxisUpdates, LayoutOfAFrameIndex)
{
    // A field's digits run up to the next axis letter or the first underscore: l01t1_2_3 has two
    // digits for lambda, no Z and one digit for time, and the numbers after the underscore play no
    // part.
    const struct {
        const wchar_t* index;
        Layout layout;
    } cases[] = {
        {L"l001z003t010_0_1", {3, 3, 3, true, true, true}},
        {L"z0005_0_1", {0, 4, 0, false, true, false}},
        {L"l01t1_2_3", {2, 0, 1, true, false, true}},
        {L"t00042_0_1", {0, 0, 5, false, false, true}},
        {L"_0_1", kNoAxes},
        {L"", kNoAxes},
        // Without the split there is no end to the last field.
        {L"z003", {0, 0, 0, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.index));
        tagFRAME_INDEX start;
        // Starts with every flag set and every count at 9, so an axis missing from the index must
        // be actively cleared for the case to pass.
        start.blambda = start.bz = start.bt = true;
        start.nlambda = start.nz = start.nt = 9;
        ExpectLayout(GetAxisFromFrameInxex(c.index, start), c.layout);
    }
}

TEST(AxisUpdates, OneShotIsTheSameFirstAndLastPosition)
{
    // Without any range there is no position to compare, and the answer is no.
    EXPECT_FALSE(IsOneShot({}));
    EXPECT_TRUE(IsOneShot({{0, L"l001z001t001_0_1-l001z001t001_0_1"}}));
    // Only the part before the first underscore counts, so differing numbers behind it do not
    // matter.
    EXPECT_TRUE(IsOneShot({{0, L"z001_0_1-z001_0_2"}}));
    EXPECT_TRUE(IsOneShot({{0, L"_0_1-_0_1"}}));
    EXPECT_FALSE(IsOneShot({{0, L"z001t001_0_1-z005t010_0_1"}, {1, L"z001t011_0_1-z005t020_0_1"}}));
    // The start of the first unit is compared with the end of the last one, here t001 with t001.
    // What lies between them, such as t002, is not looked at.
    EXPECT_TRUE(IsOneShot({{0, L"t001_0_1-t002_0_1"}, {1, L"t002_0_1-t001_0_1"}}));
}

TEST(AxisUpdates, OneShotFileStartsWithoutUpdatedAxes)
{
    ImageSetArea file(OneShotSpec(), AC_OM_READ_WRITE);
    tagAREA_HANDLE& area = file.area();
    // Fills the ranges per unit, the stored layout and the updated layout together. For a one-shot
    // file the updated layout stays empty although the stored one has three fields.
    EXPECT_EQ(GetUpdateAxisInfo(&area), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.map_unit_frame_range,
              (std::map<int32_t, std::wstring>{{0, L"l001z001t001_0_1-l001z001t001_0_1"}}));
    ExpectLayout(area.update_frame_index, kNoAxes);
    ExpectLayout(area.frame_index, {3, 3, 3, true, true, true});
    // The split numbers match the _0_1 that ends each key of the range.
    EXPECT_EQ(area.frame_split.nsplit1, 0U);
    EXPECT_EQ(area.frame_split.nsplit2, 1U);

    tagAREA_PROPERTY_HANDLE z = Handle(area, L"AxisInfo", {{L"axisName", L"ZSTACK"}});
    // Giving Z a size brings in the Z field alone. Lambda and time have fields in the stored keys,
    // yet do not enter the updated layout.
    EXPECT_EQ(EditAxes(z, L"maxSize", {Integer(5)}, L"Update"), AC_RESULT_SUCCESS);
    ExpectLayout(area.update_frame_index, {0, 3, 0, false, true, false});
    ExpectLayout(area.frame_index, {3, 3, 3, true, true, true});
}

TEST(AxisUpdates, AxisEditsChangeTheUpdatedLayoutOnly)
{
    ImageSetArea file(TwoUnitSpec(), AC_OM_READ_WRITE);
    tagAREA_HANDLE& area = file.area();
    EXPECT_EQ(GetUpdateAxisInfo(&area), AC_RESULT_SUCCESS);
    ASSERT_EQ(area.map_unit_frame_range.size(), 2U);
    EXPECT_EQ(area.map_unit_frame_range.at(1), L"z001t011_0_1-z005t020_0_1");
    const Layout zAndTime{0, 3, 3, false, true, true};
    // With more than one position in the file, the updated layout starts as a copy of the stored
    // one, unlike in the one-shot case.
    ExpectLayout(area.update_frame_index, zAndTime);
    ExpectLayout(area.frame_index, zAndTime);
    EXPECT_EQ(area.frame_split.nsplit1, 0U);
    EXPECT_EQ(area.frame_split.nsplit2, 1U);

    // Under Axes the axis is named by the edited value; under AxisInfo, further down, it is named
    // by the request parameter axisName.
    tagAREA_PROPERTY_HANDLE axes = Handle(area, L"Axes");
    // Adds, updates and other names change nothing; a value that is no text is refused.
    EXPECT_EQ(EditAxes(axes, L"axisName", {Text(L"ZSTACK")}, L"Add"), AC_RESULT_SUCCESS);
    EXPECT_EQ(EditAxes(axes, L"name", {Text(L"ZSTACK")}, L"Delete"), AC_RESULT_SUCCESS);
    EXPECT_EQ(EditAxes(axes, L"axisName", {Integer(1)}, L"Delete"), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(EditAxes(axes, L"axisName", {}, L"Delete"), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(EditAxes(axes, L"axisName", {Text(L"OTHER")}, L"Delete"), AC_RESULT_SUCCESS);
    ExpectLayout(area.update_frame_index, zAndTime);
    // Deleting clears both the flag and the digit count of the axis and leaves the time field
    // alone.
    EXPECT_EQ(EditAxes(axes, L"axisName", {Text(L"ZSTACK")}, L"Delete"), AC_RESULT_SUCCESS);
    ExpectLayout(area.update_frame_index, {0, 0, 3, false, false, true});
    ExpectLayout(area.frame_index, zAndTime);

    tagAREA_PROPERTY_HANDLE time = Handle(area, L"AxisInfo", {{L"axisName", L"TIMELAPSE"}});
    // A maxSize must be an integer: the text "0" is refused. The two calls after it are accepted
    // but ignored, one for its name and one for its action.
    EXPECT_EQ(EditAxes(time, L"maxSize", {Text(L"0")}, L"Update"), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(EditAxes(time, L"start", {Integer(0)}, L"Update"), AC_RESULT_SUCCESS);
    EXPECT_EQ(EditAxes(time, L"maxSize", {Integer(0)}, L"Delete"), AC_RESULT_SUCCESS);
    ExpectLayout(area.update_frame_index, {0, 0, 3, false, false, true});
    // Updating the size to 0 removes the axis. Z was deleted above, so no field remains.
    EXPECT_EQ(EditAxes(time, L"maxSize", {Integer(0)}, L"Update"), AC_RESULT_SUCCESS);
    ExpectLayout(area.update_frame_index, kNoAxes);
    // Added axes get three digits whatever their size.
    tagAREA_PROPERTY_HANDLE lambda = Handle(area, L"AxisInfo", {{L"axisName", L"LAMBDA"}});
    // Under AxisInfo an Add does take effect, unlike the Add under Axes above. The size 1000 has
    // four digits, yet the field gets three.
    EXPECT_EQ(EditAxes(lambda, L"maxSize", {Integer(1000)}, L"Add"), AC_RESULT_SUCCESS);
    ExpectLayout(area.update_frame_index, {3, 0, 0, true, false, false});
    ExpectLayout(area.frame_index, zAndTime);
    EXPECT_EQ(area.frame_split.nsplit2, 1U);
}

TEST(AxisUpdates, AnAxisKeyIsAChangeAgainstTheStoredSize)
{
    ImageSetArea file(TwoUnitSpec(), AC_OM_READ_WRITE);
    tagAREA_HANDLE& area = file.area();
    int32_t size = -1;
    EXPECT_EQ(GetAxisInfoMaxSize(&area, "ZSTACK", size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(GetAxisInfoMaxSize(&area, "TIMELAPSE", size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 20);
    // An axis the file lacks is reported, and the caller's variable keeps its earlier value, here
    // the 20 of the time axis.
    EXPECT_EQ(GetAxisInfoMaxSize(&area, "LAMBDA", size), AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(size, 20);

    tagAREA_PROPERTY_HANDLE z = Handle(area, L"AxisInfo", {{L"axisName", L"ZSTACK"}});
    const auto isAxisKey = [&](tagAREA_PROPERTY_HANDLE& handle, const wchar_t* name, std::vector<AC_VALUE> values) {
        return IsAxisKey(&handle, name, values.data(), static_cast<int>(values.size()));
    };
    tagAREA_PROPERTY_HANDLE axes = Handle(area, L"Axes");
    // Naming an axis under Axes counts as a change even for one the file already has.
    EXPECT_TRUE(isAxisKey(axes, L"axisName", {Text(L"ZSTACK")}));
    EXPECT_FALSE(isAxisKey(z, L"maxSize", {Integer(5)}));
    EXPECT_TRUE(isAxisKey(z, L"maxSize", {Integer(7)}));
    // A value of the wrong type is answered with no, not with an error, since the function only
    // returns yes or no.
    EXPECT_FALSE(isAxisKey(z, L"maxSize", {Text(L"7")}));
    EXPECT_FALSE(isAxisKey(z, L"start", {Integer(7)}));
    tagAREA_PROPERTY_HANDLE channel = Handle(area, L"ChannelInfo", {{L"channelId", L"CH1"}});
    EXPECT_FALSE(isAxisKey(channel, L"maxSize", {Integer(7)}));
    // Without the axis name, or for an axis the file lacks, the size
    // cannot be compared: taken as a change.
    tagAREA_PROPERTY_HANDLE unnamed = Handle(area, L"AxisInfo");
    EXPECT_TRUE(isAxisKey(unnamed, L"maxSize", {Integer(5)}));
    tagAREA_PROPERTY_HANDLE lambda = Handle(area, L"AxisInfo", {{L"axisName", L"LAMBDA"}});
    EXPECT_TRUE(isAxisKey(lambda, L"maxSize", {Integer(0)}));

    // The edit has stored the new size 7: the comparison stays with the file's.
    std::string text;
    // Takes the section text, changes the Z size in it and stores it back, which puts the edited
    // state in place without an axis edit. The search text matches Z, because the time axis has
    // size 20.
    ASSERT_EQ(ReadEditableSectionText(&area, NOXL_SECTION_IMAGE_PROPERTIES, text), AC_RESULT_SUCCESS);
    const std::string stored = "<commonparam:maxSize>5</commonparam:maxSize>";
    const size_t at = text.find(stored);
    // Must stop the test here: replace() with npos would throw.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, stored.size(), "<commonparam:maxSize>7</commonparam:maxSize>");
    ASSERT_EQ(UpdateSectionDataInImageSetMetaInfo(&area, text.c_str(), NOXL_SECTION_IMAGE_PROPERTIES),
              AC_RESULT_SUCCESS);
    EXPECT_FALSE(isAxisKey(z, L"maxSize", {Integer(5)}));
    EXPECT_TRUE(isAxisKey(z, L"maxSize", {Integer(7)}));
}

TEST(AxisUpdates, RangesThatCannotBeLoaded)
{
    const struct {
        const char* what;
        NoxImageSetSpec spec;
    } cases[] = {
        {"no range section", [] {
             NoxImageSetSpec spec = TwoUnitSpec();
             // Only the last unit loses its section. The first unit's range is still readable, but
             // the checks below expect an empty map, so a partly read set of ranges must not be
             // kept.
             spec.lastUnitSectionsOmitted = {kFrameRangesCode};
             return spec;
         }()},
        {"an empty range section", [] {
             NoxImageSetSpec spec = TwoUnitSpec();
             // The count constructor gives four zero bytes; built from a literal, the string would
             // end at the first zero and be empty.
             spec.lastUnitSectionOverrides[kFrameRangesCode] = std::string(4, '\0');
             return spec;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageSetArea file(c.spec, AC_OM_READ_WRITE);
        tagAREA_HANDLE& area = file.area();
        EXPECT_EQ(GetUpdateAxisInfo(&area), AC_RESULT_FAILURE);
        EXPECT_TRUE(area.map_unit_frame_range.empty());
        ExpectLayout(area.frame_index, kNoAxes);
        ExpectLayout(area.update_frame_index, kNoAxes);
    }
    // An area without a file has no units to read.
    tagAREA_HANDLE unfiled;
    // A record made on its own has no open file. Asking it for an axis size gives a plain failure,
    // which differs from the not-found result for an axis missing in a real file.
    EXPECT_EQ(ReadFileUnitNumberFrameIndexRange(&unfiled), AC_RESULT_FAILURE);
    int32_t size = 0;
    EXPECT_EQ(GetAxisInfoMaxSize(&unfiled, "ZSTACK", size), AC_RESULT_FAILURE);
}

TEST(AxisUpdates, ImageDefinitionsFollowSizeAndChannelEdits)
{
    ImageSetArea file(TwoUnitSpec(), AC_OM_READ_WRITE);
    tagAREA_HANDLE& area = file.area();
    // Entries put in by hand, with sizes unlike those of the edits below, so every change can be
    // traced to one edit.
    area.map_image_definition = {{L"CH1", {4, 2, 1, 8}}, {L"CH2", {4, 2, 2, 16}}};
    area.map_ref_image_definition = {{L"CH1_ref", {6, 3, 1, 8}}};
    const auto edit = [&](const wchar_t* key, const wchar_t* name, std::vector<AC_VALUE> values,
                          const Request& request = {}) {
        // The key goes in twice, as an argument and inside the handle, and both must name the same
        // property.
        tagAREA_PROPERTY_HANDLE handle = Handle(area, key, request);
        return EditImageDifinition(key, name, values.data(), static_cast<int>(values.size()), &handle, L"Update");
    };

    // A new image size reaches the area's own definition and every channel entry, but not the
    // reference entries, which follow ReferenceImageSize alone.
    EXPECT_EQ(edit(L"ImageSize", L"size", {Point(640, 480)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.image_definition.nwidth, 640);
    EXPECT_EQ(area.image_definition.nheight, 480);
    for (const auto& [id, definition] : area.map_image_definition) {
        EXPECT_EQ(definition.nwidth, 640) << Utf16ToUtf8(id);
        EXPECT_EQ(definition.nheight, 480) << Utf16ToUtf8(id);
    }
    EXPECT_EQ(area.map_ref_image_definition.at(L"CH1_ref").nwidth, 6);

    EXPECT_EQ(edit(L"ReferenceImageSize", L"size", {Point(32, 24)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.map_ref_image_definition.at(L"CH1_ref").nwidth, 32);
    EXPECT_EQ(area.map_ref_image_definition.at(L"CH1_ref").nheight, 24);
    EXPECT_EQ(area.image_definition.nwidth, 640);

    EXPECT_EQ(edit(L"ChannelInfo", L"depth", {Integer(2)}), AC_RESULT_INVALID_PARAM);
    // CH3 is not among the entries set above, so the edit creates it. Without a channelId there is
    // no entry to choose, and the edit is refused.
    EXPECT_EQ(edit(L"ChannelInfo", L"depth", {Integer(2)}, {{L"channelId", L"CH3"}}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.image_definition.ndepth, 2);
    EXPECT_EQ(area.map_image_definition.at(L"CH3").ndepth, 2);
    // The area's own definition takes over the value of the channel edited last, whichever that
    // is. Edits to reference channels leave it alone, so its depth is still 2 after the 4 below.
    EXPECT_EQ(edit(L"ChannelInfo", L"bitCount", {Integer(12)}, {{L"channelId", L"CH1"}}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.image_definition.nbit_count, 12);
    EXPECT_EQ(area.map_image_definition.at(L"CH1").nbit_count, 12);
    EXPECT_EQ(edit(L"ReferenceChannelInfo", L"depth", {Integer(4)}, {{L"channelId", L"CH1_ref"}}),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(area.map_ref_image_definition.at(L"CH1_ref").ndepth, 4);
    EXPECT_EQ(area.image_definition.ndepth, 2);
    EXPECT_EQ(edit(L"ReferenceChannelInfo", L"depth", {Integer(4)}), AC_RESULT_INVALID_PARAM);

    // Refused or ignored: nothing changes.
    const auto before = area.map_image_definition;
    EXPECT_EQ(edit(L"ImageSize", L"size", {Integer(640)}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(edit(L"ChannelInfo", L"depth", {Text(L"3")}, {{L"channelId", L"CH1"}}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(edit(L"ChannelInfo", L"name", {Text(L"x")}, {{L"channelId", L"CH1"}}), AC_RESULT_SUCCESS);
    EXPECT_EQ(edit(L"PixelLength", L"x", {Integer(3)}), AC_RESULT_SUCCESS);
    tagAREA_PROPERTY_HANDLE handle = Handle(area, L"ImageSize");
    // A null value pointer is accepted and changes nothing, even with a count of 1, whereas a
    // valid pointer with a count of 0 is refused.
    EXPECT_EQ(EditImageDifinition(L"ImageSize", L"size", nullptr, 1, &handle, L"Update"), AC_RESULT_SUCCESS);
    const AC_VALUE unread = Point(1, 1);
    EXPECT_EQ(EditImageDifinition(L"ImageSize", L"size", &unread, 0, &handle, L"Update"), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area.image_definition.nwidth, 640);
    EXPECT_EQ(area.image_definition.ndepth, 2);
    // Equal sizes together with at() on each old id show that no entry was added or dropped.
    ASSERT_EQ(area.map_image_definition.size(), before.size());
    for (const auto& [id, definition] : before) {
        const tagCHANNEL_IMAGE_DEFINITION& now = area.map_image_definition.at(id);
        EXPECT_EQ(now.nwidth, definition.nwidth);
        EXPECT_EQ(now.ndepth, definition.ndepth);
        EXPECT_EQ(now.nbit_count, definition.nbit_count);
    }
}

}  // namespace
