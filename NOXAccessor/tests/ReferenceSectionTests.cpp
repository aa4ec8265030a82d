// The reference-image-information section: its readers and writer over
// bodies laid out by the test writer, the channel-id match, and the edit of
// the reference keys with the echo rules.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/ReferenceSection.h"
#include "NOXAccessor/fuzz/ReferenceSectionExercise.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/tests/EditRuleTable.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/FuzzCorpus.h"

namespace {

using vordal::test::ImageSetArea;
using vordal::test::NoxImageSetSpec;
using vordal::test::ScopedEditRules;
namespace nox = vordal::nox;

const unsigned char* Bytes(const std::string& body) { return reinterpret_cast<const unsigned char*>(body.data()); }

// The id is the part IsEqualChannelId compares; the text is otherwise the smallest channel root
// that can be told apart.
std::string ChannelXml(const std::string& id) { return "<channel id=\"" + id + "\"/>"; }

// LSM with one channel, CAMERA with three.
std::string TwoDevices()
{
    // Each pair is a channel text, then its definition text. The devices differ in channel count
    // (1 and 3), so a reader that steps wrongly over LSM cannot land on the right CAMERA text by
    // chance.
    return nox::ReferenceListBody(
        {{"LSM", {{ChannelXml("L1"), "<def n=\"L1\"/>"}}},
         {"CAMERA",
          {{ChannelXml("C1"), "<def n=\"C1\"/>"}, {ChannelXml("C2"), "<def n=\"C2\"/>"},
           {ChannelXml("C3"), "<def n=\"C3\"/>"}}}});
}

// The texts of the files a merged reference list names, and of the files
// their lists name, one after the other.
std::string ReferencedTexts(const std::string& list)
{
    std::string texts;
    // The raw string needs its own delimiter because the pattern itself holds a parenthesis
    // followed by a quote, which would end a plain raw string early.
    const std::regex entry(R"re(name="([^"]*)")re");
    for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it) {
        std::ifstream file((*it)[1].str(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. A file that cannot be opened gives an empty text, so it adds
        // nothing.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A text with an entry element counts as a list and is followed; anything else is taken as
        // a document. The recursion ends only because no list names itself or a list above it.
        texts += text.find("<entry") != std::string::npos ? ReferencedTexts(text) : text;
    }
    return texts;
}

std::string Text(const std::string& body, uint32_t device, uint32_t channel, int which)
{
    uint32_t length = 0;
    const std::unique_ptr<char[]> text(
        GetReferenceImageInformationSection(Bytes(body), body.size(), device, channel, which, length));
    return text ? std::string(text.get(), length) : std::string("<none>");
}

TEST(ReferenceSection, ReadersStepOverWholeDevices)
{
    // Reading device 1 means passing every name, count and text of device 0 first, as the body
    // holds no offsets to jump by.
    const std::string body = TwoDevices();
    uint32_t count = 0;
    ASSERT_TRUE(GetReferenceImageInformationSectionDeviceNum(Bytes(body), body.size(), count));
    EXPECT_EQ(count, 2u);
    ASSERT_TRUE(GetReferenceImageInformationSectionChannelNum(1, Bytes(body), body.size(), count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Text(body, 1, 2, 1), "<def n=\"C3\"/>");
    EXPECT_EQ(Text(body, 1, 1, 0), ChannelXml("C2"));
    EXPECT_EQ(Text(body, 0, 0, 1), "<def n=\"L1\"/>");
    // CAMERA has channels 0 to 2 and the body devices 0 and 1, so channel 3 and device 2 are each
    // the first index past the end.
    EXPECT_EQ(Text(body, 1, 3, 0), "<none>");
    EXPECT_EQ(Text(body, 2, 0, 0), "<none>");
    // The name reader appends: an entry already in the vector must survive in front of the names
    // read.
    std::vector<std::string> names{"kept"};
    ASSERT_TRUE(GetReferenceImageInformationSectionDeviceNameList(Bytes(body), body.size(), names));
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "LSM", "CAMERA"}));
}

TEST(ReferenceSection, WrittenBodyHasTheComputedSizeAndReadsBack)
{
    const std::vector<std::string> names = {"LSM", "CAMERA", "EMPTY"};
    // The maps are keyed by the device's index in names. Device 2, EMPTY, has no entry in either
    // map and is still written, with a channel count of zero.
    const ReferenceTexts first = {{0, {"a"}}, {1, {"bb", "ccc"}}};
    const ReferenceTexts second = {{0, {"A"}}, {1, {"BB", ""}}};
    const uint64_t size = CalcReferenceImageInformationSectionSize(names, first, second);
    const std::unique_ptr<unsigned char[]> body(CreateReferenceImageInformationSection(size, names, first, second));
    ASSERT_TRUE(body);
    const std::string bytes(reinterpret_cast<const char*>(body.get()), size);
    // Texts are paired by position: "bb" of the first map goes with "BB" of the second, and "ccc"
    // with an empty text, which is stored with length 0 and not dropped.
    EXPECT_EQ(bytes, nox::ReferenceListBody({{"LSM", {{"a", "A"}}}, {"CAMERA", {{"bb", "BB"}, {"ccc", ""}}},
                                             {"EMPTY", {}}}));
    EXPECT_EQ(Text(bytes, 1, 1, 0), "ccc");
    EXPECT_EQ(Text(bytes, 1, 0, 1), "BB");
    // The size passed in must be exactly the computed one; even a single spare byte is refused
    // with null.
    EXPECT_EQ(CreateReferenceImageInformationSection(size + 1, names, first, second), nullptr);
}

// Every count and length is held against the body: cut bodies read nothing.
TEST(ReferenceSection, CutBodiesReadNothing)
{
    const std::string body = TwoDevices();
    for (size_t cut = 0; cut < body.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Even a cut of the last byte, which harms only the last definition text, must fail the
        // name list: names are reported only when all devices can be stepped over.
        const std::string part = body.substr(0, cut);
        std::vector<std::string> names;
        EXPECT_FALSE(GetReferenceImageInformationSectionDeviceNameList(Bytes(part), part.size(), names));
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(Text(part, 1, 2, 1), "<none>");
    }
    // One device whose name length reads 0x7fffffff, little-endian, with only three bytes behind
    // it. The explicit 8 is needed because the literal holds zero bytes that would otherwise end
    // the string.
    const std::string huge = std::string("\x01\x00\x00\x00\xff\xff\xff\x7f", 8) + "LSM";
    uint32_t count = 0;
    EXPECT_FALSE(GetReferenceImageInformationSectionChannelNum(0, Bytes(huge), huge.size(), count));
}

TEST(ReferenceSection, ChannelIdsMatchTheRootIdWithoutTheEnding)
{
    // An empty wanted id matches before the XML is looked at, so even text without a root passes;
    // edits that name no channel rely on this.
    EXPECT_TRUE(IsEqualChannelId(L"", "<no root"));
    EXPECT_TRUE(IsEqualChannelId(L"ab12_ref", "<c:channel xmlns:c=\"urn:c\" id=\"ab12\"/>"));
    // The shortened id "ab12" must equal the whole root id; a shared beginning such as "ab1" is
    // not enough.
    EXPECT_FALSE(IsEqualChannelId(L"ab12_ref", "<channel id=\"ab1\"/>"));
    EXPECT_FALSE(IsEqualChannelId(L"ab12", "<channel id=\"ab12\"/>"));  // the last four characters go
    // An id of fewer than four characters has no ending to remove and matches nothing, not even an
    // empty root id.
    EXPECT_FALSE(IsEqualChannelId(L"ab", "<channel id=\"\"/>"));
    EXPECT_FALSE(IsEqualChannelId(L"ab12_ref", ""));
    // The id is right here, but the root is never closed, so the text is not well-formed and does
    // not match.
    EXPECT_FALSE(IsEqualChannelId(L"ab12_ref", "<channel id=\"ab12\">"));
}

// Reference edits over an area whose section has one device with two
// channels.
class ReferenceEdit : public ::testing::Test {
protected:
    static NoxImageSetSpec Spec()
    {
        NoxImageSetSpec spec;
        spec.axes.clear();
        spec.referenceChannels = {{"R1"}, {"R2"}};
        return spec;
    }
    std::string Body() { return area_.Section(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION); }
    // Runs one edit directly, without the dispatcher, on the section as it stands now, and returns
    // its result. An empty channel leaves channelId out of the request altogether.
    AC_Result Edit(const wchar_t* action, const wchar_t* key, const std::wstring& channel)
    {
        tagImagePropertyAdditionalInfo request;
        std::wstring last;
        if (!channel.empty()) {
            request.mPropertyAdditionalInfoMap[L"channelId"] = channel;
            last = L"channelId";
        }
        AC_HPROPERTY handle = nullptr;
        EXPECT_EQ(GetAreaPropertyHandle(key, last, request, nullptr, &area_.area(), &handle), AC_RESULT_SUCCESS);
        // Added only after the handle was made, so the property name reaches the edit but plays no
        // part in the lookup of the handle.
        request.mPropertyAdditionalInfoMap[L"propertyName"] = L"size";
        // Bytes points into this copy, so it has to outlive the edit call, which replaces the
        // stored section.
        const std::string body = Body();
        NOXL_SectionType section = NOXL_SECTION_INVALID;
        // The rule is the size update whatever action and key are asked for. A refused action or
        // key is therefore the edit's own decision and not the result of a rule that could not be
        // found.
        const std::unique_ptr<char[]> rule(
            AC_GetXSLTResource(&area_.area(), L"ReferenceImageSize", L"Update", section));
        const AC_Result result = EditReferenceImageInformationSection(
            action, rule.get(), static_cast<tagAREA_PROPERTY_HANDLE*>(handle), Bytes(body), body.size(), request);
        _AC_ReleaseProperty(handle);
        return result;
    }
    static bool Echoed(const std::string& text) { return text.find("<echo ") != std::string::npos; }

    // Declared before area_, so the echo rules are in place before the area is opened and are
    // withdrawn only after it is gone.
    ScopedEditRules rules_;
    ImageSetArea area_{Spec(), AC_OM_READ_WRITE};
};

TEST_F(ReferenceEdit, EveryFirstTextAndTheNamedChannelsSecondText)
{
    // "R1_ref" loses its ending and matches channel 0 alone, so channel 1 keeps its second text
    // while both first texts are rewritten.
    ASSERT_EQ(Edit(L"Update", L"ReferenceImageSize", L"R1_ref"), AC_RESULT_SUCCESS);
    const std::string body = Body();
    EXPECT_TRUE(Echoed(Text(body, 0, 0, 0)));
    EXPECT_TRUE(Echoed(Text(body, 0, 1, 0)));
    EXPECT_TRUE(Echoed(Text(body, 0, 0, 1)));
    EXPECT_FALSE(Echoed(Text(body, 0, 1, 1)));
    EXPECT_TRUE(area_.sections().IsSectionUpdated(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION));
}

TEST_F(ReferenceEdit, AnEmptyRequestValueEditsEverySecondText)
{
    ASSERT_EQ(Edit(L"Update", L"ReferencePixelLength", L""), AC_RESULT_SUCCESS);
    const std::string body = Body();
    EXPECT_TRUE(Echoed(Text(body, 0, 0, 1)));
    EXPECT_TRUE(Echoed(Text(body, 0, 1, 1)));
}

TEST_F(ReferenceEdit, RefusalsLeaveTheSection)
{
    const std::string before = Body();
    EXPECT_EQ(Edit(L"Add", L"ReferenceImageSize", L"R1_ref"), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(Edit(L"Update", L"ReferenceLUTInfo", L"R1_ref"), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(Body(), before);
    EXPECT_FALSE(area_.sections().IsSectionUpdated(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION));
    // A body cut short: 25, nothing stored.
    for (const size_t keep : {size_t{3}, before.size() - 1}) {
        SCOPED_TRACE(keep);
        // A new array for each pass: it is handed to the section store and not freed here. Three
        // bytes do not even hold the device count; one byte less than the whole cuts the last
        // text.
        auto* cut = new unsigned char[keep];
        std::copy(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(keep), cut);
        area_.sections().UpdateSectionData(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, cut, static_cast<int>(keep));
        const std::string damaged = Body();
        EXPECT_EQ(Edit(L"Update", L"ReferenceImageSize", L"R1_ref"), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(Body(), damaged);
    }
}

// Through the dispatcher: the edit is stored and the reference read that
// follows is made from the edited section, not from files of an earlier read.
TEST_F(ReferenceEdit, DispatchedEditIsWhatTheNextReferenceReadUses)
{
    char* merged = nullptr;
    int length = 0;
    const std::string before = Body();
    // This first read registers temporary files for the area, which the read after the edit must
    // not reuse.
    ASSERT_EQ(AC_GetRefrenceXML(Bytes(before), static_cast<int>(before.size()), &merged, &length, area_.handle()), 1);
    delete[] merged;
    tagImagePropertyAdditionalInfo request;
    request.mPropertyAdditionalInfoMap[L"channelId"] = L"R2_ref";
    AC_HPROPERTY handle = nullptr;
    ASSERT_EQ(GetAreaPropertyHandle(L"ReferenceImageSize", L"channelId", request, nullptr, &area_.area(), &handle),
              AC_RESULT_SUCCESS);
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point = {7, 5};
    EXPECT_EQ(_AC_SetPropertyValue(handle, L"size", &size, 1), AC_RESULT_SUCCESS);
    _AC_ReleaseProperty(handle);
    const std::string after = Body();
    EXPECT_TRUE(Echoed(Text(after, 0, 1, 1)));
    ASSERT_EQ(AC_GetRefrenceXML(Bytes(after), static_cast<int>(after.size()), &merged, &length, area_.handle()), 1);
    const std::unique_ptr<char[]> owned(merged);
    // The merged text names only lists, and those name the documents, so the echo can be found
    // only by following the files.
    EXPECT_NE(ReferencedTexts(std::string(ReferenceXmlText(owned.get(), length))).find("<echo "), std::string::npos);
    // Deleting the registered files is done under this mutex. The lock ends with the test body,
    // before the fixture's area is destroyed.
    CLock lock(g_RefXmlMutex);
    AC_DeleteIntermediateReferenceXmls(area_.handle());
}

VORDAL_REPLAY_FUZZ_CORPUS(ReferenceSectionFuzzCorpus, VORDAL_FUZZ_CORPUS_ReferenceSectionFuzzer,
                          ExerciseReferenceSection);

}  // namespace
