// Every written "Get" rule of the embedded catalogue: it compiles, declares
// only namespaces the system knows under their own prefixes, and answers
// over the bare root of its section with a result the deserialiser takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CommonDefinitions/Namespaces.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "NOXAccessor/tests/RuleTableSupport.h"
#include "PlatformAbstractionLayer/ResourceTable.h"
#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

using namespace vordal::test;

// The fixed public namespaces of XSLT and of XML Schema instances. The first is what rules must
// declare as "xsl"; the second is also looked for on the root of each rule's output.
constexpr char kXsltNamespace[] = "http://www.w3.org/1999/XSL/Transform";
constexpr char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// A rule's catalogue name with its own copy of the text. The string supplies the terminator that
// the compile call needs from c_str().
struct WrittenRule {
    std::wstring name;
    std::string text;
};

// The property rules of the catalogue whose file is written. The namespace
// sheets ("Get…Namespace…") bring documents up to date; they are no
// property rules.
std::vector<WrittenRule> WrittenGetRules()
{
    std::vector<WrittenRule> rules;
    const auto& table = vordal_embedded_resources;
    for (unsigned i = 0; i < table.count; ++i) {
        const std::wstring name = table.names[i];
        // A null begin marks an entry whose file is not written. Searching backwards from position
        // 0 can match only at the start, so "Get" must open the name. Names containing "Namespace"
        // or ".xsl" are left out too, and the tests below never see them through this list.
        if (table.begins[i] == nullptr || name.rfind(L"Get", 0) != 0 || name.find(L"Namespace") != std::wstring::npos ||
            name.find(L".xsl") != std::wstring::npos) {
            continue;
        }
        // The table gives a begin and an end pointer, so the length comes from the two and no
        // terminator is expected in the embedded bytes.
        rules.push_back({name, std::string(reinterpret_cast<const char*>(table.begins[i]),
                                           reinterpret_cast<const char*>(table.ends[i]))});
    }
    return rules;
}

// The bare root of each section the written rules read, as the rules get
// it: the reference rules read the merged reference list, which has no
// namespace.
const std::map<NOXL_SectionType, std::string>& BareRoots()
{
    // Built on the first call and kept for the whole run. Callers may therefore compare an
    // iterator from one call with end() from another, as the last test does. A rule for a section
    // not listed here makes that test fail, so a new section needs its root added.
    static const std::map<NOXL_SectionType, std::string> roots = {
        {NOXL_SECTION_IMAGE_PROPERTIES, "lsmimage:imageProperties"},
        {NOXL_SECTION_IMAGE_ANNOTATION, "annotation:annotationStore"},
        {NOXL_SECTION_IMAGE_OVERLAY_ITEM, "overlay:contents"},
        {NOXL_SECTION_LUT, "lut:LUT"},
        {NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "list"},
        {NOXL_SECTION_REFERENCE_LUT, "lut:LUT"},
    };
    return roots;
}

// The bare root as a document, its prefix (if any) declared.
std::string BareDocument(const std::string& root)
{
    // "lut:LUT" has its colon at 3 and gives the prefix "lut" to declare; "list" has none and
    // gives an empty list of prefixes.
    const size_t colon = root.find(':');
    return SectionDocument(root, colon == std::string::npos ? std::vector<std::string>{}
                                                             : std::vector<std::string>{root.substr(0, colon)},
                           "");
}

// Each name is a written "Get" rule of the catalogue.
void ExpectWritten(std::initializer_list<const wchar_t*> expected)
{
    // The names are collected once, then each missing one is reported by itself, so a single run
    // shows all the gaps. The check goes one way only: rules in the catalogue that no test lists
    // do not fail it.
    std::vector<std::wstring> names;
    for (const WrittenRule& rule : WrittenGetRules()) {
        names.push_back(rule.name);
    }
    for (const wchar_t* name : expected) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << Utf16ToUtf8(name);
    }
}

