// The rebuild of a read-write area's acquisition channels: each is deleted
// and added again with its eight carried fields, over the library's rules
// and a deletion rule from the rule folder.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/tests/EditRuleTable.h"
#include "NOXAccessor/tests/SyncTestSupport.h"
#include "tests/support/PrivateInstall.h"

namespace {

using vordal::test::ImageSetArea;
using vordal::test::Read;
using vordal::test::RuleAnswer;
using vordal::test::RuleFolderInstall;
using vordal::test::SyncSpec;

const std::vector<const wchar_t*> kFields = {L"name",       L"deviceName", L"depth",     L"bitCount",
                                             L"colorSpace", L"parent",     L"imageType", L"order"};

// Leaves out the acquisition channel whose id the deletion names.
void AddDeleteRule(const RuleFolderInstall& rules)
{
    rules.Add("DeleteAcquisitionChannelIdList.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' xmlns:external='" +
                  std::string(vordal::kXsltExtensionNamespace) +
                  "'><xsl:template match='@*|node()'><xsl:copy><xsl:apply-templates select='@*|node()'/>"
                  "</xsl:copy></xsl:template>"
                  "<xsl:template match=\"*[local-name()='acquisition']//*[local-name()='channel']"
                  "[@id=external:GetAdditionalInformation_writer('propertyValue','0','0')]\"/>"
                  "</xsl:stylesheet>");
}

// The acquisition fields of a channel that can be read, by name.
std::map<std::wstring, RuleAnswer> FieldsOf(tagAREA_HANDLE& area, const wchar_t* id)
{
    std::map<std::wstring, RuleAnswer> fields;
    for (const wchar_t* field : kFields) {
        const RuleAnswer answer = Read(area, L"AcquisitionChannelInfo", {{L"channelId", id}}, field);
        if (answer.result == AC_RESULT_SUCCESS && answer.values.size() == 1) fields.emplace(field, answer);
    }
    return fields;
}

RuleAnswer ChannelIds(tagAREA_HANDLE& area) { return Read(area, L"AcquisitionChannelIdList", {}, L"id"); }

// The rebuild's channel add replaced for one scope.
class ScopedChannelAdd {
public:
    explicit ScopedChannelAdd(vordal::nox::ChannelAdd add) : m_previous(vordal::nox::SetRestructureChannelAdd(add)) {}
    ~ScopedChannelAdd() { vordal::nox::SetRestructureChannelAdd(m_previous); }
    ScopedChannelAdd(const ScopedChannelAdd&) = delete;
    ScopedChannelAdd& operator=(const ScopedChannelAdd&) = delete;

private:
    vordal::nox::ChannelAdd m_previous;
};

int g_failuresLeft = 0;

// Fails the adds of channel "A" while failures are left.
AC_Result AddFailingForA(AC_HAREA area, const wchar_t* key, AC_PARAM* params, AC_HPROPERTY* handle)
{
    const std::wstring id = static_cast<const wchar_t*>(params->pElements[0].pValue);
    if (id == L"A" && g_failuresLeft > 0) {
        --g_failuresLeft;
        return AC_RESULT_FAILURE;
    }
    return _AC_AddAreaProperty(area, key, params, handle);
}

TEST(Restructure, ChannelsComeBackWithTheirFields)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddDeleteRule(rules);
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    const auto a = FieldsOf(area.area(), L"A");
    const auto b = FieldsOf(area.area(), L"B");
    ASSERT_EQ(b.at(L"name"), vordal::test::Gives({vordal::test::S(L"Green")}));
    ASSERT_NE(area.Section(NOXL_SECTION_IMAGE_PROPERTIES).find("BA505"), std::string::npos);
    EXPECT_EQ(RestructureAcquisitionChannel(&area.area()), AC_RESULT_SUCCESS);
    for (const auto& [name, answer] : a) EXPECT_EQ(FieldsOf(area.area(), L"A").at(name), answer) << Utf16ToUtf8(name);
    for (const auto& [name, answer] : b) EXPECT_EQ(FieldsOf(area.area(), L"B").at(name), answer) << Utf16ToUtf8(name);
    // Rebuilt, not kept: what the eight fields do not carry is gone.
    EXPECT_EQ(area.Section(NOXL_SECTION_IMAGE_PROPERTIES).find("BA505"), std::string::npos);
    EXPECT_EQ(ChannelIds(area.area()), vordal::test::Gives({vordal::test::S(L"A"), vordal::test::S(L"B")}));
}

