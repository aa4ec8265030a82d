// Image-side edits of read-write areas mirrored to their "Acquisition"
// counterparts, over a laser-scanning image-properties section that holds
// both descriptions, with the library's own rules (echo rules of
// tests/edit-rules where the library has none yet).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Edits/AcquisitionSync.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Writing/ImagePositionWrite.h"
#include "NOXAccessor/tests/EditRuleTable.h"
#include "NOXAccessor/tests/SyncTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/AcValues.h"

namespace {

using vordal::test::D;
using vordal::test::Double;
using vordal::test::Gives;
using vordal::test::I;
using vordal::test::ImageSetArea;
using vordal::test::Integer;
using vordal::test::NoxImageSetSpec;
using vordal::test::P;
using vordal::test::Property;
using vordal::test::Read;
using vordal::test::SyncSpec;
using vordal::test::Point;
using vordal::test::RuleAnswer;
using vordal::test::S;
using vordal::test::Text;

// Size of the library-wide registry of area property handles, read under the registry's own mutex.
// The tests compare sizes before and after an edit, so handles registered earlier do not matter.
size_t RegisteredProperties()
{
    CLock lock(g_AreaPropMutex);
    return g_HAreaPropertyHandleRegGCVect.Size();
}

TEST(AcquisitionSync, MirroredKeysAndTheirCounterparts)
{
    for (const wchar_t* key :
         {L"ChannelInfo", L"AxisInfo", L"EnabledChannelIdList", L"ImagingROIInfo", L"ImagingROIList", L"PixelLength"}) {
        EXPECT_TRUE(IsNeedSyncImageInfoAndAcquisition(key, L"Update")) << Utf16ToUtf8(key);
        EXPECT_TRUE(IsNeedSyncImageInfoAndAcquisition(key, L"Delete")) << Utf16ToUtf8(key);
    }
    // Keys this rule does not mirror: the acquisition side itself, which would otherwise be
    // mirrored again, and the key with a small p, as the match is case-sensitive. ImageSize is
    // refused here although its edit does reach the acquisition, by way of the scanner type, as
    // the last tests show.
    for (const wchar_t* key : {L"ImageSize", L"AcquisitionPixelLength", L"LUTInfo", L"Axes", L"pixelLength"}) {
        EXPECT_FALSE(IsNeedSyncImageInfoAndAcquisition(key, L"Update")) << Utf16ToUtf8(key);
    }
}

// The acquisition side changes with the same name and values; the image
// side then runs its own rule.
TEST(AcquisitionSync, PixelLengthUpdateReachesBothSides)
{
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    const Property length(area.area(), L"PixelLength");
    ASSERT_EQ(length.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(length.Set(L"xLength", {Double(0.75)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Read(area.area(), L"AcquisitionPixelLength", {}, L"xLength"), Gives({D(0.75)}));
    EXPECT_EQ(Read(area.area(), L"PixelLength", {}, L"xLength"), Gives({D(0.75)}));
    // The fixture's 0.5 stays, so the mirrored edit carries the one value named and does not
    // rewrite the whole pixel length.
    EXPECT_EQ(Read(area.area(), L"AcquisitionPixelLength", {}, L"yLength"), Gives({D(0.5)}));
}

// Each deleted id goes from the acquisition list first, then from the
// enabled list.
TEST(AcquisitionSync, DeletedChannelIdsLeaveTheAcquisitionListFirst)
{
    // Under these rules an acquisition delete leaves an element of its own in the section text.
    // The positions of the elements then show the order in which the deletes ran, which the final
    // lists alone could not.
    const vordal::test::ScopedEditRules rules;
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    tagImagePropertyAdditionalInfo request;
    AC_HPROPERTY enabled = nullptr;
    ASSERT_EQ(GetAreaPropertyHandle(L"EnabledChannelIdList", L"", request, nullptr, &area.area(), &enabled),
              AC_RESULT_SUCCESS);
    std::vector<AC_VALUE> ids = {Text(L"A"), Text(L"B")};
    EXPECT_EQ(_AC_DeleteProperty(enabled, L"id", ids.data(), 2), AC_RESULT_SUCCESS);
    _AC_ReleaseProperty(enabled);
    const std::string text = area.Section(NOXL_SECTION_IMAGE_PROPERTIES);
    const size_t acquisitionA = text.find("<acquisitionDeleted key=\"AcquisitionChannelIdList\" id=\"A\"/>");
    const size_t enabledA = text.find("value=\"A\"");
    const size_t acquisitionB = text.find("<acquisitionDeleted key=\"AcquisitionChannelIdList\" id=\"B\"/>");
    const size_t enabledB = text.find("value=\"B\"");
    // The positions are checked for npos because it is the largest size_t: a missing acquisitionB
    // would still pass as lying after enabledA. For the same reason enabledB gets its own check at
    // the end, while a missing enabledA already fails against acquisitionB.
    ASSERT_NE(acquisitionA, std::string::npos);
    ASSERT_NE(acquisitionB, std::string::npos);
    EXPECT_LT(acquisitionA, enabledA);
    EXPECT_LT(enabledA, acquisitionB);
    EXPECT_LT(acquisitionB, enabledB);
    EXPECT_NE(enabledB, std::string::npos);
}

// The laser-scanning section with a second imaging region, id 2, beside
// region 1.
std::string TwoRegionSection()
{
    std::string text = vordal::test::LsmSection();
    const std::string first = vordal::test::FixturePolygonRegion("commonimage:region");
    std::string second = first;
    // Both id texts are six characters long and only the first match changes, so the copy differs
    // from region 1 in that one place.
    second.replace(second.find("id=\"1\""), 6, "id=\"2\"");
    const size_t at = text.find(first);
    // A function that returns a value cannot use an ASSERT macro, so the failure is recorded here
    // and the unchanged section returned; an insert position computed from npos would be
    // meaningless.
    EXPECT_NE(at, std::string::npos);
    return at == std::string::npos ? text : text.insert(at + first.size(), second);
}

// Edits of one imaging region share one acquisition handle; another region
// swaps it; the handle is the area's, not the host's.
TEST(AcquisitionSync, RegionEditsShareOneAcquisitionHandle)
{
    ImageSetArea area(SyncSpec(TwoRegionSection()), AC_OM_READ_WRITE);
    // Counted with the area open but before the test opens a property handle, so each later
    // difference comes from the handles made below.
    const size_t before = RegisteredProperties();
    {
        const Property roi(area.area(), L"ImagingROIInfo", {{L"roiId", L"1"}});
        EXPECT_EQ(roi.Set(L"transmissivity", {Integer(40)}), AC_RESULT_SUCCESS);
        const AC_HPROPERTY cached = area.area().pproperty_handle;
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(roi.Set(L"transmissivity", {Integer(45)}), AC_RESULT_SUCCESS);
        EXPECT_EQ(area.area().pproperty_handle, cached);
        EXPECT_EQ(RegisteredProperties(), before + 2);  // the host's and the cached one
    }
    EXPECT_EQ(Read(area.area(), L"AcquisitionImagingROIInfo", {{L"roiId", L"1"}}, L"transmissivity"),
              Gives({I(45)}));
    EXPECT_EQ(Read(area.area(), L"ImagingROIInfo", {{L"roiId", L"1"}}, L"transmissivity"), Gives({I(45)}));
    {
        // Region 2 needs a handle with another roiId. The count stays at two, this host handle and
        // one cached handle; if the old one were kept beside the new one it would be before + 3.
        const Property other(area.area(), L"ImagingROIInfo", {{L"roiId", L"2"}});
        EXPECT_EQ(other.Set(L"transmissivity", {Integer(10)}), AC_RESULT_SUCCESS);
        const auto* cached = NOX_AC_GetAreaPropertyHandle(area.area().pproperty_handle);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->request_info.mPropertyAdditionalInfoMap.at(L"roiId"), L"2");
        EXPECT_EQ(RegisteredProperties(), before + 2);
    }
    // An edit of another acquisition key lets the cached handle go.
    const Property length(area.area(), L"PixelLength");
    EXPECT_EQ(length.Set(L"xLength", {Double(0.75)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.area().pproperty_handle, nullptr);
    EXPECT_EQ(RegisteredProperties(), before + 1);
}

// Through the accessor's own read-write open, the area's release frees the
// cached handle.
TEST(AcquisitionSync, AreaReleaseFreesTheCachedHandle)
{
    const vordal::test::AccessorConnection connection;
    const vordal::test::TempDir dir;
    vordal::test::WriteImageSet(dir / "sync.nox", SyncSpec());
    AC_HFILE file = nullptr;
    ASSERT_EQ(_AC_Open(vordal::test::Wide(dir / "sync.nox").c_str(), AC_OM_READ_WRITE, &file), AC_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetArea(group, 0, 0, &area), AC_RESULT_SUCCESS);
    // Counted after the area is open, so the difference of one below is the cached handle alone:
    // roi is released at the end of its block.
    const size_t before = RegisteredProperties();
    {
        const Property roi(*NOX_AC_GetAreaInfoFromHandle(area), L"ImagingROIInfo", {{L"roiId", L"1"}});
        EXPECT_EQ(roi.Set(L"transmissivity", {Integer(40)}), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(RegisteredProperties(), before + 1);
    // Area, group and file are released in the reverse of their opening order. The count is taken
    // right after the area's release, so the freeing cannot be left to the group or the file.
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    EXPECT_EQ(RegisteredProperties(), before);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

// The acquisition's maximum size follows the first imaging region's shape.
TEST(AcquisitionSync, AxisMaxSizeFollowsTheRegionShape)
{
    // With a 512 x 256 image a line gives the height, 256, a point gives 512 * 256 = 131072, and a
    // polygon leaves the requested 1000 as it is.
    const struct {
        const wchar_t* type;
        int acquisition;
    } cases[] = {{L"LINE", 256}, {L"POINT", 131072}, {L"POLYGON", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.type));
        ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
        area.area().image_definition.nwidth = 512;
        area.area().image_definition.nheight = 256;
        // Region 2 is a point in each case, so a rule that looked past the first region would give
        // 131072 for the line and the polygon too.
        ImagingRegionTypesOf(&area.area()) = {{L"1", c.type}, {L"2", L"POINT"}};
        const Property axis(area.area(), L"AxisInfo", {{L"axisName", L"ZSTACK"}});
        EXPECT_EQ(axis.Set(L"maxSize", {Integer(1000)}), AC_RESULT_SUCCESS);
        EXPECT_EQ(Read(area.area(), L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"maxSize"), Gives({I(1000)}));
        EXPECT_EQ(Read(area.area(), L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, L"maxSize"),
                  Gives({I(c.acquisition)}));
    }
}

// The acquisition axis takes no parameter name or base position: those
// edits are the image axis's alone, stored without a mirrored edit (which
// would be refused and take the image-side edit with it).
TEST(AcquisitionSync, ImageOnlyAxisNamesAreStoredWithoutAMirror)
{
    const vordal::test::RuleParams zStack = {{L"axisName", L"ZSTACK"}};
    const struct {
        const wchar_t* name;
        AC_VALUE value;
        RuleAnswer expected;
    } cases[] = {{L"paramName", Text(L"Piezo"), Gives({S(L"Piezo")})},
                 {L"basePosition", Double(2.5), Gives({D(2.5)})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
        // The start value serves as witness: it is read before the edit and must give the same
        // answer after it.
        const RuleAnswer acquired = Read(area.area(), L"AcquisitionAxisInfo", zStack, L"start");
        const Property axis(area.area(), L"AxisInfo", zStack);
        EXPECT_EQ(axis.Set(c.name, {c.value}), AC_RESULT_SUCCESS);
        EXPECT_EQ(Read(area.area(), L"AxisInfo", zStack, c.name), c.expected);
        EXPECT_EQ(Read(area.area(), L"AcquisitionAxisInfo", zStack, L"start"), acquired);
    }
}

TEST(AcquisitionSync, UpdateValueCases)
{
    // The parameter list holds only pointers, so the key and the value text must outlive it. The
    // value is arbitrary; the key is what the cases turn on.
    const wchar_t* zStackKey = L"ZSTACK";
    std::wstring anything = L"any";
    AC_PARAM_ELEMENT zStack;
    zStack.pszKey = zStackKey;
    zStack.pValue = anything.data();
    AC_PARAM onlyZStack;
    onlyZStack.nSize = 1;
    onlyZStack.pElements = &zStack;
    // A line takes the height unless the area has both Z and time and the request names ZSTACK;
    // either condition alone still gives 256. A point takes width times height, and 70000 * 70000
    // = 4900000000 is above the largest int, so it is held at INT_MAX. An unknown size of -1 or
    // another key leaves 1000.
    const struct {
        const char* name;
        const wchar_t* type;
        int width;
        int height;
        bool zAndTime;
        const AC_PARAM* params;
        const wchar_t* key;
        int expected;
    } cases[] = {
        {"line", L"LINE", 512, 256, false, nullptr, L"AcquisitionAxisInfo", 256},
        {"line with Z and time, asked for ZSTACK", L"LINE", 512, 256, true, &onlyZStack, L"AcquisitionAxisInfo", 1000},
        {"line with Z and time only", L"LINE", 512, 256, true, nullptr, L"AcquisitionAxisInfo", 256},
        {"line asked for ZSTACK without time", L"LINE", 512, 256, false, &onlyZStack, L"AcquisitionAxisInfo", 256},
        {"point", L"POINT", 512, 256, false, nullptr, L"AcquisitionAxisInfo", 131072},
        {"point beyond 32 bits", L"POINT", 70000, 70000, false, nullptr, L"AcquisitionAxisInfo", INT_MAX},
        {"width unknown", L"POINT", -1, 256, false, nullptr, L"AcquisitionAxisInfo", 1000},
        {"height unknown", L"LINE", 512, -1, false, nullptr, L"AcquisitionAxisInfo", 1000},
        {"other key", L"LINE", 512, 256, false, nullptr, L"AcquisitionImagingROIInfo", 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tagAREA_HANDLE area;
        area.image_definition.nwidth = c.width;
        area.image_definition.nheight = c.height;
        area.map_imaging_roi_type = {{L"1", c.type}};
        if (c.zAndTime) {
            area.xml_generator.GetAxis("ZSTACK");
            area.xml_generator.GetAxis("TIMELAPSE");
        }
        EXPECT_EQ(IsZT(&area), c.zAndTime);
        AC_VALUE value = Integer(1000);
        // The value is changed in place; its type must stay an integer, also at the INT_MAX limit.
        UpdateValue(&area, c.key, c.params, L"maxSize", &value, 1);
        EXPECT_EQ(value.value.nInteger, c.expected);
        EXPECT_EQ(value.nType, AC_VT_INTEGER);
    }
    // With a known size but no imaging region there is no shape to follow, so the value stays.
    tagAREA_HANDLE noRegions;
    noRegions.image_definition = {512, 256, -1, -1};
    AC_VALUE value = Integer(1000);
    UpdateValue(&noRegions, L"AcquisitionAxisInfo", nullptr, L"maxSize", &value, 1);
    EXPECT_EQ(value.value.nInteger, 1000);
    EXPECT_TRUE(IsT(&onlyZStack));
    // The list points at zStack, so changing the key here changes what onlyZStack asks for. IsT
    // holds for the ZSTACK key but not for TIMELAPSE, and a null list is answered with false.
    zStack.pszKey = L"TIMELAPSE";
    EXPECT_FALSE(IsT(&onlyZStack));
    EXPECT_FALSE(IsT(nullptr));
}

TEST(AcquisitionSync, ParameterListViewsTheRequest)
{
    // The map sorts its keys, so channelId comes first although roiId is written first, and
    // element 1 is the region with value 1.
    const std::map<std::wstring, std::wstring> request = {{L"roiId", L"1"}, {L"channelId", L"A"}};
    const AcParamList params(GetAcParam(request), &DeleteAcParam);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->nSize, 2);
    // Addresses are compared, not texts: the element points into the map's own key, so the request
    // must outlive the parameter list.
    EXPECT_EQ(params->pElements[0].pszKey, request.begin()->first.c_str());
    EXPECT_STREQ(static_cast<const wchar_t*>(params->pElements[1].pValue), L"1");
    // An empty request still gives a list, of size 0, rather than null; CopyValue below does
    // answer null for a null source or a count of 0.
    const AcParamList none(GetAcParam({}), &DeleteAcParam);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nSize, 0);
    EXPECT_EQ(CopyValue(nullptr, 3), nullptr);
    const AC_VALUE one = Text(L"x");
    EXPECT_EQ(CopyValue(&one, 0), nullptr);
    EXPECT_EQ(CopyValue(&one, 1)[0].value.pszString, one.value.pszString);  // texts are not duplicated
}

// The image size reaches the acquisition image information of the file's
// scanner type only.
TEST(AcquisitionSync, ImageSizeReachesTheScannerTypesAcquisition)
{
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    const Property size(area.area(), L"ImageSize");
    EXPECT_EQ(size.Set(L"size", {Point(640, 480)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Read(area.area(), L"ImageSize", {}, L"size"), Gives({P(640, 480)}));
    // The fixture's scanner type is Galvano, so that entry follows the image size while the
    // Resonant one keeps its 256 x 128.
    EXPECT_EQ(Read(area.area(), L"AcquisitionImageInfo", {{L"type", L"Galvano"}}, L"size"), Gives({P(640, 480)}));
    EXPECT_EQ(Read(area.area(), L"AcquisitionImageInfo", {{L"type", L"Resonant"}}, L"size"), Gives({P(256, 128)}));
}

TEST(AcquisitionSync, WithoutScannerTypeTheImageSizeStays)
{
    std::string section = vordal::test::LsmSection();
    const std::string configuration = "<lsmimage:scannerType>Galvano</lsmimage:scannerType>";
    section.erase(section.find(configuration), configuration.size());
    ImageSetArea area(SyncSpec(section), AC_OM_READ_WRITE);
    // The failing read sets the expectation: the edit must return the same result as the scanner
    // type lookup.
    const AC_Result scanner = Read(area.area(), L"ScannerType", {}, L"type").result;
    ASSERT_NE(scanner, AC_RESULT_SUCCESS);
    const Property size(area.area(), L"ImageSize");
    EXPECT_EQ(size.Set(L"size", {Point(640, 480)}), scanner);
    // The refused edit must leave nothing half done: the size stays 512 x 256 and the section is
    // not marked as updated.
    EXPECT_EQ(Read(area.area(), L"ImageSize", {}, L"size"), Gives({P(512, 256)}));
    EXPECT_FALSE(area.sections().IsSectionUpdated(NOXL_SECTION_IMAGE_PROPERTIES));
    EXPECT_EQ(SyncImageInfoAndAcquisitionForChannelImageSize(&area.area(), nullptr), AC_RESULT_INVALID_PARAM);
}

}  // namespace