TEST(RuleCatalogue, ImagePropertyRulesAreWritten)
{
    ExpectWritten({L"GetImageSize", L"GetAxes", L"GetAcquisitionAxes", L"GetAxisInfo", L"GetAcquisitionAxisInfo",
                   L"GetAxes_Streaming", L"GetAxisInfo_Streaming", L"GetCreationDateTime", L"GetUpdateDataTime",
                   L"GetUpdateDateTime", L"GetUserComment", L"GetSystemInfo", L"GetWorkInfo", L"GetObjectiveLensInfo",
                   L"GetPixelLength", L"GetAcquisitionPixelLength", L"GetPixelUnit", L"GetPixelCalibration",
                   L"GetUserPixelCalibration", L"GetXYStagePosition", L"GetOpticalZoom", L"GetAcquireInfo",
                   L"GetScannerType", L"GetAcquisitionImageInfo"});
}

TEST(RuleCatalogue, ChannelLutAndReferenceRulesAreWritten)
{
    ExpectWritten({L"GetChannelInfo", L"GetAcquisitionChannelInfo", L"GetEnabledChannelIdList",
                   L"GetAcquisitionChannelIdList", L"GetImageChannelIdList", L"GetDyeInfo", L"GetLUTInfo@ImageLut",
                   L"GetReferenceLUTInfo@ReferenceImageLut",
                   L"GetReferenceEnabledChannelIdList@ReferenceImageInformation",
                   L"GetReferenceImageChannelIdList@ReferenceImageInformation",
                   L"GetReferenceImageSize@ReferenceImageInformation",
                   L"GetReferencePixelLength@ReferenceImageInformation",
                   L"GetReferencePixelUnit@ReferenceImageInformation",
                   L"GetReferenceChannelInfo@ReferenceImageInformation",
                   L"GetReferenceChannelAdditionalInfo@ReferenceImageInformation"});
    // The LUT namespace sheet is no property rule but is embedded all the same.
    const auto& table = vordal_embedded_resources;
    // The table is searched directly because WrittenGetRules drops names with "Namespace" in them,
    // so ExpectWritten could not find this sheet.
    bool lutNamespace = false;
    for (unsigned i = 0; i < table.count; ++i) {
        // Once true the flag stays true, whatever entries follow. An entry with the right name but
        // a null begin does not count.
        lutNamespace =
            lutNamespace || (std::wstring(table.names[i]) == L"GetLutNamespace" && table.begins[i] != nullptr);
    }
    EXPECT_TRUE(lutNamespace);
}

TEST(RuleCatalogue, RegionAnnotationOverlayAndFrameRulesAreWritten)
{
    ExpectWritten({L"GetImagingROIList", L"GetAcquisitionImagingROIList", L"GetAnalysisROIList",
                   L"GetStimulationROIList", L"GetBIO_StimulationROIList", L"GetFrameIndex",
                   L"GetAnnotationList@AnnotationStore", L"GetOverlayItemList@OverlayItem", L"GetImagingROIInfo",
                   L"GetAcquisitionImagingROIInfo", L"GetStimulationROIInfo", L"GetAnalysisROIInfo",
                   L"GetAnnotationInfo@AnnotationStore", L"GetOverlayItemInfo@OverlayItem", L"GetFrameAdditionalData",
                   L"GetAxisPosition", L"GetAxesValue"});
}

TEST(RuleCatalogue, WrittenRulesCompile)
{
    const AccessorConnection connection;
    for (const WrittenRule& rule : WrittenGetRules()) {
        // Starts as null so that a call that answers true without giving a stylesheet is caught as
        // well.
        const XalanCompiledStylesheet* compiled = nullptr;
        // The check does not stop the loop, so all rules that fail to compile are named in one
        // run.
        EXPECT_TRUE(GetCompiledXSLT(L"catalogue test " + rule.name, rule.text.c_str(), compiled) &&
                    compiled != nullptr)
            << Utf16ToUtf8(rule.name);
    }
}

