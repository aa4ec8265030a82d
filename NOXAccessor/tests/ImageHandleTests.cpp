// Image handles: frame and fragment keys, the refusals of _AC_GetImage, the
// release, the next-image walk and the reference device kind of each area.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "NOXAccessor/Images/ImageHandles.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/Images/NextImage.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/ImageTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::HostedArea;
using vordal::test::ImageSetFramePixels;
using vordal::test::Library;
using vordal::test::LogCapture;
using vordal::test::NoxImageSetSpec;

// The order is lambda, z, t, for the numbers and the flags alike. The tests use the struct in two
// roles: as a zero-based position to name, and as an area's frame_index, where the numbers are
// digit widths.
tagFRAME_INDEX Position(int32_t lambda, int32_t z, int32_t t, bool hasLambda, bool hasZ, bool hasT)
{
    tagFRAME_INDEX position;
    position.nlambda = lambda;
    position.nz = z;
    position.nt = t;
    position.blambda = hasLambda;
    position.bz = hasZ;
    position.bt = hasT;
    return position;
}

TEST(ImageKeys, FrameKeysFollowWidthsAndNamedAxes)
{
    tagAREA_HANDLE area;
    area.frame_index = Position(3, 3, 3, true, true, true);
    area.frame_split = {0, 1};
    struct Case {
        tagFRAME_INDEX position;
        bool xyOnly;
        const wchar_t* key;
    };
    area.frame_index.nlambda = 3;
    // Positions count from 0 and keys from 1: lambda 0, z 4, t 9 gives l001z005t010 at width 3,
    // and frame_split adds _0_1. A cleared flag drops its axis even though the area has a width
    // for it. The width only pads: 12345 becomes t12346, with no digit cut off.
    for (const Case& c : {
             Case{Position(0, 4, 9, true, true, true), false, L"l001z005t010_0_1"},
             Case{Position(0, 4, 9, false, true, true), false, L"z005t010_0_1"},
             Case{Position(0, 4, 12345, false, true, true), false, L"z005t12346_0_1"},
         }) {
        std::wstring key;
        EXPECT_EQ(BuildFrameKey(&area, c.position, false, c.xyOnly, key), AC_RESULT_SUCCESS);
        EXPECT_EQ(key, c.key);
    }
    // An XY-only image still names its time, with no padding for width 0.
    tagAREA_HANDLE xy;
    xy.frame_split = {0, 1};
    std::wstring key;
    EXPECT_EQ(BuildFrameKey(&xy, Position(0, 0, 0, false, false, true), false, true, key), AC_RESULT_SUCCESS);
    EXPECT_EQ(key, L"t1_0_1");
}

TEST(ImageKeys, FragmentKeysGoSplitBySplit)
{
    // The number after the frame part is replaced by the split, so l001_0_2 with two splits gives
    // l001_0_2 and l001_1_2. Fragments run fastest: two splits of three fragments make six keys.
    EXPECT_EQ(MainFragmentKeys(L"l001_0_2", L"CH1", 2, 3),
              (std::vector<std::wstring>{L"l001_0_2_CH1_0", L"l001_0_2_CH1_1", L"l001_0_2_CH1_2", L"l001_1_2_CH1_0",
                                         L"l001_1_2_CH1_1", L"l001_1_2_CH1_2"}));
    // The number joins the prefix without an underscore, and the channel loses its _ref, so
    // CH1_ref with two fragments ends in CH1_0 and CH1_1.
    EXPECT_EQ(ReferenceFragmentKeys(L"REF_CAMERA", 0, L"CH1_ref", 2),
              (std::vector<std::wstring>{L"REF_CAMERA0_CH1_0", L"REF_CAMERA0_CH1_1"}));
}

