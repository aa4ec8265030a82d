// The objective lens of a stack: the choice of its revolver device, its
// answers, and the numerical aperture's fallback to the channels.
#include <cerrno>
#include <cmath>

#include "ZygDeviceFixtures.h"
#include "CommonImageAccess/ObjectiveLens.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

const std::wstring kNoRevolver = L"Note: Could not find revolver device, hope that objective lens info is TRULY optional.";
const std::wstring kNoChannelMetaData = L"Warning! No channel metadata present for the channel.";
const std::wstring kNoAperture = L"Error! No Numerical Aperture found at channel or stack level, so returning an "
                                 L"assumably invalid value for NA (0)...";

constexpr uint32_t kObjName = 0x1D4FF;
constexpr uint32_t kObjMagnification = 0x1D4FC;
constexpr uint32_t kObjType = 0x1D500;
constexpr uint32_t kObjWorkingDistance = 0x1D4FE;
constexpr uint32_t kObjRefractiveIndex = 0x1D50F;

// A stack with the given stack-level optical path (none when empty).
struct LensStack : ScannedStack {
    // The optional keeps two cases apart: no value gives the stack no optical path at all, while a
    // list, even an empty one, goes through StackPath.
    LensStack(std::optional<std::vector<ZygField>> devices, std::vector<ZygField> children = {})
        : ScannedStack(devices ? StackPath(std::move(*devices)) : std::vector<ZygField>{}, std::move(children))
    {
    }
};

}  // namespace

// The first device of subtype kRevolver is taken, even when others come before or after it.
// Finding none is no error and gives a note, a missing optical path gives neither error nor note,
// and a chosen revolver without its property set gives ENOEXEC.
TEST(ZygObjectiveLens, RevolverChoice)
{
    struct Case {
        const char* name;
        std::optional<std::vector<ZygField>> devices;
        const wchar_t* lensName;  // null: no lens
        int error;
        bool noteLine;
    };
    const Case cases[] = {
        {"subtypes 0, 20000, 20000",
         std::vector<ZygField>{Device(0, 0, {{Text(kObjName, u"first")}}),
                               Device(1, kRevolver, {{Text(kObjName, u"second")}}),
                               Device(2, kRevolver, {{Text(kObjName, u"third")}})},
         L"second", 0, false},
        {"absent subtype counts as 0",
         std::vector<ZygField>{Device(0, std::nullopt, {{Text(kObjName, u"x")}})}, nullptr, 0, true},
        {"no optical path", std::nullopt, nullptr, 0, false},
        {"revolver without property set", std::vector<ZygField>{Device(0, kRevolver, std::nullopt)}, nullptr,
         ENOEXEC, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LensStack stack(c.devices);
        // The second request shows that the answer is stable: the same lens name, or the same
        // errno value and note as before.
        for (int request = 0; request < 2; ++request) {
            // Made anew for each request, so the count below covers one search and not the sum of
            // both.
            const vordal::test::LogCapture log;
            // Cleared for each request, because a value left by the first would hide that the
            // second did not set it.
            errno = 0;
            CObjectiveLens* lens = (*stack).ObjectiveLens();
            EXPECT_EQ(errno, c.error);
            // Without a lens the search and its note run again on every request.
            EXPECT_EQ(log.Count(kNoRevolver), c.noteLine ? 1u : 0u);
            if (c.lensName == nullptr) {
                EXPECT_EQ(lens, nullptr);
                continue;
            }
            ASSERT_NE(lens, nullptr);
            EXPECT_STREQ(lens->Name(), c.lensName);
        }
    }
}

// A stack holding one frame and nothing else also has no lens, but here errno is ENOEXEC. That
// sets it apart from a stack that merely lacks an optical path, where errno stays 0.
TEST(ZygObjectiveLens, NoStackProperties)
{
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory)}));
    errno = 0;
    EXPECT_EQ(set[0].ObjectiveLens(), nullptr);
    EXPECT_EQ(errno, ENOEXEC);
}

