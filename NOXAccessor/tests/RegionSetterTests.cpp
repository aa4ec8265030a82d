// Region, annotation, overlay, LUT and image-processing setters of
// write-mode areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/SetterTestSupport.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::Double;
using vordal::test::EditArea;
using vordal::test::FrameProperty;
using vordal::test::Integer;
using vordal::test::Point;
using vordal::test::Set;
using vordal::test::SetOnArea;
using vordal::test::Text;

// Points become pairs so that whole lists can be compared with ==, in order and length at once.
std::vector<std::pair<int32_t, int32_t>> Points(const std::vector<CPointData>& points)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const CPointData& point : points) pairs.emplace_back(point.x, point.y);
    return pairs;
}

TEST(RegionSetters, PointListIsReplacedOrEmptied)
{
    EditArea area;
    AreaProperty property(area.handle(), L"ImagingROIInfo", {{L"roiId", L"2"}});
    // Region 2 does not exist until this first successful set creates it; the at(2) below would
    // throw otherwise.
    ASSERT_EQ(Set(&property.record(), L"data", {Point(1, 2), Point(3, 4)}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&property.record(), L"data", {Point(5, 6), Point(7, 8), Point(9, 10)}), AC_RESULT_SUCCESS);
    // Three points and not five: the second set replaced the first list instead of adding to it.
    EXPECT_EQ(Points(area.model().GetImagingRoiMap().at(2).points),
              (std::vector<std::pair<int32_t, int32_t>>{{5, 6}, {7, 8}, {9, 10}}));
    // The first element is a good point and only the second has the wrong type. The list must
    // still hold its three old points afterwards, so nothing may be stored until all elements have
    // been converted. A wrong type is thrown, while an unknown name is a result code.
    EXPECT_THROW(Set(&property.record(), L"data", {Point(0, 0), Integer(1)}), const char*);
    EXPECT_EQ(area.model().GetImagingRoiMap().at(2).points.size(), 3u);
    // For a list, no values at all is a valid request and empties it. The region itself stays in
    // the map.
    ASSERT_EQ(Set(&property.record(), L"data", {}), AC_RESULT_SUCCESS);
    EXPECT_TRUE(area.model().GetImagingRoiMap().at(2).points.empty());
    // Scalars still need their value.
    EXPECT_EQ(Set(&property.record(), L"name", {}), AC_RESULT_INVALID_PARAM);
}