TEST(RuleCatalogue, DeclaredNamespacesAreTheSystemsOwn)
{
    // Group 1 is the prefix and group 2 the address. Only prefixed declarations in double quotes
    // are matched; a default xmlns="..." is passed over.
    const std::regex declaration("xmlns:([A-Za-z][A-Za-z0-9_]*)=\"([^\"]*)\"");
    // These three prefixes have their address set here; any other is looked up with NamespaceUri.
    // A rule that binds a known prefix to a different address fails, even if it compiles.
    const std::map<std::string, std::string> fixed = {
        {"xsl", kXsltNamespace}, {"xsi", kSchemaInstanceNamespace}, {"external", vordal::kXsltExtensionNamespace}};
    for (const WrittenRule& rule : WrittenGetRules()) {
        // The iterator refers to the rule's text without copying it, which works because the list
        // made for the loop lives until the loop ends. A default-made iterator marks the end.
        for (std::sregex_iterator it(rule.text.begin(), rule.text.end(), declaration), end; it != end; ++it) {
            const std::string prefix = (*it)[1];
            const std::string uri = (*it)[2];
            const auto known = fixed.find(prefix);
            EXPECT_EQ(uri, known != fixed.end() ? known->second : vordal::xmlgen::NamespaceUri(prefix))
                << Utf16ToUtf8(rule.name) << " declares " << prefix;
        }
    }
}

// Takes each rule through the whole road: section from the name, bare root for the section,
// compile, transform, deserialise. An empty section is the least a rule can be given, so this
// shows that it copes with missing elements and still writes a Result.
TEST(RuleCatalogue, RulesOverTheBareRootGiveAResult)
{
    const AccessorConnection connection;
    for (const WrittenRule& rule : WrittenGetRules()) {
        SCOPED_TRACE(Utf16ToUtf8(rule.name));
        NOXL_SectionType section = NOXL_SECTION_INVALID;
        // From here the steps build on each other, so a failure ends the test at that rule and
        // later ones are not tried; the trace gives the rule's name.
        ASSERT_EQ(AC_GetSectionTypeFromResourceName(rule.name.c_str(), section), AC_RESULT_SUCCESS);
        const auto root = BareRoots().find(section);
        ASSERT_NE(root, BareRoots().end()) << "no bare root for section " << section;
        const std::string document = BareDocument(root->second);

        // The rule road's run: the request's parameters (none) are installed.
        tagImagePropertyAdditionalInfo request;
        vordal::xml::PooledTransformer transformer;
        // The function must be installed before the run, since the stylesheet may call it during
        // the transformation. The transformer is taken anew for each rule, and so is the empty
        // request.
        transformer.Install(CXalanAdditionalInfo::kFunctionName, CXalanAdditionalInfo(request));
        const XalanCompiledStylesheet* compiled = nullptr;
        ASSERT_TRUE(GetCompiledXSLT(L"catalogue test " + rule.name, rule.text.c_str(), compiled) && compiled);
        std::string output;
        ASSERT_TRUE(RunXsltOver(transformer, document.c_str(), *compiled, output));
        // Only the declaration may come before the root: the deserialiser
        // refuses a leading comment.
        EXPECT_TRUE(std::regex_search(output, std::regex("^<\\?xml[^>]*\\?>\\s*<Result[ />]"))) << output;
        // The declaration has to stand on the Result tag itself: [^>]* cannot run past the end of
        // that tag, so one on a child element does not satisfy the check.
        EXPECT_TRUE(std::regex_search(output, std::regex(std::string("<Result[^>]* xmlns:xsi=\"") +
                                                         kSchemaInstanceNamespace + "\"")))
            << output;
        XMLDeserializer deserializer;
        // The deserialiser reads from a pointer to bytes that are not const, so it gets the
        // output's own buffer. The result is owned by the pointer here and is destroyed before the
        // deserialiser, which was declared first.
        const std::unique_ptr<CTnsResult> result(
            deserializer.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(output.data())));
        // Null means the output was refused; the text is printed so that the offending element can
        // be found.
        EXPECT_NE(result, nullptr) << output;
    }
}

}  // namespace