TEST(ZygObjectiveLens, Answers)
{
    struct Case {
        const char* name;
        std::vector<ZygField> set;
        const wchar_t* lensName;
        double magnification;
        const wchar_t* medium;
        double distance;
        const wchar_t* units;
        double refractiveIndex;
    };
    // An absent type answers "empty", while numbers without a name, here 10 and -1, answer an
    // empty string, so a caller can tell the two apart. The value and the unit of the working
    // distance are independent: a unit alone is kept, with distance 0.
    const Case cases[] = {
        {"all absent", {}, L"", 0, L"empty", 0, L"", 0},
        {"all present",
         {Text(kObjName, u"Plan 20x"), Double(kObjMagnification, 20), Int32(kObjType, 3),
          ValueUnit(kObjWorkingDistance, 0.17, u"10^-3m^1"), Double(kObjRefractiveIndex, 1.518)},
         L"Plan 20x", 20, L"oil", 0.17, L"10^-3m^1", 1.518},
        {"immersion 8", {Int32(kObjType, 8)}, L"", 0, L"TRANSLUMEN-Q", 0, L"", 0},
        {"immersion 9", {Int32(kObjType, 9)}, L"", 0, L"glycerol_100", 0, L"", 0},
        {"immersion 10", {Int32(kObjType, 10)}, L"", 0, L"", 0, L"", 0},
        {"immersion -1", {Int32(kObjType, -1)}, L"", 0, L"", 0, L"", 0},
        {"working distance unit without value", {ValueUnit(kObjWorkingDistance, std::nullopt, u"10^-6m^1")}, L"", 0,
         L"empty", 0, L"10^-6m^1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LensStack stack(std::vector<ZygField>{Device(0, kRevolver, c.set)});
        CObjectiveLens* lens = (*stack).ObjectiveLens();
        ASSERT_NE(lens, nullptr);
        EXPECT_STREQ(lens->Name(), c.lensName);
        // Exact comparison of doubles is fine here, as the expected number is the same literal
        // that was stored.
        EXPECT_EQ(lens->Magnification(), c.magnification);
        EXPECT_STREQ(lens->ImmersionMedium(), c.medium);
        EXPECT_EQ(lens->WorkingDistance(), c.distance);
        EXPECT_STREQ(lens->WorkingDistanceUnits(), c.units);
        EXPECT_EQ(lens->RefractiveIndex(), c.refractiveIndex);
    }
}

// The aperture is taken from the stack's revolver first and then from the channels in order. A
// channel whose path has no revolver is passed over with a warning, so channel 1 can still answer
// 0.75. A channel revolver without a property set ends the search with ENOEXEC, although the next
// channel holds 0.95.
TEST(ZygObjectiveLens, NumericalAperture)
{
    const ZygField channelRevolver95 = Device(0, kRevolver, {{Double(kObjApertureTag, 0.95)}});
    struct Case {
        const char* name;
        std::vector<ZygField> stackSet;
        std::vector<ZygField> children;
        double aperture;
        int error;
        std::vector<std::wstring> lines;
    };
    // The warning names the channel by its index, 0, and not by its name "a".
    const std::wstring channel0Warning =
        L"Warning: Could not find revolver device for channel 0, hope that objective lens info is TRULY optional.";
    const Case cases[] = {
        {"stack level wins",
         {Double(kObjApertureTag, 1.4)},
         ChannelDim({ChannelWithPath(u"a", {channelRevolver95})}),
         1.4,
         0,
         {}},
        {"channel 1 after channel 0's warning",
         {},
         ChannelDim({ChannelWithPath(u"a", {Device(0, 0, {{}})}),
                     ChannelWithPath(u"b", {Device(0, kRevolver, {{Double(kObjApertureTag, 0.75)}})})}),
         0.75,
         0,
         {channel0Warning}},
        {"default channel only", {}, {}, 0, 0, {kNoChannelMetaData, kNoAperture}},
        {"channel without optical path",
         {},
         ChannelDim({DimChannel(4, u"a")}),
         0,
         0,
         {L"Warning! No ChannelLevelImgOpticalPath info present for the channel.", kNoAperture}},
        {"channel revolver without property set",
         {},
         ChannelDim({ChannelWithPath(u"a", {Device(0, kRevolver, std::nullopt)}), ChannelWithPath(u"b", {channelRevolver95})}),
         0,
         ENOEXEC,
         {L"Error: missing needed tag 'ChannelLevelDevicePropSet'for device type 'revolver'!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stack always has a revolver with a property set here, so the lens exists and the
        // fallback depends on whether that set holds an aperture.
        LensStack stack(std::vector<ZygField>{Device(0, kRevolver, c.stackSet)}, c.children);
        CObjectiveLens* lens = (*stack).ObjectiveLens();
        ASSERT_NE(lens, nullptr);
        // Started after the lens was found, so the lines belong to the aperture request alone.
        const vordal::test::LogCapture log;
        errno = 0;
        EXPECT_EQ(lens->NumericalAperture(), c.aperture);
        EXPECT_EQ(errno, c.error);
        for (const std::wstring& line : c.lines) {
            EXPECT_TRUE(log.Contains(line)) << std::string(line.begin(), line.end());
        }
        // An aperture of 0 has two meanings, and this line separates them: nothing found logs the
        // line with errno 0, while a broken channel sets errno and must not log it.
        EXPECT_EQ(log.Contains(kNoAperture), c.aperture == 0 && c.error == 0);
    }
}

// At stack level the first of two revolvers is taken, but two within one channel are refused. The
// stack's own set is empty, which forces the request down to the channel; getting the lens itself
// still works.
TEST(ZygObjectiveLens, TwoRevolversInOneChannel)
{
    LensStack stack(std::vector<ZygField>{Device(0, kRevolver, {{}})},
                    ChannelDim({ChannelWithPath(u"a", {Device(0, kRevolver, {{}}), Device(1, kRevolver, {{}})})}));
    CObjectiveLens* lens = (*stack).ObjectiveLens();
    ASSERT_NE(lens, nullptr);
    EXPECT_THROW(lens->NumericalAperture(), const char*);
}