TEST(ImageKeys, ReferenceKeysNeedAKnownDeviceKind)
{
    vordal::test::RegisteredArea area;
    area->frame_split = {0, 1};
    for (const auto& [kind, expected] : std::vector<std::pair<int32_t, std::wstring>>{
             {kReferenceDeviceLsm, L"REF_LSM0"}, {kReferenceDeviceCamera, L"REF_CAMERA0"}}) {
        area->nref_lsm_or_camera = kind;
        std::wstring key;
        EXPECT_EQ(BuildFrameKey(area.get(), {}, true, false, key), AC_RESULT_SUCCESS);
        EXPECT_EQ(key, expected);
        // The write-mode call appends to the string it is given; the x shows that earlier text
        // stays in front. A caller that wants a bare key must pass an empty string.
        std::wstring written = L"x";
        EXPECT_EQ(CreateFrameIndexForWriteMode(area.get(), {}, true, written), AC_RESULT_SUCCESS);
        EXPECT_EQ(written, L"x" + expected);
    }
    // With an unknown device kind both builders fail, and the write-mode one leaves the caller's
    // text as it was.
    area->nref_lsm_or_camera = kReferenceDeviceUnknown;
    std::wstring key = L"kept";
    EXPECT_EQ(CreateFrameIndexForWriteMode(area.get(), {}, true, key), AC_RESULT_FAILURE);
    EXPECT_EQ(key, L"kept");
    EXPECT_EQ(BuildFrameKey(area.get(), {}, true, false, key), AC_RESULT_FAILURE);
}

