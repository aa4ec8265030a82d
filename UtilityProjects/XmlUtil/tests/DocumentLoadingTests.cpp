/*
 * Checks what a stylesheet's document() call may load. Local files are read by path or file URL,
 * while external entities, exploding entity nests, other schemes and missing files must leave no
 * trace in the output. The tests go through TextOfDocument, which runs a one-expression sheet over
 * a dummy input.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs a sheet that copies the text of the document named by url.
std::string TextOfDocument(const std::string& url)
{
    // The url lands in a single-quoted XPath string inside a double-quoted attribute, so it must
    // contain neither kind of quote.
    return vordal::test::RunSheet(vordal::test::TextSheet("<xsl:value-of select=\"document('" + url + "')\"/>"),
                                  "<r/>", [](XalanTransformer&) {});
}

std::string NestedEntities()
{
    std::string dtd = "<!ENTITY e0 \"lol\">";
    // Each level refers ten times to the one below, so e9 stands for 10^9 copies of "lol", about
    // three billion characters.
    for (int level = 1; level <= 9; ++level) {
        const std::string ref = "&e" + std::to_string(level - 1) + ";";
        dtd += "<!ENTITY e" + std::to_string(level) + " \"" + ref + ref + ref + ref + ref + ref + ref + ref + ref +
               ref + "\">";
    }
    return "<!DOCTYPE d [" + dtd + "]><d>&e9;</d>";
}

TEST(DocumentLoading, ReadsALocalFileByPathOrFileUrl)
{
    const vordal::test::TempDir dir;
    vordal::test::WriteFile(dir / "frame props.xml", "<d><v>frames \xC2\xB5</v></d>");
    const std::string path = (dir / "frame props.xml").string();
    EXPECT_EQ(TextOfDocument(path), "frames \xC2\xB5");
    std::string url = "file://" + path;
    // The plain path keeps its space, but a URL needs it percent-encoded; both forms have to reach
    // the same file.
    url.replace(url.find(' '), 1, "%20");
    EXPECT_EQ(TextOfDocument(url), "frames \xC2\xB5");
}

TEST(DocumentLoading, RefusesWhatTheHardenedParseRefuses)
{
    const vordal::test::TempDir dir;
    const std::string secret = "SECRET-CONTENT";
    vordal::test::WriteFile(dir / "secret.txt", secret);
    vordal::test::WriteFile(dir / "entity.xml",
                            "<!DOCTYPE d [<!ENTITY x SYSTEM \"file://" + (dir / "secret.txt").string() + "\">]><d>&x;</d>");
    vordal::test::WriteFile(dir / "laughs.xml", NestedEntities());

    // Only the absence of the secret is checked, so an empty result and a failed run both pass.
    EXPECT_THAT(TextOfDocument((dir / "entity.xml").string()), Not(HasSubstr(secret)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THAT(TextOfDocument((dir / "laughs.xml").string()), Not(HasSubstr("lol")));
    // Catches a parse that expands the entities at length and gives up only afterwards.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Other schemes are never fetched: this names no server at all.
    EXPECT_THAT(TextOfDocument("http://127.0.0.1:9/d.xml"), Not(HasSubstr("d")));
    EXPECT_THAT(TextOfDocument((dir / "missing.xml").string()), Not(HasSubstr("missing")));
}

}  // namespace
