// _AC_SetLUT on write-mode and read-write areas of builder-written files
// (the echo LUT rules of tests/edit-rules stand in for the library's), and
// the splice of one channel's LUT XML into a LUT section body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Edits/LutEdit.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/EditRuleTable.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

using vordal::test::ImageSetArea;
using vordal::test::NoxImageSetSpec;
using vordal::test::ScopedEditRules;

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string LutXml(const std::string& data)
{
    return "<lut:LUT xmlns:lut=\"urn:lut\"><lut:data>" + data + "</lut:data></lut:LUT>";
}

// Three channels with short LUT documents, and a reference LUT of "R1".
NoxImageSetSpec LutSpec()
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}, {"CH2"}, {"CH3"}};
    spec.extraSections[vordal::test::kLutFileCode] =
        vordal::nox::LutListBody({{"CH1", LutXml("one")}, {"CH2", LutXml("two")}, {"CH3", LutXml("three")}});
    spec.extraSections[vordal::test::kReferenceLutFileCode] = vordal::nox::LutListBody({{"R1", LutXml("ref")}});
    return spec;
}

uint32_t Word(const std::string& body, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(body[at + i])) << (8 * i);
    return value;
}

// The entries of a LUT section body.
Entries EntriesOf(const std::string& body)
{
    Entries entries;
    size_t at = 4;
    for (uint32_t e = 0; e < Word(body, 0); ++e) {
        const uint32_t nameLength = Word(body, at);
        std::string name = body.substr(at + 4, nameLength);
        at += 4 + nameLength;
        const uint32_t xmlLength = Word(body, at);
        entries.emplace_back(std::move(name), body.substr(at + 4, xmlLength));
        at += 4 + xmlLength;
    }
    EXPECT_EQ(at, body.size());
    return entries;
}

// The attribute of the last echo element of the text.
std::string EchoOf(const std::string& xml, const std::string& attribute)
{
    std::smatch match;
    const std::string tail = xml.substr(xml.rfind("<echo "));
    return std::regex_search(tail, match, std::regex(attribute + "=\"([^\"]*)\"")) ? match[1].str() : "<none>";
}

struct Tables {
    explicit Tables(std::vector<int> red, std::vector<int> green = {}, std::vector<int> blue = {})
        : r(std::move(red)), g(std::move(green)), b(std::move(blue))
    {
        g.resize(r.size());
        b.resize(r.size());
    }
    AC_Result SetOn(AC_HAREA area, const wchar_t* channel)
    {
        return _AC_SetLUT(area, channel, r.data(), g.data(), b.data(), static_cast<int>(r.size()));
    }
    std::vector<int> r, g, b;
};

class LutEdit : public ::testing::Test {
protected:
    std::string Lut() { return area_.Section(NOXL_SECTION_LUT); }
    std::string ReferenceLut() { return area_.Section(NOXL_SECTION_REFERENCE_LUT); }

    ScopedEditRules rules_;
    ImageSetArea area_{LutSpec(), AC_OM_READ_WRITE};
};

// Only the second entry's length field and XML change.
TEST_F(LutEdit, SecondOfThreeChangesOnlyItsEntry)
{
    const std::string before = Lut();
    const Entries old = EntriesOf(before);
    ASSERT_EQ(Tables({255, 1}).SetOn(area_.handle(), L"CH2"), AC_RESULT_SUCCESS);
    const std::string after = Lut();
    const Entries now = EntriesOf(after);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], old[0]);
    EXPECT_EQ(now[2], old[2]);
    EXPECT_EQ(now[1].first, "CH2");
    EXPECT_EQ(EchoOf(now[1].second, "value"), "ff00000001000000");
    EXPECT_EQ(EchoOf(now[1].second, "propertyName"), "lut");
    EXPECT_NE(now[1].second.find("<lut:data>two</lut:data>"), std::string::npos);
    // Byte for byte: everything before CH2's length field and after its XML.
    const size_t lengthField = 4 + 4 + 3 + 4 + old[0].second.size() + 4 + 3;
    EXPECT_EQ(after.substr(0, lengthField), before.substr(0, lengthField));
    const size_t oldTail = lengthField + 4 + old[1].second.size();
    const size_t newTail = lengthField + 4 + now[1].second.size();
    EXPECT_EQ(after.substr(newTail), before.substr(oldTail));
    EXPECT_TRUE(area_.sections().IsSectionUpdated(NOXL_SECTION_LUT));
}