TEST(ImageKeys, WriteModeKeysEndInTheFixedSplit)
{
    vordal::test::RegisteredArea area;
    // Widths 2 and 3 turn z 1 into z02 and t 7 into t008.
    area->frame_index = Position(0, 2, 3, false, true, true);
    area->frame_split = {4, 5};  // not used for writing
    area->xml_generator.GetAxis("TIMELAPSE").maxSize = 100;
    std::wstring key;
    EXPECT_EQ(CreateFrameIndexForWriteMode(area.get(), Position(0, 1, 7, false, true, true), false, key),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(key, L"z02t008_0_1");
    EXPECT_FALSE(GetXyPresent(area->xml_generator.GetAxisMap()));
    // An axis of size 0 counts as absent, though its entry was filled before: at size 100 the
    // image is not XY-only, back at 0 it is.
    area->xml_generator.GetAxis("TIMELAPSE").maxSize = 0;
    EXPECT_TRUE(GetXyPresent(area->xml_generator.GetAxisMap()));
}

// Time 10 frames of two channels, three fragments each; the third fragment
// of channel CH2's frame t 4 was never indexed.
NoxImageSetSpec TimeSpec()
{
    // Six rows in three fragments make two rows each. With framesPerUnit 4 and 6, times 0 to 3 lie
    // in unit 0 and 4 to 9 in unit 1. Ten frames need two digits and keys count from 1, so time 4
    // is named t05.
    NoxImageSetSpec spec;
    spec.width = 4;
    spec.height = 6;
    spec.channels = {{"CH1"}, {"CH2"}};
    spec.axes = {{"TIMELAPSE", 10}};
    spec.fragmentsPerFrame = 3;
    spec.framesPerUnit = {4, 6};
    spec.referenceChannels = {{"CH1"}};
    spec.unindexedFragments = {"t05_0_1_CH2_2"};
    return spec;
}

class ImageHandles : public Library {};

TEST_F(ImageHandles, RefusalsCarryTheirResults)
{
    const HostedArea host(TimeSpec());
    AC_HIMAGE image = nullptr;
    // A row holds the result of the internal call and the number the public GetImage returns for
    // it. The two do not map one to one: an invalid axis value and an invalid parameter both come
    // out as 1.
    struct Case {
        const wchar_t* channel;
        std::vector<AC_AXIS_INFO> axes;
        AC_Result result;
        int publicResult;
    };
    // The reference image is refused at time 1, and also at time 0 once a z axis is named, even at
    // 0. Valid times are 0 to 9, so 10 is a frame that does not exist, while -1 is refused as a
    // value.
    for (const Case& c : {
             Case{L"CH1_ref", {{AC_AT_TIME, 1}}, AC_RESULT_NO_FRAME, 10},
             Case{L"CH1_ref", {{AC_AT_TIME, 0}, {AC_AT_Z, 0}}, AC_RESULT_NO_FRAME, 10},
             Case{L"CH1", {{AC_AT_TIME, -1}}, AC_RESULT_INVALID_AXIS_VALUE, 1},
             Case{L"CH1", {{AC_AT_TIME, 10}}, AC_INVALID_FRAME, 14},
             Case{L"CH9", {{AC_AT_TIME, 0}}, AC_RESULT_INVALID_PARAM, 1},
         }) {
        std::vector<AC_AXIS_INFO> axes = c.axes;
        EXPECT_EQ(_AC_GetImage(host.area(), c.channel, axes.data(), static_cast<int>(axes.size()), &image), c.result)
            << c.axes.front().nNumber;
        EXPECT_EQ(GetImage(host.accessor(), host.area(), c.channel, axes.data(), static_cast<int>(axes.size()), &image),
                  c.publicResult);
    }
    // Four axes are one more than lambda, z and t. The next two calls pass a count of 1, which
    // leaves the null channel, then an address that is no area handle, as the reason for the
    // refusal.
    AC_AXIS_INFO four[4] = {};
    EXPECT_EQ(_AC_GetImage(host.area(), L"CH1", four, 4, &image), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetImage(host.area(), nullptr, four, 1, &image), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetImage(&image, L"CH1", four, 1, &image), AC_RESULT_INVALID_PARAM);
}

TEST_F(ImageHandles, PartlyIndexedFrameBindsTheFragmentsFound)
{
    const NoxImageSetSpec spec = TimeSpec();
    const HostedArea host(spec);
    AC_AXIS_INFO t4[] = {{AC_AT_TIME, 4}};
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(_AC_GetImage(host.area(), L"CH2", t4, 1, &image), AC_RESULT_SUCCESS);
    const tagIMAGE_HANDLE* record = NOX_AC_GetImageInfoFromHandle(image);
    // nfragment_count tells how many fragments the frame should have, vdata_blocks holds those
    // found: 3 against 2. The count is therefore no bound for the blocks. Time 4 is the first
    // frame of unit 1.
    EXPECT_EQ(record->nfragment_count, 3);
    EXPECT_EQ(record->vdata_blocks.size(), 2u);
    EXPECT_EQ(record->nfile_unit, 1);
    // The rows of the missing fragment read as zeros.
    std::string expected = ImageSetFramePixels(spec, 4, "CH2");
    // Two fragments of two rows, 4 pixels wide at one byte each, fill the first 16 bytes.
    std::fill(expected.begin() + 16, expected.end(), '\0');
    EXPECT_EQ(host.WholeFrame(image), expected);
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
}

TEST_F(ImageHandles, SecondReleaseIsRefusedAndLogged)
{
    const HostedArea host(TimeSpec());
    AC_AXIS_INFO t0[] = {{AC_AT_TIME, 0}};
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(_AC_GetImage(host.area(), L"CH1", t0, 1, &image), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
    // Capture starts after the good release, so the messages found come from the refused ones.
    const LogCapture log;
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO RELEASE IMAGE : INVALID IMAGE HANDLE"));
    EXPECT_EQ(_AC_ReleaseImage(nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO RELEASE IMAGE : IMAGE HANDLE IS NULL"));
}

// Walks n steps of the next-image iteration; the (channel, t, z) served.
std::vector<std::tuple<std::wstring, int64_t, int64_t>> Walk(AC_HAREA area, std::vector<const wchar_t*> channels,
                                                              AC_AXIS_INFO* axes, int count, int steps)
{
    // The axes array is read after each call, since the call writes the served position into it. A
    // second Walk over the same array goes on from the position the first one left.
    std::vector<std::tuple<std::wstring, int64_t, int64_t>> served;
    for (int i = 0; i < steps; ++i) {
        AC_HIMAGE image = nullptr;
        const AC_Result result =
            _AC_GetNextImage(area, channels.data(), static_cast<int>(channels.size()), axes, count, &image);
        if (result != AC_RESULT_SUCCESS) {
            // A refusal ends the walk as a row of its own, so one comparison covers the images
            // served and the reason for the stop.
            served.emplace_back(L"result " + std::to_wstring(result), 0, 0);
            break;
        }
        const tagIMAGE_HANDLE* record = NOX_AC_GetImageInfoFromHandle(image);
        int64_t t = 0;
        int64_t z = 0;
        // An axis that is not time is taken as z, so the two may come in either order, but lambda
        // must not be passed.
        for (int a = 0; a < count; ++a) {
            (axes[a].nType == AC_AT_TIME ? t : z) = axes[a].nNumber;
        }
        served.emplace_back(record->strchannel_id, t, z);
        _AC_ReleaseImage(image);
    }
    return served;
}

TEST_F(ImageHandles, NextImageWalkOrderAndRefusals)
{
    const HostedArea host(TimeSpec());
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 8}};
    using Step = std::tuple<std::wstring, int64_t, int64_t>;
    // The first call serves the given position itself. Channels run faster than time: both at 8,
    // then CH1 at 9. That leaves CH2 at 9 for the next walk, after which result 7 reports the end.
    EXPECT_EQ(Walk(host.area(), {L"CH1", L"CH2"}, axes, 1, 3),
              (std::vector<Step>{{L"CH1", 8, 0}, {L"CH2", 8, 0}, {L"CH1", 9, 0}}));
    // The same channels in another order go on where the walk stood.
    EXPECT_EQ(Walk(host.area(), {L"CH2", L"CH1"}, axes, 1, 3),
              (std::vector<Step>{{L"CH2", 9, 0}, {L"result 7", 0, 0}}));
    const wchar_t* reference[] = {L"CH1", L"CH1_ref"};
    AC_HIMAGE image = nullptr;
    // One reference channel is enough to refuse the list. The later calls shorten the same array:
    // 0 is no list at all, and 1 leaves just CH1, so there the negative time is at fault.
    EXPECT_EQ(_AC_GetNextImage(host.area(), reference, 2, axes, 1, &image), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_GetNextImage(host.area(), reference, 0, axes, 1, &image), AC_RESULT_INVALID_PARAM);
    AC_AXIS_INFO negative[] = {{AC_AT_TIME, -2}};
    EXPECT_EQ(_AC_GetNextImage(host.area(), reference, 1, negative, 1, &image), AC_RESULT_INVALID_AXIS_VALUE);
}

// Every plane once, z 10 after z 9 (a key of t × 100 + z × 10 + lambda
// would take z 10 for t 1, z 0), with a one-channel list.
TEST_F(ImageHandles, ZStackOfTwelvePlanesWalksInOrder)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes = {{"ZSTACK", 12}, {"TIMELAPSE", 2}};
    const HostedArea host(spec);
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}, {AC_AT_Z, 0}};
    // Thirty steps are more than the 2 × 12 = 24 planes, so the walk must stop by itself with one
    // refusal row, 25 in all. Z runs faster than time: row 13 is t 1, z 1.
    const auto served = Walk(host.area(), {L"CH1"}, axes, 2, 30);
    ASSERT_EQ(served.size(), 25u);
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(std::get<1>(served[i]), static_cast<int64_t>(i / 12)) << i;
        EXPECT_EQ(std::get<2>(served[i]), static_cast<int64_t>(i % 12)) << i;
    }
    EXPECT_EQ(std::get<0>(served.back()), L"result 7");
}