TEST(RegionSetters, RefusedEditsStoreNothing)
{
    EditArea area;
    AreaProperty stored(area.handle(), L"AnalysisROIInfo", {{L"roiId", L"1"}});
    ASSERT_EQ(Set(&stored.record(), L"name", {Text(L"kept")}), AC_RESULT_SUCCESS);
    // Two kinds of refusal are checked on a region that exists: an unknown name gives a result
    // code, a value of the wrong type throws. Neither may disturb the name stored before.
    EXPECT_EQ(Set(&stored.record(), L"colour", {Text(L"red")}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_THROW(Set(&stored.record(), L"name", {Integer(3)}), const char*);
    EXPECT_EQ(area.model().GetAnalysisRoiMap().at(1).name, "kept");

    // Here the region does not exist yet. A setter that made the entry first and looked at the
    // name afterwards would leave an empty region 2 behind.
    EXPECT_EQ(SetOnArea(area, L"AnalysisROIInfo", {{L"roiId", L"2"}}, L"colour", {Text(L"red")}),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(SetOnArea(area, L"ImagingROIInfo", {{L"roiId", L"2"}}, L"colour", {Text(L"red")}),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(SetOnArea(area, L"AnalysisROIInfo", {}, L"name", {Text(L"x")}), AC_RESULT_INVALID_PARAM);
    // This count has to come before the next edit, which adds region 0 and would make it 2.
    EXPECT_EQ(area.model().GetAnalysisRoiMap().size(), 1u);
    EXPECT_EQ(area.model().GetImagingRoiMap().count(2), 0u);

    // An id that is no number addresses region 0.
    EXPECT_EQ(SetOnArea(area, L"AnalysisROIInfo", {{L"roiId", L"abc"}}, L"zoom", {Double(2.0)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetAnalysisRoiMap().at(0).zoom, 2.0);
}

TEST(RegionSetters, AnnotationsAreStoredOnSuccessOnly)
{
    EditArea area;
    AreaProperty property(area.handle(), L"AnnotationInfo", {{L"objectId", L"a"}});
    // Each set changes one field of the same annotation. The checks follow all three, so a later
    // set that started from an empty annotation would lose the points.
    ASSERT_EQ(Set(&property.record(), L"data", {Point(1, 1), Point(4, 4)}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&property.record(), L"textPosition", {Point(2, 3)}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&property.record(), L"type", {Text(L"TEXT")}), AC_RESULT_SUCCESS);
    const CAnnotationData annotation = area.model().GetAnnotationRoi("a");
    EXPECT_EQ(Points(annotation.points), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {4, 4}}));
    EXPECT_EQ(annotation.textPosition.x, 2);
    EXPECT_EQ(annotation.textPosition.y, 3);
    EXPECT_EQ(annotation.type, "TEXT");


    // The generated section lists every stored annotation: a refused edit of
    // a new id must not add one.
    EditArea fresh;
    std::string before;
    fresh.model().Generate(NOXL_SECTION_IMAGE_ANNOTATION, "", "", "", before);
    EXPECT_EQ(SetOnArea(fresh, L"AnnotationInfo", {{L"objectId", L"b"}}, L"colour", {Text(L"red")}),
              AC_RESULT_UNSUPPORTED_OPERATION);
    // The throwing path is tried as well as the returned error, since an entry made before the
    // conversion would stay behind when the exception leaves the setter.
    EXPECT_THROW(SetOnArea(fresh, L"AnnotationInfo", {{L"objectId", L"b"}}, L"text", {Integer(1)}), const char*);
    std::string after;
    fresh.model().Generate(NOXL_SECTION_IMAGE_ANNOTATION, "", "", "", after);
    EXPECT_EQ(after, before);
}

TEST(RegionSetters, StimulationRegionsLiveInTheFrameOfTheHandle)
{
    EditArea area;
    // Stimulation regions belong to one frame, so the handle is opened with a frame name as well
    // as the region id.
    FrameProperty property(area.area(), L"StimulationROIInfo", L"z002_0_1", {{L"roiId", L"3"}});
    ASSERT_EQ(Set(property.handle(), L"rotation", {Double(45.0)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetFrameData("z002_0_1").stimulationRois.at(3).rotation, 45.0);
    EXPECT_EQ(Set(property.handle(), L"colour", {Double(1.0)}), AC_RESULT_UNSUPPORTED_OPERATION);
    // Region 4 is new, so this refused edit must not create it, just as for the regions of the
    // area.
    FrameProperty other(area.area(), L"StimulationROIInfo", L"z002_0_1", {{L"roiId", L"4"}});
    EXPECT_EQ(Set(other.handle(), L"colour", {Double(1.0)}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(area.model().GetFrameData("z002_0_1").stimulationRois.count(4), 0u);
    // The area's own region maps must stay untouched; id 3 may exist in the frame only.
    EXPECT_TRUE(area.model().GetAnalysisRoiMap().empty());
    EXPECT_EQ(area.model().GetImagingRoiMap().count(3), 0u);
    // A handle of the area names no frame to store into, so even a known field with a valid value
    // fails.
    EXPECT_EQ(SetOnArea(area, L"StimulationROIInfo", {{L"roiId", L"3"}}, L"rotation", {Double(1.0)}),
              AC_RESULT_FAILURE);
}

TEST(RegionSetters, OverlayStylesAndLayers)
{
    EditArea area;
    AreaProperty top(area.handle(), L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o"}});
    ASSERT_EQ(Set(&top.record(), L"isItalicStyle", {Integer(1)}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&top.record(), L"isBoldStyle", {Integer(1)}), AC_RESULT_SUCCESS);
    // Setting the flag again adds the word again, so the list holds "Bold" twice. Clearing it must
    // then remove both entries and leave "Italic" alone; removing just the first would leave the
    // item bold.
    ASSERT_EQ(Set(&top.record(), L"isBoldStyle", {Integer(1)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetOverlayItemTopLayer("o").fontStyles,
              (std::vector<std::string>{"Italic", "Bold", "Bold"}));
    ASSERT_EQ(Set(&top.record(), L"isBoldStyle", {Integer(0)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetOverlayItemTopLayer("o").fontStyles, (std::vector<std::string>{"Italic"}));
    EXPECT_EQ(Set(&top.record(), L"colour", {Integer(0)}), AC_RESULT_UNSUPPORTED_OPERATION);

    ASSERT_EQ(SetOnArea(area, L"OverlayItemInfo", {{L"layer", L"top"}, {L"objectId", L"o"}}, L"lineWidth",
                        {Integer(3)}),
              AC_RESULT_SUCCESS);
    // The layer L"top" is not L"TOP", so the width goes to the middle layer's item and the top
    // item of the same object id keeps 0.
    EXPECT_EQ(area.model().GetOverlayItemMiddleLayer("o").lineWidth, 3);
    EXPECT_EQ(area.model().GetOverlayItemTopLayer("o").lineWidth, 0);
    // Setting needs the layer to be named, whereas the item list of the read rules takes a missing
    // layer as the middle one.
    EXPECT_EQ(SetOnArea(area, L"OverlayItemInfo", {{L"objectId", L"o"}}, L"lineWidth", {Integer(3)}),
              AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(IsBold("Bold"));
    EXPECT_FALSE(IsBold("bold"));
    EXPECT_TRUE(IsItalic("Italic"));
}

TEST(RegionSetters, LutPlanesOfMainAndReferenceChannels)
{
    EditArea area;
    ASSERT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}, {L"planeName", L"red"}}, L"gamma", {Double(1.5)}),
              AC_RESULT_SUCCESS);
    // The suffix "_ref" selects the reference table and is not part of the key: the value ends up
    // under "1" there, beside the main channel's own "1". The two gammas, 1.5 and 2.5, show that
    // neither overwrites the other.
    ASSERT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1_ref"}, {L"planeName", L"red"}}, L"gamma",
                        {Double(2.5)}),
              AC_RESULT_SUCCESS);
    ASSERT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}, {L"planeName", L"red"}}, L"shadowPercent",
                        {Integer(4)}),
              AC_RESULT_SUCCESS);
    ASSERT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}, {L"planeName", L"green"}}, L"resolution",
                        {Integer(4096)}),
              AC_RESULT_SUCCESS);
    ASSERT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}, {L"planeName", L"blue"}},
                        L"highlightHighResolutionPercent", {Double(99.5)}),
              AC_RESULT_SUCCESS);
    // The reference lets the checks at the end of the test see the name that is set later.
    // Indexing adds a missing channel, so the checks for absent channels use count instead.
    CLutData& main = area.model().GetLut()["1"];
    EXPECT_EQ(main.params.at("red").gamma, 1.5);
    EXPECT_EQ(main.params.at("red").shadowPercent, 4);
    // The high-resolution percentage is optional and stays unset until it is set itself; the plain
    // shadowPercent does not fill it in.
    EXPECT_FALSE(main.params.at("red").highlightHighResolutionPercent.has_value());
    EXPECT_EQ(main.params.at("blue").highlightHighResolutionPercent, 99.5);
    EXPECT_EQ(main.resolution, 4096);
    EXPECT_EQ(main.params.count("green"), 0u);  // a LUT field makes no plane
    EXPECT_EQ(area.model().GetReferencetLut()["1"].params.at("red").gamma, 2.5);
    EXPECT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}}, L"gamma", {Double(1.0)}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}, {L"planeName", L"blue"}}, L"hue", {Double(1.0)}),
              AC_RESULT_UNSUPPORTED_OPERATION);

    // A display value of a plane the LUT text does not hold, or a
    // high-resolution percentage of a reference channel, is never written:
    // refused before the channel's table is even made.
    const struct {
        const wchar_t* channel;
        const wchar_t* plane;
        const wchar_t* name;
        AC_VALUE value;
        AC_Result expected;
    } refused[] = {
        {L"2", L"R", L"gamma", Double(1.0), AC_RESULT_INVALID_PARAM},
        {L"2", L"purple", L"highlight", Integer(9), AC_RESULT_INVALID_PARAM},
        {L"2", L"data", L"shadowHighResolutionPercent", Double(1.0), AC_RESULT_INVALID_PARAM},
        {L"2", L"", L"intensity", Double(1.0), AC_RESULT_INVALID_PARAM},
        {L"2_ref", L"red", L"highlightHighResolutionPercent", Double(1.0), AC_RESULT_UNSUPPORTED_OPERATION},
        {L"2_ref", L"red", L"shadowHighResolutionPercent", Double(1.0), AC_RESULT_UNSUPPORTED_OPERATION},
    };
    // Channel 2 is used by these cases alone, so finding it in neither table afterwards shows that
    // not one of them made an entry.
    for (const auto& c : refused) {
        SCOPED_TRACE(Utf16ToUtf8(c.plane) + " " + Utf16ToUtf8(c.name));
        EXPECT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", c.channel}, {L"planeName", c.plane}}, c.name, {c.value}),
                  c.expected);
    }
    EXPECT_EQ(area.model().GetLut().count("2"), 0u);
    EXPECT_EQ(area.model().GetReferencetLut().count("2"), 0u);
    // The table's own fields take any plane name.
    EXPECT_EQ(SetOnArea(area, L"LUTInfo", {{L"channelId", L"1"}, {L"planeName", L"R"}}, L"name", {Text(L"Fire")}),
              AC_RESULT_SUCCESS);
    // The name belongs to the channel's table and not to a plane, so "R", refused for gamma above,
    // is accepted here and still makes no plane.
    EXPECT_EQ(main.name, "Fire");
    EXPECT_EQ(main.params.count("R"), 0u);
}

