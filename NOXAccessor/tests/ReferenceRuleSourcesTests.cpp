// What the reference rules make of the files a list names: a document
// ending in its zero byte loads, a missing file or a pipe gives nothing
// (and does not block), and a temporary folder whose path holds a blank and
// a non-ASCII letter still lets the rules reach their documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/tests/ReferenceListTree.h"
#include "NOXAccessor/tests/RuleTableSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace vordal::test;

constexpr wchar_t kEnabledIds[] = L"GetReferenceEnabledChannelIdList@ReferenceImageInformation";
constexpr wchar_t kImageSize[] = L"GetReferenceImageSize@ReferenceImageInformation";

// A channel document of that id (order 1).
std::string ChannelDocument(const std::string& id)
{
    std::string text = SectionDocument("lsmimage:lsmChannel", {"lsmimage", "commonphase"},
                                       "<commonphase:name>" + id + "</commonphase:name>");
    return text.insert(text.find("<lsmimage:lsmChannel") + 20, " id=\"" + id + "\" order=\"1\"");
}

// An image definition of that size.
std::string DefinitionDocument(int width, int height)
{
    return SectionDocument("base:imageDefinition", {"base"},
                           "<base:width>" + std::to_string(width) + "</base:width><base:height>" +
                               std::to_string(height) + "</base:height>");
}

// The values of attribute in a rule's output, in order; the run must succeed.
std::vector<std::string> RuleOutput(const wchar_t* rule, const std::string& list, const char* attribute = "value")
{
    std::string output;
    EXPECT_EQ(TransformXML(list.c_str(), rule, output), AC_RESULT_SUCCESS);
    std::vector<std::string> values;
    const std::regex value(std::string(" ") + attribute + "=\"([^\"]*)\"");
    for (std::sregex_iterator it(output.begin(), output.end(), value), end; it != end; ++it) {
        values.push_back((*it)[1]);
    }
    return values;
}

using Texts = std::vector<std::string>;

TEST(ReferenceRuleSources, ListedDocumentEndingInItsZeroByteLoads)
{
    const AccessorConnection connection;
    ListTree tree;
    // Each document ends in a zero byte; after it anything may follow.
    const std::string trailing = (tree.folder() / "trailing.xml").string();
    WriteFile(trailing, DefinitionDocument(32, 16) + std::string(1, '\0') + "<not xml");
    const std::string list = ListTree::ListText({tree.List({tree.Document(ChannelDocument("A")), trailing})});
    EXPECT_EQ(RuleOutput(kEnabledIds, list), Texts({"A_ref"}));
    EXPECT_EQ(RuleOutput(kImageSize, list, "xValue"), Texts({"32"}));
    EXPECT_EQ(RuleOutput(kImageSize, list, "yValue"), Texts({"16"}));
}

TEST(ReferenceRuleSources, MissingFileOrPipeGivesNoValuesAndNoError)
{
    const AccessorConnection connection;
    ListTree tree;
    const std::string missing = (tree.folder() / "missing.xml").string();
    const std::string pipe = (tree.folder() / "pipe.xml").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = tree.folder().string();
    for (const std::string& named : {missing, pipe, folder}) {
        SCOPED_TRACE(named);
        // As a channel document and as a device list.
        EXPECT_EQ(RuleOutput(kEnabledIds, ListTree::ListText({tree.List({named})})), Texts{});
        EXPECT_EQ(RuleOutput(kEnabledIds, ListTree::ListText({named})), Texts{});
        EXPECT_EQ(RuleOutput(kImageSize, ListTree::ListText({tree.List({named})}), "xValue"), Texts{});
        // The documents listed beside it are still read.
        const std::string beside = ListTree::ListText({tree.List({named, tree.Document(ChannelDocument("B"))})});
        EXPECT_EQ(RuleOutput(kEnabledIds, beside), Texts({"B_ref"}));
    }
}

// The accessor's temporary files go to $TMPDIR; the rules follow the paths
// the lists name as they stand.
TEST(ReferenceRuleSources, TemporaryFolderWithABlankAndANonAsciiLetter)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    NoxImageSetSpec spec;
    spec.referenceChannels = {{"R1"}, {"R2"}};
    const ImageSetArea area(spec, AC_OM_READ | AC_OM_FORCE);
    // The reference files are made at the first reference read.
    const TempDir root;
    const std::filesystem::path folder = root / "ref dir \xc3\xa9";
    std::filesystem::create_directories(folder);
    const ScopedEnv tmpdir("TMPDIR", folder.c_str());
    const AreaProperty ids(area.handle(), L"ReferenceEnabledChannelIdList");
    ASSERT_EQ(ids.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(AnswerOf(&ids.record(), L"id"), Gives({S(L"R1_ref"), S(L"R2_ref")}));
    const AreaProperty size(area.handle(), L"ReferenceImageSize");
    ASSERT_EQ(size.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(AnswerOf(&size.record(), L"size"), Gives({P(static_cast<int>(spec.referenceWidth),
                                                             static_cast<int>(spec.referenceHeight))}));
    // The lists named files in that folder.
    ASSERT_TRUE(g_vIntermediateRefXmlFileMap.Search(&area.area()));
    const std::vector<std::wstring> files = g_vIntermediateRefXmlFileMap.GetAt(&area.area());
    ASSERT_FALSE(files.empty());
    for (const std::wstring& file : files) {
        EXPECT_EQ(Utf16ToUtf8(file).rfind(folder.string(), 0), 0u) << Utf16ToUtf8(file);
    }
}

}  // namespace
