// The three roads of _AC_GetAreaProperty (plain, model gate, rule), the
// rule road's sources and failures, reads that see edits of read-write
// areas, the image size of pyramid areas, and the axis details of an area.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/LutChannelEntries.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::EchoRule;
using vordal::test::ImageSetArea;
using vordal::test::LogCapture;
using vordal::test::NoxImageSetSpec;
using vordal::test::RuleFolderInstall;
using RuleParams = std::vector<std::pair<std::wstring, std::wstring>>;
using vordal::test::RuleText;

// With the force flag a read goes to the rule without asking the model first, which is why the
// tests of the rule road open their areas this way.
constexpr int kReadForce = AC_OM_READ | AC_OM_FORCE;

// An image set whose channels carry names, from a model of its spec.
NoxImageSetSpec NamedChannels(const std::vector<std::string>& names = {"first", "second"})
{
    // Gives the spec a ready model instead of leaving the names to the defaults.
    NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    // The fill has to come first: it makes the channel entries that the loop below renames.
    vordal::test::FillImageSetModel(spec, *spec.model);
    CChannelMap& channels = *spec.model->GetChannel(NOX_XML_IMAGE_MAIN);
    size_t i = 0;
    for (auto& entry : channels) {
        // Names are handed out in the order of the channel map, so with the defaults CH1 becomes
        // "first" and CH2 "second". Fewer names than channels make at() throw; names left over are
        // ignored.
        entry.second.name = names.at(i++);
    }
    return spec;
}

// The folder rules of keys without an embedded rule (an embedded rule
// wins over the folder): the echo rule for id and annotation keys.
void AddRoadRules(const RuleFolderInstall& rules)
{
    // A read finds its folder rule by "Get" followed by the key, so a read of IdInfo runs this
    // one.
    rules.Add("GetIdInfo.xsl", EchoRule());
    rules.Add("GetAnnotationList@AnnotationStore.xsl", EchoRule());
}

// An image set whose channels' look-up tables carry the names, from a model
// of its spec.
NoxImageSetSpec NamedLuts(const std::vector<std::string>& names = {"first lut", "second lut"})
{
    NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    vordal::test::FillImageSetModel(spec, *spec.model);
    for (size_t i = 0; i < spec.channels.size(); ++i) {
        // Here the names go by position in the spec's channel list and each table is fetched by
        // channel id, so the first channel's table gets the first name.
        spec.model->GetLut(spec.channels[i].id).name = names.at(i);
    }
    return spec;
}

// The name of the look-up table a "LUTInfo" read finds for the channel
// (plane "red"); "" when none is found.
std::wstring LutName(AC_HAREA area, const wchar_t* key, const std::wstring& channel)
{
    // The plane comes last on purpose or by habit of the callers' lists; the handle keeps the last
    // parameter as its single name and value.
    const AreaProperty lut(area, key, {{L"channelId", channel}, {L"planeName", L"red"}});
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string. The channel is printed, since several tests call this in a loop.
    EXPECT_EQ(lut.result(), AC_RESULT_SUCCESS) << Utf16ToUtf8(channel);
    return lut.Text(L"name");
}

// The name a default LUT entry (made without tables) carries.
constexpr wchar_t kDefaultLutName[] = L" ";

TEST(AreaPropertyRoads, ArgumentsAreChecked)
{
    ImageSetArea area({}, kReadForce);
    AC_HPROPERTY handle = nullptr;
    LogCapture log;
    EXPECT_EQ(_AC_GetAreaProperty(nullptr, L"Axes", nullptr, &handle), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetAreaProperty(area.handle(), nullptr, nullptr, &handle), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetAreaProperty(area.handle(), L"Axes", nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
    // A real handle object that was never registered: it passes the null check and is refused by
    // the lookup, which logs the longer message checked below.
    tagAREA_HANDLE stray;
    EXPECT_EQ(_AC_GetAreaProperty(&stray, L"Axes", nullptr, &handle), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER : AREA HANDLE"));
    // The list has the right length but its one element is given a key and no value, and the read
    // refuses it as a whole.
    AC_PARAM_ELEMENT element;
    element.pszKey = L"channelId";
    AC_PARAM params;
    params.nSize = 1;
    params.pElements = &element;
    EXPECT_EQ(_AC_GetAreaProperty(area.handle(), L"Axes", &params, &handle), AC_RESULT_INVALID_PARAM);
}

TEST(AreaPropertyRoads, ForcedReadAnswersByRule)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(NamedChannels(), kReadForce);
    const AreaProperty property(area.handle(), L"ChannelInfo", {{L"channelId", L"CH2"}});
    ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
    // This pointer tells the roads apart throughout these tests: it is set when a rule produced
    // the result and null for a plain handle.
    EXPECT_NE(property.record().ptns_result, nullptr);
    EXPECT_EQ(property.Text(L"name"), L"second");
    // The single parameter is also kept on the handle, so later value reads can still tell which
    // channel was asked for.
    EXPECT_EQ(property.record().strparam_name, L"channelId");
    EXPECT_EQ(property.record().strparam_value, L"CH2");
    // A plain read asks the model first; the gate leaves this key to its rule.
    ImageSetArea plain(NamedChannels(), AC_OM_READ);
    EXPECT_EQ(AreaProperty(plain.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}}).Text(L"name"), L"first");
}

