// The channel and dye "Get" rules over small image-properties texts,
// answered through the value side; the model road agrees for every key it
// answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"

namespace {

using namespace vordal::test;

// These are the prefixes used by the fragments below. The xsi prefix is not among them because
// Section declares it separately.
const std::vector<std::string> kPrefixes = {"commonimage", "commonphase", "lsmimage", "root", "qdMetainfo",
                                            "qdCommonphase"};

// Wraps a body in the image-properties root and declares xsi there, which the xsi:type attributes
// written by Experiment depend on.
std::string Section(const std::string& body)
{
    std::string text = SectionDocument("lsmimage:imageProperties", kPrefixes, body);
    const std::string root = "<lsmimage:imageProperties";
    // The declaration goes right after the element name, ahead of whatever attributes follow, and
    // its leading space separates the two. This relies on the root tag being present in the text:
    // find would otherwise return npos and the sum would wrap round to a wrong position.
    text.insert(text.find(root) + root.size(), " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
    return text;
}

// Image channels and acquisition channels share the same phase and group nesting and differ only
// in the outer element. The same id can therefore stand in both, which is what lets a rule fall
// back from one to the other.
std::string ImageInfoChannels(const std::string& channels)
{
    return "<commonimage:imageInfo><commonimage:phase><commonphase:group>" + channels +
           "</commonphase:group></commonimage:phase></commonimage:imageInfo>";
}

std::string AcquisitionChannels(const std::string& channels)
{
    return "<commonimage:acquisition><commonimage:phase><commonphase:group>" + channels +
           "</commonphase:group></commonimage:phase></commonimage:acquisition>";
}

// The experiment entry of a channel naming its dyeing method.
std::string Experiment(const std::string& id, const std::string& prefix, const std::string& method)
{
    // The two dye layouts differ in the entry element and the xsi:type, while the dyeing elements
    // inside differ only by prefix. A prefix other than qdMetainfo takes the qdCommonphase entry
    // and type.
    const std::string entry = prefix == "qdMetainfo" ? "qdMetainfo:channelInfo" : "qdCommonphase:experimentChannel";
    const std::string type = prefix == "qdMetainfo" ? "qdMetainfo:QDExperimentInfo" : "qdCommonphase:QDChannel";
    return "<commonphase:channel id=\"" + id + "\"><root:productData xsi:type=\"" + type + "\"><" + entry + "><" +
           prefix + ":dyeingParam><" + prefix + ":dyeingMethodName>" + method + "</" + prefix +
           ":dyeingMethodName></" + prefix + ":dyeingParam></" + entry + "></root:productData></commonphase:channel>";
}

// Channels A (order 2), B (order 1), C (order 3) and a group G of two
// element channels; acquisition channels give device names and C its order.
const std::string& ChannelsText()
{
    // The text is built on the first call and kept, so rows can hold the function and the returned
    // reference stays valid. The orders are chosen to conflict: A has 2 as an image channel but 7
    // in the acquisition, C has an order only in the acquisition, and G2 is written before G1
    // although its order is higher.
    static const std::string text = Section(
        ImageInfoChannels(
            "<commonphase:channel id=\"A\" order=\"2\"><commonphase:name>Alexa</commonphase:name>"
            "<commonphase:imageDefinition><commonphase:depth>2</commonphase:depth>"
            "<commonphase:bitCounts>12</commonphase:bitCounts><commonphase:colorType>GlayScale</commonphase:colorType>"
            "</commonphase:imageDefinition></commonphase:channel>"
            "<commonphase:channel id=\"B\" order=\"1\"><commonphase:compression>LZW</commonphase:compression>"
            "<commonphase:imageDefinition><commonphase:colorType>RGB</commonphase:colorType>"
            "<commonphase:imageType>PHASE</commonphase:imageType></commonphase:imageDefinition></commonphase:channel>"
            "<commonphase:channel id=\"C\"/>"
            "<commonphase:channel id=\"G\" order=\"4\">"
            "<commonphase:elementChannel id=\"G2\" order=\"2\"><commonphase:name>second</commonphase:name>"
            "<commonphase:depth>1</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>"
            "<commonphase:elementType>GlayScale</commonphase:elementType></commonphase:elementChannel>"
            "<commonphase:elementChannel id=\"G1\" order=\"1\"/></commonphase:channel>") +
        AcquisitionChannels("<commonphase:channel id=\"A\" order=\"7\"><commonphase:deviceName>PMT1</commonphase:deviceName>"
                            "</commonphase:channel>"
                            "<commonphase:channel id=\"C\" order=\"3\"/>"
                            "<commonphase:channel id=\"X\" order=\"2\"><commonphase:name>acquired</commonphase:name>"
                            "<commonphase:deviceName>CCD</commonphase:deviceName></commonphase:channel>"
                            "<commonphase:channel id=\"W\" order=\"1\"/>") +
        Experiment("A", "qdMetainfo", "DAPI") + Experiment("B", "qdCommonphase", "FITC"));
    return text;
}

// Channels without orders.
const std::string& UnorderedText()
{
    // The ids are written in falling alphabetical order, so a result sorted by id would differ
    // from one in document order.
    static const std::string text = Section(ImageInfoChannels(
        "<commonphase:channel id=\"Z\"/><commonphase:channel id=\"M\"/><commonphase:channel id=\"A\"/>"));
    return text;
}

const RuleParams kA = {{L"channelId", L"A"}};
const RuleParams kB = {{L"channelId", L"B"}};
const RuleParams kC = {{L"channelId", L"C"}};
const RuleParams kG = {{L"channelId", L"G"}};
// G2 is an element channel inside G, so these rows need a lookup that goes below the top level.
const RuleParams kG2 = {{L"channelId", L"G2"}};
// X appears only among the acquisition channels, so its values cannot come from an image channel.
const RuleParams kX = {{L"channelId", L"X"}};

// Each row gives the text, the property with its parameters, the key and the expected values, then
// whether the model must answer the same. For the enabled ids, B has 1, A its own 2, C the 3
// borrowed from the acquisition and G 4, which gives B, A, C, G; if the acquisition order won, A
// would come last with 7. The acquisition list uses its own orders instead: W 1, X 2, C 3, A 7.
// The dyeName rows are marked rule-only even though they ask through ChannelInfo.
const RuleRow kRows[] = {
    {"EnabledIdsInChannelOrder", ChannelsText, L"EnabledChannelIdList", {}, L"id",
     Gives({S(L"B"), S(L"A"), S(L"C"), S(L"G")}), SameOnModel()},
    {"EnabledIdsWithoutOrdersInDocumentOrder", UnorderedText, L"EnabledChannelIdList", {}, L"id",
     Gives({S(L"Z"), S(L"M"), S(L"A")}), SameOnModel()},
    {"AcquisitionIdsInChannelOrder", ChannelsText, L"AcquisitionChannelIdList", {}, L"id",
     Gives({S(L"W"), S(L"X"), S(L"C"), S(L"A")}), SameOnModel()},
    {"ImageChannelIdsOfAGroup", ChannelsText, L"ImageChannelIdList", kG, L"id", Gives({S(L"G1"), S(L"G2")}),
     SameOnModel()},
    {"ImageChannelIdsOfALeaf", ChannelsText, L"ImageChannelIdList", kA, L"id", Gives({S(L"A")}), SameOnModel()},
    {"FormatIsRaw", ChannelsText, L"ChannelInfo", kA, L"format", Gives({S(L"RAW")}), SameOnModel()},
    {"StoredGlayScaleIsGrayscale", ChannelsText, L"ChannelInfo", kA, L"colorSpace", Gives({S(L"GRAYSCALE")}),
     SameOnModel()},
    {"OtherColorSpaceAsStored", ChannelsText, L"ChannelInfo", kB, L"colorSpace", Gives({S(L"RGB")}), SameOnModel()},
    {"NoCompressionIsNone", ChannelsText, L"ChannelInfo", kA, L"compression", Gives({S(L"NONE")}), SameOnModel()},
    {"CompressionAsStored", ChannelsText, L"ChannelInfo", kB, L"compression", Gives({S(L"LZW")}), SameOnModel()},
    {"DepthFromTheImageDefinition", ChannelsText, L"ChannelInfo", kA, L"depth", Gives({I(2)}), SameOnModel()},
    {"BitCountFromTheImageDefinition", ChannelsText, L"ChannelInfo", kA, L"bitCount", Gives({I(12)}), SameOnModel()},
    {"MissingDepthIsZero", ChannelsText, L"ChannelInfo", kB, L"depth", Gives({I(0)}), SameOnModel()},
    {"ChannelName", ChannelsText, L"ChannelInfo", kA, L"name", Gives({S(L"Alexa")}), SameOnModel()},
    {"ImageTypeIntensityUnlessNamed", ChannelsText, L"ChannelInfo", kA, L"imageType", Gives({S(L"INTENSITY")}),
     SameOnModel()},
    {"ImageTypeNamed", ChannelsText, L"ChannelInfo", kB, L"imageType", Gives({S(L"PHASE")}), SameOnModel()},
    {"OwnOrderWins", ChannelsText, L"ChannelInfo", kA, L"order", Gives({I(2)}), SameOnModel()},
    {"MissingOrderFromTheAcquisition", ChannelsText, L"ChannelInfo", kC, L"order", Gives({I(3)}), SameOnModel()},
    {"DeviceNameFromTheAcquisition", ChannelsText, L"ChannelInfo", kA, L"deviceName", Gives({S(L"PMT1")}),
     SameOnModel()},
    {"TopChannelHasNoParent", ChannelsText, L"ChannelInfo", kA, L"parent", Gives({S(L"")}), SameOnModel()},
    {"ElementChannelParent", ChannelsText, L"ChannelInfo", kG2, L"parent", Gives({S(L"G")}), SameOnModel()},
    {"ElementChannelOwnValues", ChannelsText, L"ChannelInfo", kG2, L"bitCount", Gives({I(8)}), SameOnModel()},
    {"ElementChannelOwnColorSpace", ChannelsText, L"ChannelInfo", kG2, L"colorSpace", Gives({S(L"GRAYSCALE")}),
     SameOnModel()},
    {"ElementChannelName", ChannelsText, L"ChannelInfo", kG2, L"name", Gives({S(L"second")}), SameOnModel()},
    {"DyeNameOfTheChannel", ChannelsText, L"ChannelInfo", kA, L"dyeName", Gives({S(L"DAPI")}), RuleOnly()},
    {"NoDyeName", ChannelsText, L"ChannelInfo", kC, L"dyeName", Gives({S(L"")}), RuleOnly()},
    {"DyeInfoMetainfoName", ChannelsText, L"DyeInfo", kA, L"name", Gives({S(L"DAPI")}), RuleOnly()},
    {"DyeInfoCommonphaseName", ChannelsText, L"DyeInfo", kB, L"name", Gives({S(L"FITC")}), RuleOnly()},
    {"DyeInfoNone", ChannelsText, L"DyeInfo", kC, L"name", Gives({S(L"")}), RuleOnly()},
    {"AcquisitionChannelName", ChannelsText, L"AcquisitionChannelInfo", kX, L"name", Gives({S(L"acquired")}),
     RuleOnly()},
    {"AcquisitionChannelOrder", ChannelsText, L"AcquisitionChannelInfo", kX, L"order", Gives({I(2)}), RuleOnly()},
    {"AcquisitionChannelDevice", ChannelsText, L"AcquisitionChannelInfo", kX, L"deviceName", Gives({S(L"CCD")}),
     RuleOnly()},
    {"AcquisitionChannelFormat", ChannelsText, L"AcquisitionChannelInfo", kX, L"format", Gives({S(L"RAW")}),
     RuleOnly()},
};

// The keys of this table that the model road answers.
bool ModelAnswersKey(const std::wstring& key)
{
    // The names are property names, not value keys such as "order". DyeInfo and
    // AcquisitionChannelInfo are absent, in line with their rows being rule-only.
    for (const wchar_t* answered :
         {L"EnabledChannelIdList", L"AcquisitionChannelIdList", L"ImageChannelIdList", L"ChannelInfo"}) {
        if (key == answered) {
            return true;
        }
    }
    return false;
}

// Both suites can share the prefix ChannelRows because their fixtures differ. The first runs the
// whole table, and the second takes the rows picked with ModelAnswersKey.
INSTANTIATE_TEST_SUITE_P(ChannelRows, ImagePropertyRuleTable, ::testing::ValuesIn(kRows), RuleRowName);
INSTANTIATE_TEST_SUITE_P(ChannelRows, ImagePropertyModelTable,
                         ::testing::ValuesIn(RowsOnTheModelRoad(kRows, ModelAnswersKey)), RuleRowName);

// The model answers no "AcquisitionChannelInfo" handle; its reader of the
// acquisition channels keeps their ids and orders, and the rule agrees with
// each record it reads.
TEST(ChannelRules, AcquisitionChannelInfoAgreesWithTheModelsRecords)
{
    const std::string& text = ChannelsText();
    CNOXXmlGenerator model;
    // The reader gets the length in bytes, without the terminating null.
    model.ReadAcquisitionChannelInfo(text.c_str(), static_cast<int32_t>(text.size()));
    // The records belong to the model, so it has to outlive this reference.
    const CChannelMap& records = *model.GetAcquisitionChannel();
    // The four are A, C, X and W. The count also keeps the loop from passing without having
    // compared anything.
    ASSERT_EQ(records.size(), 4u);
    for (const auto& [id, record] : records) {
        // A fresh handle is opened for each id, which is widened because rule parameters are wide
        // strings.
        const RuleRoadHandle property(text, L"AcquisitionChannelInfo", {{L"channelId", Utf8ToUtf16(id)}});
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS) << id;
        // The order expected for A here is the acquisition's 7, not the 2 that ChannelInfo gives
        // for the same id.
        EXPECT_EQ(AnswerOf(property.handle(), L"order"), Gives({I(record.order)})) << id;
    }
}

// The lists are compared with their order, so a key added to a rule has to be placed here at the
// same position.
TEST(ChannelRules, KeyListsInTheirOrder)
{
    const std::vector<std::wstring> channel = {L"name",       L"depth",  L"bitCount",  L"format",
                                               L"compression", L"colorSpace", L"parent", L"imageType",
                                               L"order",      L"deviceName"};
    // ChannelInfo offers the ten shared keys with dyeName last. AcquisitionChannelInfo offers the
    // same ten without it, so the shared list is copied before the key is added.
    std::vector<std::wstring> withDye = channel;
    withDye.push_back(L"dyeName");
    ExpectRuleKeyLists({
        {ChannelsText, L"ChannelInfo", kA, withDye},
        {ChannelsText, L"AcquisitionChannelInfo", kX, channel},
        {ChannelsText, L"DyeInfo", kA, {L"name"}},
        {ChannelsText, L"EnabledChannelIdList", {}, {L"id"}},
    });
}

}  // namespace
