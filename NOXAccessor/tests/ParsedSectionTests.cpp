// Section texts parsed once per area and text: a document is found again
// only by the text it came from, answers follow edits, and an area opened
// after another was released never gets the other's answers.
#include <gtest/gtest.h>
#include <xalanc/XalanTransformer/XalanParsedSource.hpp>

#include <memory>
#include <string>

#include "NOXAccessor/Properties/ParsedSections.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/AcValues.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test;

// An image set whose imaging regions 1..3 are named "<prefix> <id>".
NoxImageSetSpec NamedRegions(const std::string& prefix)
{
    NoxImageSetSpec spec;
    spec.model = std::make_shared<CNOXXmlGenerator>();
    FillImageSetModel(spec, *spec.model);
    for (int id = 1; id <= 3; ++id) {
        CRoiData region;
        region.type = "POINT";
        region.shape = "POINT";
        region.name = prefix + " " + std::to_string(id);
        region.points = {{id, id}};
        spec.model->SetImagingRoi(id, region);
    }
    return spec;
}

std::wstring RegionName(AC_HAREA area, const wchar_t* id)
{
    const AreaProperty region(area, L"ImagingROIInfo", {{L"roiId", id}});
    EXPECT_EQ(region.result(), AC_RESULT_SUCCESS) << id;
    return region.Text(L"name");
}

TEST(ParsedSections, FoundAgainOnlyByTheirText)
{
    const AccessorConnection connection;
    ParsedSectionCache cache;
    const std::string first = "<a><b>1</b></a>";
    const std::string second = "<a><b>2</b></a>";
    const std::shared_ptr<const ParsedSection> parsed = cache.Find(first);
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(parsed->IsOf(first));
    EXPECT_EQ(cache.Find(std::string(first)), parsed);  // an equal text in other memory
    const std::shared_ptr<const ParsedSection> other = cache.Find(second);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, parsed);
    EXPECT_FALSE(other->IsOf(first));
    // A document taken for a text about to be replaced is no longer kept.
    EXPECT_EQ(cache.Take(second), other);
    EXPECT_NE(other->source().getDocument(), nullptr);
    EXPECT_EQ(cache.Take(second), nullptr);
    EXPECT_NE(cache.Find(second), other);
    EXPECT_EQ(cache.Find("<a><b>"), nullptr);
    EXPECT_EQ(cache.Find("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"), nullptr);
    // A document dropped from the cache stays whole for whoever holds it.
    cache.Clear();
    EXPECT_TRUE(parsed->IsOf(first));
    EXPECT_NE(parsed->source().getDocument(), nullptr);
}

// Rows: the region read, edited, then read again on one read-write area;
// the second read sees the edit, never the document of the first text.
TEST(ParsedSections, ReadsFollowEditsOfTheArea)
{
    const ImageSetArea opened(NamedRegions("before"), AC_OM_READ_WRITE);
    struct Row {
        const wchar_t* id;
        const wchar_t* name;
    };
    for (const Row& row : {Row{L"2", L"renamed"}, Row{L"2", L"again"}, Row{L"3", L"third"}}) {
        {
            const AreaProperty region(opened.handle(), L"ImagingROIInfo", {{L"roiId", row.id}});
            ASSERT_EQ(region.result(), AC_RESULT_SUCCESS);
            AC_VALUE name = Text(row.name);
            ASSERT_EQ(_AC_SetPropertyValue(&region.record(), L"name", &name, 1), AC_RESULT_SUCCESS) << row.name;
        }
        EXPECT_EQ(RegionName(opened.handle(), row.id), row.name);
    }
    EXPECT_EQ(RegionName(opened.handle(), L"1"), L"before 1");
    _AC_ReleaseProperty(opened.area().pproperty_handle);  // the edits' region handle
}

// Rows: files opened read-write one after the other, each area released
// before the next is opened (its record may take the same memory); every
// area answers from its own file.
TEST(ParsedSections, AnAreaNeverAnswersFromAReleasedOne)
{
    TempDir dir;
    for (const char* prefix : {"first", "second", "third"}) {
        const std::filesystem::path path = dir / (std::string(prefix) + ".nox");
        WriteImageSet(path, NamedRegions(prefix));
        const StoredNoxFile file(path, AC_OM_READ_WRITE);
        EXPECT_EQ(RegionName(&file.area(), L"2"), Utf8ToUtf16(std::string(prefix) + " 2"));
    }
}

}  // namespace