TEST(AreaPropertyRoads, ReadWriteAsksTheModelForThreeKeysOnly)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(NamedChannels(), AC_OM_READ_WRITE);
    // The gate answers neither: each gets a plain handle, not the rule.
    for (const wchar_t* key : {L"IdInfo", L"BIO_ChannelImageType", L"WorkTagList"}) {
        // IdInfo has a folder rule installed by AddRoadRules, so the null result below shows that
        // the rule was passed over and not that it was missing.
        const AreaProperty property(area.handle(), key);
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
        EXPECT_EQ(property.record().ptns_result, nullptr);
        EXPECT_EQ(property.record().strkey, key);
    }
    // The same area answers ChannelInfo with the channel's name, so read-write mode as such does
    // not shut out the other road.
    const AreaProperty channel(area.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    ASSERT_EQ(channel.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(channel.Text(L"name"), L"first");
    // Other read-write modes have no model road: the rule answers.
    ImageSetArea other(NamedChannels(), AC_OM_READ_WRITE | AC_OM_FORCE);
    // IdInfo again, now with the force flag added to the mode: the key that got a plain handle
    // above is answered by its rule here.
    const AreaProperty id(other.handle(), L"IdInfo");
    ASSERT_EQ(id.result(), AC_RESULT_SUCCESS);
    EXPECT_NE(id.record().ptns_result, nullptr);
}

TEST(AreaPropertyRoads, WriteModeAndPyramidImageSizeArePlain)
{
    ImageSetArea writing({}, AC_OM_WRITE);
    // The parameters are not checked against the key in write mode: x has no meaning for a channel
    // and is stored like channelId.
    const AreaProperty channel(writing.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}, {L"x", L"y"}});
    ASSERT_EQ(channel.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(channel.record().ptns_result, nullptr);
    // Only one name and value fit these two fields, and the last parameter wins, while the map
    // checked next keeps both.
    EXPECT_EQ(channel.record().strparam_name, L"x");
    EXPECT_EQ(channel.record().request_info.mPropertyAdditionalInfoMap.size(), 2u);

    // The data mode makes this a pyramid area, where the read of ImageSize yields a plain handle
    // even though the forced mode would send it to a rule.
    ImageSetArea pyramid({}, kReadForce, kDataModePyramidCompanion);
    const AreaProperty size(pyramid.handle(), L"ImageSize");
    ASSERT_EQ(size.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(size.record().ptns_result, nullptr);
    // Other keys of a pyramid area take the rule road: the handle holds the
    // rule's result.
    const AreaProperty rule(pyramid.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}});
    ASSERT_EQ(rule.result(), AC_RESULT_SUCCESS);
    EXPECT_NE(rule.record().ptns_result, nullptr);
    EXPECT_EQ(rule.Text(L"format"), L"RAW");
    // A key without a rule finds none there.
    EXPECT_EQ(AreaProperty(pyramid.handle(), L"NoSuchKey").result(), AC_RESULT_PROPERTY_NOT_FOUND);
}