// A camera-reference file and a laser-scanning one open at once: each area
// names its own reference frames.
TEST_F(ImageHandles, ReferenceDeviceKindBelongsToEachArea)
{
    // Both opening orders are tried, and both areas stay open while they are read. A device kind
    // shared by the areas could take its value from the one opened last and give the other the
    // wrong reference keys.
    for (const bool cameraFirst : {true, false}) {
        NoxImageSetSpec camera = TimeSpec();
        camera.referenceDevice = "CAMERA";
        camera.referenceWidth = 7;
        NoxImageSetSpec lsm = TimeSpec();
        lsm.referenceHeight = 5;
        const HostedArea first(cameraFirst ? camera : lsm, "first.nox");
        const HostedArea second(cameraFirst ? lsm : camera, "second.nox");
        const HostedArea& cameraHost = cameraFirst ? first : second;
        const HostedArea& lsmHost = cameraFirst ? second : first;
        EXPECT_EQ(first.Reference(L"CH1_ref"), ImageSetFramePixels(cameraFirst ? camera : lsm, -1, "CH1"));
        EXPECT_EQ(second.Reference(L"CH1_ref"), ImageSetFramePixels(cameraFirst ? lsm : camera, -1, "CH1"));
        EXPECT_EQ(cameraHost.Reference(L"CH1_ref"), ImageSetFramePixels(camera, -1, "CH1"));
        EXPECT_EQ(lsmHost.Reference(L"CH1_ref"), ImageSetFramePixels(lsm, -1, "CH1"));
    }
}