TEST_F(LutEdit, TableTextIsEightDigitsPerEntry)
{
    Tables tables(std::vector<int>(256, 0));
    tables.r[0] = 255;
    tables.r[1] = 300;  // only the low byte counts
    tables.g[2] = 0x12;
    tables.b[2] = 0xab;
    ASSERT_EQ(tables.SetOn(area_.handle(), L"CH1"), AC_RESULT_SUCCESS);
    const std::string text = EchoOf(EntriesOf(Lut())[0].second, "value");
    ASSERT_EQ(text.size(), 2048u);
    EXPECT_EQ(text.substr(0, 24), "ff0000002c0000000012ab00");
    EXPECT_EQ(text.substr(24), std::string(2048 - 24, '0'));
}

// A channel without entry gets one (from the tables) before the rule runs.
TEST_F(LutEdit, ChannelWithoutEntryGetsOneFirst)
{
    const Entries old = EntriesOf(Lut());
    ASSERT_EQ(Tables({16}).SetOn(area_.handle(), L"CH9"), AC_RESULT_SUCCESS);
    const Entries now = EntriesOf(Lut());
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(Entries(now.begin(), now.begin() + 3), old);
    EXPECT_EQ(now[3].first, "CH9");
    EXPECT_EQ(EchoOf(now[3].second, "value"), "10000000");
}

// Entries match exactly: "CH1" is not taken for an "CH10" before it, and a
// "_ref" id finds the reference entry without its ending.
TEST(LutEditMatching, ExactNamesAndReferenceIds)
{
    const ScopedEditRules rules;
    NoxImageSetSpec spec = LutSpec();
    spec.extraSections[vordal::test::kLutFileCode] =
        vordal::nox::LutListBody({{"CH10", LutXml("ten")}, {"CH1", LutXml("one")}});
    ImageSetArea area(spec, AC_OM_READ_WRITE);
    ASSERT_EQ(Tables({1}).SetOn(area.handle(), L"CH1"), AC_RESULT_SUCCESS);
    const Entries now = EntriesOf(area.Section(NOXL_SECTION_LUT));
    EXPECT_EQ(now[0].second, LutXml("ten"));
    EXPECT_EQ(EchoOf(now[1].second, "value"), "01000000");

    ASSERT_EQ(Tables({2}).SetOn(area.handle(), L"R1_ref"), AC_RESULT_SUCCESS);
    const Entries reference = EntriesOf(area.Section(NOXL_SECTION_REFERENCE_LUT));
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_EQ(reference[0].first, "R1");
    EXPECT_EQ(EchoOf(reference[0].second, "value"), "02000000");
}

// A reference channel without entry: the added entry would go to the image
// LUT section and still not be found.
TEST_F(LutEdit, ReferenceChannelWithoutEntryChangesNothing)
{
    const std::string lut = Lut();
    const std::string reference = ReferenceLut();
    EXPECT_EQ(Tables({1}).SetOn(area_.handle(), L"CH2_ref"), AC_RESULT_NO_LUT);
    EXPECT_EQ(Lut(), lut);
    EXPECT_EQ(ReferenceLut(), reference);
    EXPECT_FALSE(area_.sections().IsSectionUpdated(NOXL_SECTION_LUT));
}

// Every cut of the body short of its end is refused and stores nothing.
TEST_F(LutEdit, TruncatedBodiesAreRefused)
{
    const std::string whole = Lut();
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        auto* body = new unsigned char[cut + 1];
        std::copy(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut), body);
        area_.sections().UpdateSectionData(NOXL_SECTION_LUT, body, static_cast<int>(cut));
        EXPECT_EQ(Tables({1}).SetOn(area_.handle(), L"CH3"), AC_RESULT_FILE_CORRUPT);
        EXPECT_EQ(Lut(), whole.substr(0, cut));
        int size = 0;
        EXPECT_EQ(AC_UpdateLutSection(body, static_cast<int>(cut), L"CH3", "<x/>", 4, size), nullptr);
    }
}