// The size is not stored on the handle but worked out when its value is read. The test walks
// through the calling protocol first, then gives the area a level so that there is a size to
// return.
TEST(AreaPropertyRoads, PyramidImageSize)
{
    ImageSetArea pyramid({}, kReadForce, kDataModePyramidCompanion);
    const AreaProperty size(pyramid.handle(), L"ImageSize");
    ASSERT_EQ(size.result(), AC_RESULT_SUCCESS);
    tagAREA_PROPERTY_HANDLE& handle = size.record();
    // Set to -1 so that a count the call failed to write cannot be mistaken for a result.
    int count = -1;
    // A null buffer asks only how many values there are. That answer is 1 even while the area has
    // no level yet.
    EXPECT_EQ(GetAreaImageSizeAtHdf5(&handle, nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);
    AC_VALUE value{};
    // With a buffer of length 0 the call fails, and the count goes from 1 to 0 because nothing was
    // written.
    EXPECT_EQ(GetAreaImageSizeAtHdf5(&handle, &value, 0, &count), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetAreaImageSizeAtHdf5(&handle, &value, 1, &count), AC_RESULT_INVALID_PARAM);  // no linker
    EXPECT_EQ(count, 0);
    // Through the value entry point the same.
    count = -1;
    // The general entry point must route this handle to the same size code, so the count query is
    // repeated through it.
    EXPECT_EQ(_AC_GetPropertyValue(&handle, L"size", nullptr, 0, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);

    // With its level: the level's size, as the level-size entry point gives it.
    EXPECT_EQ(GetAreaHandleLinker(&pyramid.area()), nullptr);
    // The file kind and the registered group are set up before the linkers, and only after that is
    // the area's level looked up.
    pyramid.file().nfile_kind = NOX_FILE_KIND_NOX;
    g_HgroupHandleRegGCVect.Insert(&pyramid.group());
    // Belongs to the same group but to no area, and has another size. If the lookup took the first
    // linker it met, the result would be 64 by 32.
    tagAREA_HANDLE_LINKER other{&pyramid.group(), nullptr, 0, {0, 0, 64, 32}};
    // The linker of this area. The last two of its four numbers, 32 and 16, are the width and
    // height expected back as the point.
    tagAREA_HANDLE_LINKER own{&pyramid.group(), &pyramid.area(), 1, {0, 0, 32, 16}};
    *GetAreaHandleLinkerVector(&pyramid.group()) = {nullptr, &other, &own};
    // The vector starts with a null entry and a foreign one, so the lookup has to step over both
    // and match by area.
    EXPECT_EQ(GetAreaHandleLinker(&pyramid.area()), &own);
    EXPECT_EQ(GetAreaImageSizeAtHdf5(&handle, &value, 1, &count), AC_RESULT_SUCCESS);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(value.nType, AC_VT_POINT);
    EXPECT_EQ(value.value.point.x, 32);
    EXPECT_EQ(value.value.point.y, 16);
    // The linkers are locals of this test and the registry is global, so the vector is emptied and
    // the group taken out before either goes out of scope.
    EraseAreaHandleLinkerVector(&pyramid.group());
    g_HgroupHandleRegGCVect.Delete(&pyramid.group());
}

TEST(AreaPropertyRoads, ParametersReachTheRule)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(NamedLuts(), kReadForce);
    const RuleParams both = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    // Both parameters reach the rule (a folder rule echoes them).
    const AreaProperty echo(area.handle(), L"IdInfo", both);
    ASSERT_EQ(echo.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(echo.Text(L"channelId"), L"CH1");
    EXPECT_EQ(echo.Text(L"planeName"), L"red");

    const AreaProperty lut(area.handle(), L"LUTInfo", both);
    ASSERT_EQ(lut.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(lut.record().strparam_name, L"planeName");
    EXPECT_EQ(lut.record().strparam_value, L"red");
    // The source is the channel's LUT entry, not the whole section: the
    // table's own name, answered for the plane the rule was asked.
    EXPECT_EQ(lut.Text(L"name"), L"first lut");
    EXPECT_EQ(LutName(area.handle(), L"LUTInfo", L"CH2"), L"second lut");
    // An unknown plane is no failure: the rule runs on the channel's entry, finds no match and
    // leaves the name empty.
    const AreaProperty unknownPlane(area.handle(), L"LUTInfo", {{L"channelId", L"CH1"}, {L"planeName", L"violet"}});
    ASSERT_EQ(unknownPlane.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(unknownPlane.Text(L"name"), L"");

    // The channel, unlike the plane, is needed to pick the source. Without it the parameters are
    // invalid, and with an unknown one the property is not found.
    EXPECT_EQ(AreaProperty(area.handle(), L"LUTInfo", {{L"planeName", L"red"}}).result(), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(AreaProperty(area.handle(), L"LUTInfo", {{L"channelId", L"CH9"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);
}

// Makes an image set with a second look-up table section for reference channels, which holds one
// entry, for CH2. The main section stays as the spec builds it.
NoxImageSetSpec WithReferenceLut()
{
    NoxImageSetSpec spec;
    CNOXXmlGenerator model;
    model.GetLut("CH2").name = "reference two";
    model.GetLut("CH2").data = "9,9,9;8,8,8";
    std::string xml;
    // Generates the XML of the CH2 table alone; the list body below pairs it with the channel id
    // under which it is to be found.
    model.Generate(NOXL_SECTION_LUT, "", "CH2", "", xml);
    spec.extraSections[vordal::test::kReferenceLutFileCode] = vordal::nox::LutListBody({{"CH2", xml}});
    return spec;
}

TEST(AreaPropertyRoads, ReferenceLutOfARefChannel)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(WithReferenceLut(), kReadForce);
    // The entry is stored as CH2 and asked for as CH2_ref, so the suffix is dropped before the
    // search.
    EXPECT_EQ(LutName(area.handle(), L"ReferenceLUTInfo", L"CH2_ref"), L"reference two");
    // CH1 is a channel of the image set but has no reference entry, and the read does not fall
    // back on its ordinary table.
    EXPECT_EQ(AreaProperty(area.handle(), L"ReferenceLUTInfo", {{L"channelId", L"CH1_ref"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);
}

TEST(AreaPropertyRoads, RuleRoadFailures)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    // The same text under two names: it is not well-formed, so both reads fail alike and differ
    // only in whether the key starts with Reference.
    rules.Add("GetBroken.xsl", "<xsl:stylesheet>not a stylesheet");
    rules.Add("GetReferenceBroken.xsl", "<xsl:stylesheet>not a stylesheet");
    // Compiles and runs, but its output is plain text, so the failure comes one step later, when
    // the result is read as XML.
    rules.Add("GetText.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
              "<xsl:output method='text'/><xsl:template match='/'>no result</xsl:template></xsl:stylesheet>");
    // Compiles, then stops itself through a terminating message, which makes the transformation
    // fail at run time instead of at compile time.
    rules.Add("GetFails.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
              "<xsl:template match='/'><xsl:message terminate='yes'>stop</xsl:message></xsl:template>"
              "</xsl:stylesheet>");
    ImageSetArea area({}, kReadForce);
    // Taken before the failing reads and compared at the end: a failed read must not leave a
    // property handle in the registry.
    const size_t handles = g_HAreaPropertyHandleRegGCVect.Size();

    // The rule for this key is installed, so the failure is not a missing rule: the image set has
    // no annotation section to run it on. The next read has no rule at all and gets a different
    // code.
    EXPECT_EQ(AreaProperty(area.handle(), L"AnnotationList").result(), AC_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(AreaProperty(area.handle(), L"Missing").result(), AC_RESULT_PROPERTY_NOT_FOUND);

    // A rule that does not compile; after a reference rule the handle's
    // intermediate reference files go.
    g_vIntermediateRefXmlFileMap.Insert(area.handle(), {L"/nonexistent/VORDA_x.xml"});
    // The first broken read leaves the intermediate file entry alone, and only the one with a
    // reference key removes it, although both fail with the same result.
    EXPECT_EQ(AreaProperty(area.handle(), L"Broken").result(), AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    EXPECT_TRUE(g_vIntermediateRefXmlFileMap.Search(area.handle()));
    EXPECT_EQ(AreaProperty(area.handle(), L"ReferenceBroken").result(), AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    EXPECT_FALSE(g_vIntermediateRefXmlFileMap.Search(area.handle()));

    // Capturing starts here, so messages logged by the failures above cannot satisfy the checks
    // below.
    LogCapture log;
    EXPECT_EQ(AreaProperty(area.handle(), L"Text").result(), AC_RESULT_DESERIALIZATION_FAILED);
    EXPECT_TRUE(log.Contains(L"XML DESERIALIZATION FAILED"));
    EXPECT_EQ(AreaProperty(area.handle(), L"Fails").result(), AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    EXPECT_TRUE(log.Contains(L"XALAN TRANSFORMATION FAILED"));
    EXPECT_EQ(g_HAreaPropertyHandleRegGCVect.Size(), handles);
}

// The annotation section is converted to screen units of the image size
// before its rule runs.
TEST(AreaPropertyRoads, AnnotationIsConvertedFirst)
{
    const std::string annotation = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><annotation/>";
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point = {640, 480};
    // The text is allocated with the section helpers because the conversion may replace it, and
    // what it returns is released with the matching DeleteSectionText.
    char* text = NewSectionText(annotation);
    // Other sections and a missing size keep the text as it is.
    EXPECT_EQ(ConvertXmlFromFile(NOXL_SECTION_IMAGE_PROPERTIES, &size, text), text);
    // Comparing the char pointers checks identity, not content: when nothing is converted the very
    // same text comes back and stays valid for the next call.
    EXPECT_EQ(ConvertXmlFromFile(NOXL_SECTION_IMAGE_ANNOTATION, nullptr, text), text);
    std::string expected = annotation;
    // The expected text is made by the same generator call. Should it report that nothing was
    // converted, the original text is expected instead.
    const bool converts = CNOXXmlGenerator().ConvertAnnotationToScreen(640, 480, expected);
    // From here on only the returned pointer is used and released; the old one must not be touched
    // again, since the call may have replaced it.
    char* converted = ConvertXmlFromFile(NOXL_SECTION_IMAGE_ANNOTATION, &size, text);
    EXPECT_EQ(std::string(converted), converts ? expected : annotation);
    DeleteSectionText(converted);
}

// Replaces the image-properties section of the editable sections by that of
// the names, as an edit does.
void EditChannelNames(ImageSetArea& area, const std::vector<std::string>& names)
{
    // Builds a complete section from a fresh image set, so the edit differs from the file in the
    // names alone.
    const std::string body = vordal::nox::XmlBody(vordal::test::ImageSetXml(NamedChannels(names)));
    // Allocated with new[] and not freed here: the buffer is handed over to the sections with the
    // update call.
    auto* copy = new unsigned char[body.size()];
    std::memcpy(copy, body.data(), body.size());
    area.sections().UpdateSectionData(NOXL_SECTION_IMAGE_PROPERTIES, copy, static_cast<int>(body.size()));
}

TEST(AreaPropertyEdits, EveryReadSeesAnEdit)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(NamedChannels(), AC_OM_READ_WRITE);
    EditChannelNames(area, {"edited", "second"});
    // Set by hand, as the section was replaced directly and not through an add.
    area.area().bproperty_added = true;
    // The first read clears the flag, so the second one shows that the edit stays visible without
    // it.
    for (int read = 0; read < 2; ++read) {
        const AreaProperty property(area.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}});
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS) << read;
        EXPECT_EQ(property.Text(L"name"), L"edited") << read;
        EXPECT_FALSE(area.area().bproperty_added);
    }
    // A read-only area reads its file.
    ImageSetArea reading(NamedChannels(), kReadForce);
    // A separate area over the original names, opened for reading, still answers "first".
    EXPECT_EQ(AreaProperty(reading.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}}).Text(L"name"), L"first");
}

TEST(AreaPropertyEdits, AddedAreaWithoutEditableSectionsIsIllegal)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(NamedChannels(), kReadForce);
    // The flag says that the editable sections have to be read again, but an area opened for
    // reading has none. The read fails and still clears the flag, so the error is reported once
    // and the area is not left marked.
    area.area().bproperty_added = true;
    EXPECT_EQ(AreaProperty(area.handle(), L"ChannelInfo", {{L"channelId", L"CH1"}}).result(),
              AC_RESULT_ILLEGAL_STATE);
    EXPECT_FALSE(area.area().bproperty_added);
}

TEST(AreaPropertyEdits, AddedLutChannelIsReadEveryTime)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(NamedLuts(), AC_OM_READ_WRITE);
    // Null tables and a size of 0 ask for the default entry, whose name is the single space of
    // kDefaultLutName.
    ASSERT_EQ(AddLutChannel(&area.area(), L"CH9", nullptr, nullptr, nullptr, 0), AC_RESULT_SUCCESS);
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(LutName(area.handle(), L"LUTInfo", L"CH9"), kDefaultLutName) << read;
    }
    // The file's channels are still found in the edited section.
    EXPECT_EQ(LutName(area.handle(), L"LUTInfo", L"CH1"), L"first lut");
}

// On a read-write area a look-up table read can change the section: a channel without an entry
// gets the default one, and the read then succeeds. The second pass must find that entry instead
// of adding another.
TEST(AreaPropertyEdits, ReadOfAChannelWithoutLutAddsItsDefault)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area({}, AC_OM_READ_WRITE);
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(LutName(area.handle(), L"LUTInfo", L"CH5"), kDefaultLutName) << read;
    }
    const std::string section = area.Section(NOXL_SECTION_LUT);
    // Stops the test on a section too short for its four leading bytes, since the next check
    // indexes into them.
    ASSERT_GE(section.size(), 4u);
    EXPECT_EQ(section[0], 3);  // two channels of the file and the one added once
    EXPECT_TRUE(area.sections().IsSectionUpdated(NOXL_SECTION_LUT));
}

// The default entry is made for LUTInfo only. The same read with the reference key reports that
// nothing was found and leaves the ordinary section and its updated mark alone.
TEST(AreaPropertyEdits, ReferenceLutWithoutEntryAddsNothing)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    ImageSetArea area(WithReferenceLut(), AC_OM_READ_WRITE);
    const std::string before = area.Section(NOXL_SECTION_LUT);
    EXPECT_EQ(AreaProperty(area.handle(), L"ReferenceLUTInfo", {{L"channelId", L"CH7_ref"}}).result(),
              AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_EQ(area.Section(NOXL_SECTION_LUT), before);
    EXPECT_FALSE(area.sections().IsSectionUpdated(NOXL_SECTION_LUT));
    // The failed read must not spoil the reference section: an entry that exists is still found
    // afterwards.
    EXPECT_EQ(LutName(area.handle(), L"ReferenceLUTInfo", L"CH2_ref"), L"reference two");
}

// The same through the accessor's own read-write open: the area's editable
// sections are the file's, and the default entry is added once.
TEST(AreaPropertyEdits, ReadWriteOpenAddsADefaultLutOnce)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddRoadRules(rules);
    const vordal::test::AccessorConnection connection;
    const vordal::test::TempDir dir;
    // The file is written to disk first, because this test goes through _AC_Open instead of
    // building the area in memory.
    vordal::test::WriteImageSet(dir / "edit.nox", NoxImageSetSpec{});
    AC_HFILE file = nullptr;
    // An ASSERT, like the two calls below, because each step needs the handle made by the one
    // before it.
    ASSERT_EQ(_AC_Open(vordal::test::Wide(dir / "edit.nox").c_str(), AC_OM_READ_WRITE, &file), AC_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetArea(group, 0, 0, &area), AC_RESULT_SUCCESS);
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(LutName(area, L"LUTInfo", L"CH5"), kDefaultLutName) << read;
    }
    // Looked up through the handle and used only before the area is released, as the sections are
    // reached through the area.
    const CImageSetMetaInfo* sections = NOX_AC_GetAreaInfoFromHandle(area)->pimage_set_meta_info;
    ASSERT_NE(sections, nullptr);
    EXPECT_TRUE(sections->IsSectionUpdated(NOXL_SECTION_LUT));
    // Two channels of the file and one default entry make 3; a second entry from the repeated read
    // would make it 4.
    EXPECT_EQ(sections->GetSectionBody(NOXL_SECTION_LUT)[0], 3);
    // Handles are given back in the reverse order of opening: area, group, file.
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

NoxImageSetSpec WithAxes()
{
    NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    vordal::test::FillImageSetModel(spec, *spec.model);
    // Whatever axes the fill created are dropped, so the details count exactly the two added
    // below.
    spec.model->GetAxisMap().clear();
    for (const auto& [name, size] : {std::pair<std::string, int>{"ZSTACK", 12}, {"TIMELAPSE", 30}}) {
        CAxisData& axis = spec.model->GetAxis(name);
        axis.axisName = name;
        axis.maxSize = size;
    }
    return spec;
}

// Axis rules over the image-properties XML: the names of the axes (first
// occurrences) and the maximum size of the named one, as an integer.
void AddAxisRules(const RuleFolderInstall& rules)
{
    // Matching by local name makes the rules independent of the prefix, as axis elements occur
    // under more than one namespace.
    const std::string axis = "//*[local-name()='axis']";
    // The filter keeps an axis only if no earlier one has the same text, so a name that occurs in
    // both the image and the acquisition branch is listed once. The second, empty element gives
    // the reader a key it has not asked for.
    rules.Add("GetAxes.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
              "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><xsl:template match='/'><Result>"
              "<element key='axisName'><xsl:for-each select=\"" +
                  axis + "[not(. = preceding::*[local-name()='axis'])]" +
                  "\"><value xsi:type='StringValue' value='{.}'/></xsl:for-each></element>"
                  "<element key='other'/></Result></xsl:template></xsl:stylesheet>");
    // The axis name comes in as a request parameter through the extension function. The rule
    // compares it with the element's whole text, takes the first match and steps up to the parent,
    // because maxSize is a sibling of the name.
    rules.Add("GetAxisInfo.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
              "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:external='" +
                  std::string(vordal::kXsltExtensionNamespace) +
                  "'><xsl:template match='/'><Result><element key='maxSize'><value xsi:type='IntValue'>"
                  "<xsl:attribute name='value'><xsl:value-of select=\"(" +
                  axis + "[. = external:GetAdditionalInformation('axisName')])[1]/../*[local-name()='maxSize']" +
                  "\"/></xsl:attribute></value></element></Result></xsl:template></xsl:stylesheet>");
}

TEST(AxisDetails, ReadOncePerArea)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddAxisRules(rules);
    ImageSetArea area(WithAxes(), kReadForce);
    ASSERT_EQ(GetAxisDetails(area.handle()), AC_RESULT_SUCCESS);
    // A reference, so the checks after the second call see the area's current values and not a
    // copy of the first ones.
    const tagAXIS_DEF& details = area.area().axis_details;
    // The sizes come from WithAxes: 12 for ZSTACK, 30 for TIMELAPSE. There is no LAMBDA axis, so
    // its size stays 0 and the count is 2.
    EXPECT_EQ(details.nz, 12u);
    EXPECT_EQ(details.nt, 30u);
    EXPECT_EQ(details.nlambda, 0u);
    EXPECT_EQ(details.naxis_count, 2u);
    EXPECT_TRUE(details.bdefined);

    // A second call reads nothing: not even a removed rule is missed.
    std::filesystem::remove(rules.folder() / "GetAxes.xsl");
    // A value no axis has. If the details were gathered again it would be overwritten by 12, or
    // the call would fail for want of the removed rule.
    area.area().axis_details.nz = 99;
    EXPECT_EQ(GetAxisDetails(area.handle()), AC_RESULT_SUCCESS);
    EXPECT_EQ(details.nz, 99u);
    EXPECT_EQ(details.naxis_count, 2u);
    // The property handles opened while gathering the details must all have been released again.
    EXPECT_EQ(g_HAreaPropertyHandleRegGCVect.Size(), 0u);

    // An unregistered area is refused before anything is marked, so its details remain undefined.
    tagAREA_HANDLE stray;
    EXPECT_EQ(GetAxisDetails(&stray), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(stray.axis_details.bdefined);
}

// Image properties without axes: nothing is counted, the details count as
// gathered all the same.
TEST(AxisDetails, WithoutAxesNothingIsCounted)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    // Builds a minimal section with the needed namespaces declared; the argument goes inside the
    // imageInfo element, and an empty one leaves the image without axes.
    const auto imageProperties = [](const std::string& axes) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lsmimage:imageProperties xmlns:lsmimage=\"" +
               vordal::xmlgen::NamespaceUri("lsmimage") + "\" xmlns:commonimage=\"" +
               vordal::xmlgen::NamespaceUri("commonimage") + "\" xmlns:commonparam=\"" +
               vordal::xmlgen::NamespaceUri("commonparam") + "\"><commonimage:imageInfo>" + axes +
               "</commonimage:imageInfo></lsmimage:imageProperties>";
    };
    ImageSetArea without(WithAxes(), kReadForce);
    // The old text is released before its pointer is overwritten, and the swap comes before the
    // first GetAxisDetails call because the details are gathered only once per area.
    DeleteSectionText(without.area().pimage_properties_xml);
    without.area().pimage_properties_xml = NewSectionText(imageProperties(""));
    EXPECT_EQ(GetAxisDetails(without.handle()), AC_RESULT_SUCCESS);
    EXPECT_EQ(without.area().axis_details.naxis_count, 0u);
    // Being defined means that the gathering took place, not that axes were found; a count of 0 is
    // a valid result and is not read again.
    EXPECT_TRUE(without.area().axis_details.bdefined);
}

}  // namespace