TEST_F(ImageHandles, ImageSizeAndAxisNames)
{
    const NoxImageSetSpec spec = TimeSpec();
    const HostedArea host(spec);
    AC_AXIS_INFO t0[] = {{AC_AT_TIME, 0}};
    for (const auto& [channel, width, height] : std::vector<std::tuple<const wchar_t*, uint64_t, uint64_t>>{
             {L"CH1_ref", spec.referenceWidth, spec.referenceHeight}, {L"CH1", spec.width, spec.height}}) {
        AC_HIMAGE image = nullptr;
        ASSERT_EQ(_AC_GetImage(host.area(), channel, t0, 1, &image), AC_RESULT_SUCCESS);
        CMN_RECT rect{};
        EXPECT_EQ(_AC_GetImagePosition(image, &rect), AC_RESULT_SUCCESS);
        EXPECT_EQ(rect.width, width);
        EXPECT_EQ(rect.height, height);
        EXPECT_EQ(_AC_GetImagePosition(image, nullptr), AC_RESULT_INVALID_PARAM);
        _AC_ReleaseImage(image);
    }
    // Only the exact suffix "_ref" names the reference image: "_REF" is
    // sized as a main image.
    tagIMAGE_HANDLE upper(NOX_AC_GetAreaInfoFromHandle(host.area()));
    upper.strchannel_id = L"CH1_REF";
    // The position call is given a hand-made handle, which has to be registered first. The
    // registry gets its address, so it must be taken out again before the local object ends.
    g_HImageHandleRegGCVect.Insert(&upper);
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetImagePosition(&upper, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, spec.width);
    g_HImageHandleRegGCVect.Delete(&upper);

    int size = 0;
    // A null buffer asks for the size: ZSTACK has 6 characters, and a terminating null is not
    // counted.
    EXPECT_EQ(_AC_GetAxisName(AC_AT_Z, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 6);
    // The seventh # shows that 6 characters are written and no null behind them, so a caller must
    // end the string itself. A buffer of 5 is refused.
    wchar_t name[7] = {L'#', L'#', L'#', L'#', L'#', L'#', L'#'};
    EXPECT_EQ(_AC_GetAxisName(AC_AT_Z, name, 5, &size), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(_AC_GetAxisName(AC_AT_Z, name, 6, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(name, 7), L"ZSTACK#");
    // An axis type without a name is no error; it reports size 0. The size pointer, though, is
    // required.
    EXPECT_EQ(_AC_GetAxisName(static_cast<AC_AxisType>(7), nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(_AC_GetAxisName(AC_AT_TIME, nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
}

}  // namespace