// The fields written back to each rebuilt channel, as the echo rule of the
// test table recorded them: channel id to name to value.
std::map<std::string, std::map<std::string, std::string>> WrittenBack(const std::string& section)
{
    std::map<std::string, std::map<std::string, std::string>> written;
    const std::regex echo("<acquisitionEcho [^>]*>");
    const auto attribute = [](const std::string& element, const std::string& name) {
        std::smatch match;
        return std::regex_search(element, match, std::regex(" " + name + "=\"([^\"]*)\"")) ? match[1].str() : "";
    };
    for (std::sregex_iterator it(section.begin(), section.end(), echo), end; it != end; ++it) {
        const std::string element = it->str();
        if (attribute(element, "key") == "AcquisitionChannelInfo") {
            written[attribute(element, "channelId")][attribute(element, "propertyName")] = attribute(element, "value");
        }
    }
    return written;
}

// A field that cannot be read is not written back; the others are. (The
// test table's channel rule answers only the fields a channel has elements
// for; the library's reads a missing number as 0.)
TEST(Restructure, UnreadableDepthIsLeftOut)
{
    const vordal::test::ScopedEditRules rules;
    std::string section = vordal::test::LsmSection();
    const size_t channelB = section.find("id=\"B\"", section.find("<commonimage:acquisition "));
    const std::string depth = "<commonphase:depth>1</commonphase:depth>";
    section.erase(section.find(depth, channelB), depth.size());
    ImageSetArea area(SyncSpec(section), AC_OM_READ_WRITE);
    EXPECT_EQ(RestructureAcquisitionChannel(&area.area()), AC_RESULT_SUCCESS);
    const auto written = WrittenBack(area.Section(NOXL_SECTION_IMAGE_PROPERTIES));
    const std::map<std::string, std::string> a = {
        {"deviceName", "PMT1"}, {"depth", "2"}, {"bitCount", "12"}, {"imageType", "INTENSITY"}, {"order", "1"}};
    const std::map<std::string, std::string> b = {{"name", "Green"},         {"bitCount", "8"},
                                                  {"colorSpace", "GlayScale"}, {"imageType", "INTENSITY"},
                                                  {"order", "2"}};
    EXPECT_EQ(written.at("A"), a);
    EXPECT_EQ(written.at("B"), b);
}

TEST(Restructure, FailedAddIsTriedOnceMore)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddDeleteRule(rules);
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    const auto a = FieldsOf(area.area(), L"A");
    const ScopedChannelAdd add(&AddFailingForA);
    g_failuresLeft = 1;
    EXPECT_EQ(RestructureAcquisitionChannel(&area.area()), AC_RESULT_SUCCESS);
    EXPECT_EQ(FieldsOf(area.area(), L"A"), a);
    EXPECT_EQ(ChannelIds(area.area()), vordal::test::Gives({vordal::test::S(L"A"), vordal::test::S(L"B")}));
}

// A channel that cannot be added again is reported; the others are rebuilt.
TEST(Restructure, ChannelThatKeepsFailingIsReported)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const RuleFolderInstall rules;
    AddDeleteRule(rules);
    ImageSetArea area(SyncSpec(), AC_OM_READ_WRITE);
    const auto b = FieldsOf(area.area(), L"B");
    const ScopedChannelAdd add(&AddFailingForA);
    g_failuresLeft = 2;
    EXPECT_EQ(RestructureAcquisitionChannel(&area.area()), AC_RESULT_FAILURE);
    EXPECT_EQ(g_failuresLeft, 0);
    EXPECT_EQ(FieldsOf(area.area(), L"B"), b);
    EXPECT_EQ(area.Section(NOXL_SECTION_IMAGE_PROPERTIES).find("BA505"), std::string::npos);
    EXPECT_EQ(ChannelIds(area.area()), vordal::test::Gives({vordal::test::S(L"B")}));
}

}  // namespace