TEST(LutSectionSplice, KeepsCountAndOrderAndShrinksByTheDifference)
{
    const std::string body = vordal::nox::LutListBody({{"A", "aaaa"}, {"B", "bbbbbbbb"}, {"C", "c"}});
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    const struct {
        const wchar_t* channel;
        const char* xml;
        Entries expected;
    } cases[] = {
        {L"B", "x", {{"A", "aaaa"}, {"B", "x"}, {"C", "c"}}},
        {L"B", "", {{"A", "aaaa"}, {"B", ""}, {"C", "c"}}},
        {L"A", "longer than before", {{"A", "longer than before"}, {"B", "bbbbbbbb"}, {"C", "c"}}},
        {L"C_ref", "r", {{"A", "aaaa"}, {"B", "bbbbbbbb"}, {"C", "r"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        int size = 0;
        const int xmlLength = static_cast<int>(std::strlen(c.xml));
        const std::unique_ptr<unsigned char[]> spliced(
            AC_UpdateLutSection(bytes, static_cast<int>(body.size()), c.channel, c.xml, xmlLength, size));
        ASSERT_NE(spliced, nullptr);
        const std::string out(reinterpret_cast<const char*>(spliced.get()), static_cast<size_t>(size));
        EXPECT_EQ(EntriesOf(out), c.expected);
        size_t oldLength = 0;
        for (const auto& [name, xml] : EntriesOf(body)) {
            if (Utf8ToUtf16(name) == std::wstring(c.channel).substr(0, name.size())) oldLength = xml.size();
        }
        EXPECT_EQ(static_cast<size_t>(size), body.size() - oldLength + static_cast<size_t>(xmlLength));
    }
    int size = -1;
    EXPECT_EQ(AC_UpdateLutSection(bytes, static_cast<int>(body.size()), L"D", "x", 1, size), nullptr);
    EXPECT_EQ(AC_UpdateLutSection(bytes, static_cast<int>(body.size()), L"B_", "x", 1, size), nullptr);
    EXPECT_EQ(size, -1);
    // A count or a length that runs past the body.
    std::string huge = body;
    huge[4] = '\xff';
    EXPECT_EQ(AC_UpdateLutSection(reinterpret_cast<const unsigned char*>(huge.data()), static_cast<int>(huge.size()),
                                  L"C", "x", 1, size),
              nullptr);
    std::string many = body;
    many[0] = '\x09';
    EXPECT_EQ(AC_UpdateLutSection(reinterpret_cast<const unsigned char*>(many.data()), static_cast<int>(many.size()),
                                  L"D", "x", 1, size),
              nullptr);
}

// In write mode the table text goes to the model's record of the channel;
// a "_ref" id to the reference map under the id without it.
TEST(LutEditWriteMode, TablesGoToTheModel)
{
    ImageSetArea area(LutSpec(), AC_OM_WRITE);
    ASSERT_EQ(Tables({255}).SetOn(area.handle(), L"X_ref"), AC_RESULT_SUCCESS);
    ASSERT_EQ(Tables({1, 2}).SetOn(area.handle(), L"X"), AC_RESULT_SUCCESS);
    CNOXXmlGenerator& model = area.area().xml_generator;
    EXPECT_EQ(model.GetReferencetLut().at("X").data, "ff000000");
    EXPECT_EQ(model.GetLut().at("X").data, "0100000002000000");
    EXPECT_EQ(model.GetReferencetLut().count("X_ref"), 0u);
    int none = 0;
    ASSERT_EQ(_AC_SetLUT(area.handle(), L"Y", &none, &none, &none, 0), AC_RESULT_SUCCESS);
    EXPECT_EQ(model.GetLut().at("Y").data, " ");
    EXPECT_EQ(area.Section(NOXL_SECTION_LUT), "");  // no stored section is touched
}

// Emptied by every call past the parameter checks, also one that fails.
TEST_F(LutEdit, LutCacheIsEmptied)
{
    area_.area().map_lut_cache[L"CH1"] = "cached";
    EXPECT_EQ(Tables({1}).SetOn(area_.handle(), L"CH2_ref"), AC_RESULT_NO_LUT);
    EXPECT_TRUE(area_.area().map_lut_cache.empty());
    area_.area().map_lut_cache[L"CH1"] = "cached";
    int red = 0;
    EXPECT_EQ(_AC_SetLUT(area_.handle(), L"CH1", &red, nullptr, &red, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area_.area().map_lut_cache.size(), 1u);
}

// No rules at all for one scope. The library's one-time install of its own
// table is spent first, so that no lookup makes it while the count is 0;
// the table in place before is put back.
class ScopedNoRules {
public:
    ScopedNoRules()
    {
        m_count = g_vorda_nNumOfResources.load();
        m_names = vorda_wProperty;
        m_ids = vorda_id;
        m_begins = g_xsltStartptrs;
        m_ends = g_xsltEndptrs;
        InitResources();
        ReleasePreCompiledXsltObjects();
        g_vorda_nNumOfResources.store(0);
    }
    ~ScopedNoRules()
    {
        ReleasePreCompiledXsltObjects();
        vorda_wProperty = m_names;
        vorda_id = m_ids;
        g_xsltStartptrs = m_begins;
        g_xsltEndptrs = m_ends;
        g_vorda_nNumOfResources.store(m_count);
    }
    ScopedNoRules(const ScopedNoRules&) = delete;
    ScopedNoRules& operator=(const ScopedNoRules&) = delete;

private:
    uint32_t m_count = 0;
    const wchar_t* const* m_names = nullptr;
    const int32_t* m_ids = nullptr;
    const BYTE* const* m_begins = nullptr;
    const BYTE* const* m_ends = nullptr;
};

TEST(LutEditFailures, EachFailureChangesNothing)
{
    const ScopedEditRules rules;
    ImageSetArea readWrite(LutSpec(), AC_OM_READ_WRITE);
    ImageSetArea readOnly(LutSpec(), AC_OM_READ);
    NoxImageSetSpec withoutReference = LutSpec();
    withoutReference.extraSections.erase(vordal::test::kReferenceLutFileCode);
    ImageSetArea noReference(withoutReference, AC_OM_READ_WRITE);
    int table = 7;
    int unregistered = 0;
    const std::string lut = readWrite.Section(NOXL_SECTION_LUT);

    EXPECT_EQ(_AC_SetLUT(nullptr, L"CH1", &table, &table, &table, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetLUT(readWrite.handle(), nullptr, &table, &table, &table, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetLUT(readWrite.handle(), L"CH1", nullptr, &table, &table, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetLUT(readWrite.handle(), L"CH1", &table, &table, nullptr, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetLUT(readWrite.handle(), L"CH1", &table, &table, &table, -1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetLUT(&unregistered, L"CH1", &table, &table, &table, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetLUT(readOnly.handle(), L"CH1", &table, &table, &table, 1), AC_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(_AC_SetLUT(noReference.handle(), L"CH1_ref", &table, &table, &table, 1), AC_RESULT_NO_SECTION);
    {
        const ScopedNoRules none;
        EXPECT_EQ(_AC_SetLUT(readWrite.handle(), L"CH1", &table, &table, &table, 1), AC_RESULT_PROPERTY_NOT_FOUND);
    }
    EXPECT_EQ(readWrite.Section(NOXL_SECTION_LUT), lut);

    // A stored LUT document that does not parse: the rule cannot run.
    const std::string broken = vordal::nox::LutListBody({{"CH1", "<lut:LUT"}});
    auto* body = new unsigned char[broken.size()];
    std::copy(broken.begin(), broken.end(), body);
    readWrite.sections().UpdateSectionData(NOXL_SECTION_LUT, body, static_cast<int>(broken.size()));
    EXPECT_EQ(_AC_SetLUT(readWrite.handle(), L"CH1", &table, &table, &table, 1),
              AC_RESULT_XALAN_TRANSFORMATION_FAILED);
    EXPECT_EQ(readWrite.Section(NOXL_SECTION_LUT), broken);
}

}  // namespace