TEST(RegionSetters, ImageProcessingListsAreReplacedWhole)
{
    EditArea area;
    AreaProperty property(area.handle(), L"INDUSTRY_ImageProcessingInfo", {{L"id", L"p"}});
    ASSERT_EQ(Set(&property.record(), L"key", {Text(L"a"), Text(L"b"), Text(L"c")}), AC_RESULT_SUCCESS);
    // Two keys replace three; the old third key "c" must not remain at the end.
    ASSERT_EQ(Set(&property.record(), L"key", {Text(L"x"), Text(L"y")}), AC_RESULT_SUCCESS);
    // The wrong second element throws, and the list checked below is still x and y, so "z" was not
    // stored on its own.
    EXPECT_THROW(Set(&property.record(), L"key", {Text(L"z"), Integer(1)}), const char*);
    // Keys and values are set separately and need not match in number: the entry ends with two
    // keys and one value.
    ASSERT_EQ(Set(&property.record(), L"value", {Text(L"1")}), AC_RESULT_SUCCESS);
    const CImageProcessingInfo& entry = area.model().GetImageProcessingInfo().at("p");
    EXPECT_EQ(entry.keys, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(entry.values, (std::vector<std::string>{"1"}));
    EXPECT_EQ(Set(&property.record(), L"colour", {Text(L"1")}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(SetOnArea(area, L"INDUSTRY_ImageProcessingInfo", {}, L"order", {Integer(1)}), AC_RESULT_INVALID_PARAM);
}

}  // namespace
