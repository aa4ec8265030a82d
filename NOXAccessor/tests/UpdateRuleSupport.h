#pragma once
// The "Update" rules of the image-properties section over small hand-written
// sections of a laser-scanning and a camera file. A row is one edit (key,
// request parameters, parameter name, values) and the exact output: the
// section as the identity stylesheet writes it with the row's fragments
// replaced. The rows describe the edit as the host makes it, so the
// property-edit road can run them too; the record entries the dispatcher
// adds before the rule runs (the file's ROI names, the rectangle's members)
// are kept apart.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/tests/PropertyTestSupport.h"
#include "NOXAccessor/tests/RuleTableSupport.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "tests/support/AcValues.h"

namespace vordal::test {

// One fragment of the identity output and what the edit makes of it.
struct FragmentChange {
    std::string from;
    std::string to;
};

// What the edited section answers through the key's "Get" rule.
struct UpdateReadBack {
    std::wstring key;
    RuleParams params;
    std::wstring name;
    RuleAnswer expected;
};

struct UpdateRow {
    const char* name;
    DocumentOf document;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    std::vector<RuleValue> values;
    RuleParams record;  // entries the dispatcher adds to the rule's record
    std::vector<FragmentChange> changes;
    std::optional<UpdateReadBack> readBack;
};

inline std::ostream& operator<<(std::ostream& out, const UpdateRow& row) { return out << row.name; }
inline std::string UpdateRowName(const ::testing::TestParamInfo<UpdateRow>& info) { return info.param.name; }

// The values as the host hands them; strings point into values.
inline std::vector<AC_VALUE> AcValuesOf(const std::vector<RuleValue>& values)
{
    struct Make {
        AC_VALUE operator()(int v) const { return Integer(v); }
        AC_VALUE operator()(double v) const { return Double(v); }
        AC_VALUE operator()(const std::wstring& v) const { return Text(v.c_str()); }
        AC_VALUE operator()(const RulePoint& v) const { return Point(v.first, v.second); }
        AC_VALUE operator()(const RuleRect& v) const { return Rect(v[0], v[1], v[2], v[3]); }
    };
    std::vector<AC_VALUE> converted;
    for (const RuleValue& value : values) {
        converted.push_back(std::visit(Make{}, value));
    }
    return converted;
}

// The image-properties namespaces the fixtures use.
inline const std::vector<std::string>& UpdateFixturePrefixes()
{
    static const std::vector<std::string> prefixes = {
        "base",  "cameraimage",    "cameraparam", "commonimage", "commonparam",    "commonphase", "lsmimage",
        "lsmparam", "marker",      "opticalelement", "roi",       "root",           "trmCameraparam",
        "trmprocessingHistory", "wsiCommonparam", "xsi"};
    return prefixes;
}

inline std::string UpdateFixture(const std::string& root, const std::string& body)
{
    return SectionDocument(root, UpdateFixturePrefixes(), body);
}

// Runs the embedded rule of action and key (its full name, with the
// section word of a key outside the image properties) over document with
// the record the edit builds: the request parameters and the record
// entries, and but for "Add" also "propertyName" and the values.
inline AC_Result RunEditRule(const wchar_t* action, const std::string& document, const std::wstring& key,
                             const RuleParams& params, const std::wstring& name, const std::vector<RuleValue>& values,
                             const RuleParams& record, std::string& output)
{
    InitResources();
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    const std::wstring ruleName = RuleNameForKey(key, action);
    const std::unique_ptr<char[]> rule(AC_GetResource(ruleName.c_str()));
    if (!rule) {
        ADD_FAILURE() << "no embedded rule " << Utf16ToUtf8(ruleName);
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    std::vector<AC_VALUE> acValues = AcValuesOf(values);
    tagImagePropertyAdditionalInfo request;
    for (const auto& [entry, text] : params) request.mPropertyAdditionalInfoMap[entry] = text;
    for (const auto& [entry, text] : record) request.mPropertyAdditionalInfoMap[entry] = text;
    if (std::wstring(action) != L"Add") {
        request.mPropertyAdditionalInfoMap[L"propertyName"] = name;
        request.pPropertyValues = acValues.empty() ? nullptr : acValues.data();
        request.nNumOfPropertyValues = static_cast<int>(acValues.size());
    }
    TestArea area;
    const std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(CreateAREA_PROPERTY_HANDLE(&area.image, key.c_str(), nullptr));
    return TransformXml(action, document.c_str(), handle.get(), request, rule.get(), output);
}

// Runs the embedded rule "Update" + key over document (see RunEditRule).
inline AC_Result RunUpdateRule(const std::string& document, const std::wstring& key, const RuleParams& params,
                               const std::wstring& name, const std::vector<RuleValue>& values,
                               const RuleParams& record, std::string& output)
{
    return RunEditRule(L"Update", document, key, params, name, values, record, output);
}

// The document as a stylesheet that copies every node writes it.
inline std::string IdentityOutput(const std::string& document)
{
    static const std::string identity =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"xml\" encoding=\"UTF-8\"/>"
        "<xsl:template match=\"@*|node()\"><xsl:copy><xsl:apply-templates select=\"@*|node()\"/></xsl:copy>"
        "</xsl:template></xsl:stylesheet>";
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    TestArea area;
    const std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(
        CreateAREA_PROPERTY_HANDLE(&area.image, L"IdentityOfUpdateRuleTests", nullptr));
    std::string output;
    EXPECT_EQ(TransformXml(L"Copy", document.c_str(), handle.get(), tagImagePropertyAdditionalInfo{}, identity.c_str(),
                           output),
              AC_RESULT_SUCCESS);
    return output;
}

// The identity output of document with each change made; a fragment that is
// not there exactly once fails the test.
inline std::string ChangedOutput(const std::string& document, const std::vector<FragmentChange>& changes)
{
    std::string text = IdentityOutput(document);
    for (const FragmentChange& change : changes) {
        const size_t at = text.find(change.from);
        if (at == std::string::npos || text.find(change.from, at + 1) != std::string::npos) {
            ADD_FAILURE() << "fragment not found exactly once: " << change.from;
            continue;
        }
        text.replace(at, change.from.size(), change.to);
    }
    return text;
}

// The answer of a "Get" rule over a section text.
inline RuleAnswer ReadBackAnswer(const std::string& section, const UpdateReadBack& read)
{
    const RuleRoadHandle property(section, read.key, read.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(property.handle(), read.name);
}

}  // namespace vordal::test
