/*
 * Checks the model that keeps image-set sections by type and joins them into one block body, and
 * the section object with its shared body. Tests hand bodies over in new[] buffers, add or update
 * sections, then cut the assembled block apart again with Sections and compare codes, versions and
 * bytes. The block carries no body lengths, so each test supplies the sizes it expects, in
 * ascending type order. Other tests cover absent and repeated types, an empty model, the default
 * annotation and overlay sections, and how long a shared body lives.
 */
#include "NOXAccessor/ImageSetMetaInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CommonUtil/Logging.h"

namespace {

constexpr CMN_VERSION_INFO kZero = {{0, 0}, {0, 0}};

// A body in a new[] buffer, as the model takes it over.
unsigned char* Body(const std::string& bytes)
{
    // An empty string still gives a non-null pointer, so a section of size 0 differs from an
    // absent one.
    auto* body = new unsigned char[bytes.size()];
    std::memcpy(body, bytes.data(), bytes.size());
    return body;
}

int32_t I32(const unsigned char* p)
{
    // Copied rather than cast because headers follow bodies of any length: after a 6-byte body the
    // next header starts at offset 42, which is not aligned for an int32.
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string Version(const unsigned char* record)
{
    return std::to_string(I32(record)) + "." + std::to_string(I32(record + 4)) + "." + std::to_string(I32(record + 8)) +
           "." + std::to_string(I32(record + 12));
}

// One section header + body taken out of an assembled block body.
struct Section {
    // The section type plus one, as written in the block: type 0 is stored as 1, type 8 as 9.
    int32_t code;
    std::string first;
    std::string second;
    std::string body;
};

std::vector<Section> Sections(const unsigned char* block, int64_t size,
                              const std::vector<size_t>& bodySizes)
{
    std::vector<Section> out;
    int64_t at = 0;
    for (const size_t bodySize : bodySizes) {
        const unsigned char* p = block + at;
        // The 36-byte header is a 4-byte code at 0 and two 16-byte version records at 4 and 20;
        // the body starts at 36.
        out.push_back({I32(p), Version(p + 4), Version(p + 20),
                       std::string(reinterpret_cast<const char*>(p + 36), bodySize)});
        at += 36 + static_cast<int64_t>(bodySize);
    }
    // The sizes must use up the block exactly, so stray or missing bytes between or after sections
    // show up here.
    EXPECT_EQ(at, size);
    return out;
}

TEST(ImageSetMetaInfo, BlockBodyHoldsTheSectionsInAscendingTypeWith36ByteHeaders)
{
    CImageSetMetaInfo model;
    // Types are added as 8, 0, 4 so that the ascending order in the block cannot come from
    // insertion order. The empty section still takes a full header: 108 + 6 + 0 + 5 = 119 bytes.
    model.SetSectionInfo(8, {{2, 1}, {1, 1}}, kZero, Body("eight"), 5);
    model.SetSectionInfo(0, {{2, 1}, {1, 3526}}, {{1, 2}, {3, 4}}, Body("zero!!"), 6);
    model.SetSectionInfo(4, {{2, 1}, {1, 1}}, kZero, Body(""), 0);
    EXPECT_EQ(model.GetBlockSize(), 3 * 36 + 11);

    const unsigned char* block = model.GetBlockBody();
    const auto sections = Sections(block, model.GetBlockSize(), {6, 0, 5});
    EXPECT_EQ(sections[0].code, 1);
    EXPECT_EQ(sections[0].first, "2.1.1.3526");
    EXPECT_EQ(sections[0].second, "1.2.3.4");
    EXPECT_EQ(sections[0].body, "zero!!");
    EXPECT_EQ(sections[1].code, 5);
    EXPECT_EQ(sections[2].code, 9);
    EXPECT_EQ(sections[2].body, "eight");
}

TEST(ImageSetMetaInfo, HeaderDataIsTheFileCodeAndTheTwoRecords)
{
    // The code is written as passed, 7 for 7; the plus-one step from type to code is not done in
    // this function.
    const auto header = CImageSetMetaInfo::GetHeaderData(7, {{2, 1}, {1, 3526}}, {{-1, -1}, {-1, -1}});
    const unsigned char expected[36] = {
        7, 0, 0, 0,                                                          // file code
        2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xC6, 0x0D, 0, 0,                // 2.1.1.3526
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF};                                             // -1.-1.-1.-1
    EXPECT_EQ(std::memcmp(header.get(), expected, sizeof expected), 0);
}

// One row: a section added with one version, optionally updated, and the first version record
// expected in the block.
struct RaiseCase {
    int type;
    CMN_VERSION_INFO added;
    bool updated;
    const char* written;
};

TEST(ImageSetMetaInfo, UpdatedSectionsAreStampedWithTheLaterOfTheirAndTheBuiltInVersion)
{
    const RaiseCase cases[] = {
        {1, {{2, 1}, {1, 1}}, true, "2.1.3.3526"},
        {1, {{2, 1}, {1, 1}}, false, "2.1.1.1"},
        {1, {{2, 2}, {0, 0}}, true, "2.2.0.0"},    // later than the built-in one
        {13, {{2, 1}, {0, 0}}, true, "2.1.0.0"},   // the event list is never raised
        {12, {{2, 0}, {0, 0}}, true, "2.1.1.1"},
        {0, {{2, 1}, {1, 3526}}, true, "2.1.1.3526"},
    };
    for (const auto& c : cases) {
        CImageSetMetaInfo model;
        model.SetSectionInfo(c.type, c.added, kZero, Body("old"), 3);
        if (c.updated) {
            model.UpdateSectionData(c.type, Body("new body"), 8);
        }
        const auto sections = Sections(model.GetBlockBody(), model.GetBlockSize(), {c.updated ? 8u : 3u});
        EXPECT_EQ(sections[0].first, c.written) << "type " << c.type;
        // Only the first record is raised; the second keeps what was added.
        EXPECT_EQ(sections[0].second, "0.0.0.0");
        EXPECT_EQ(sections[0].body, c.updated ? "new body" : "old");
    }
}

TEST(ImageSetMetaInfo, UpdatingAnAbsentTypeIsAnInternalAssertionAndChangesNothing)
{
    CImageSetMetaInfo model;
    model.SetSectionInfo(1, {{2, 1}, {1, 1}}, kZero, Body("one"), 3);
    try {
        model.UpdateSectionData(2, Body("two"), 3);
        // Reached only if the update returns normally; the assertion is thrown as a plain C
        // string, which the handler catches by that type.
        FAIL() << "no assertion";
    } catch (const char* message) {
        EXPECT_STREQ(message, "Assertion failed: file ImageSetMetaInfo, line 149");
        EXPECT_EQ(ErrMsg, "Assertion failed: file ImageSetMetaInfo, line 149");
    }
    EXPECT_EQ(model.GetSectionBody(2), nullptr);
    // An absent type reports -1, since 0 is a valid size for a present but empty section.
    EXPECT_EQ(model.GetSectionSize(2), -1);
    EXPECT_EQ(model.GetBlockSize(), 36 + 3);
}

TEST(ImageSetMetaInfo, AddingATypeTwiceKeepsTheFirstSection)
{
    CImageSetMetaInfo model;
    model.SetSectionInfo(5, {{2, 1}, {1, 1}}, kZero, Body("first"), 5);
    model.SetSectionInfo(5, {{2, 9}, {9, 9}}, kZero, Body("second!"), 7);
    // Must hold before the next line, which reads five bytes from the body.
    ASSERT_EQ(model.GetSectionSize(5), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(model.GetSectionBody(5)), 5), "first");
}

TEST(ImageSetMetaInfo, AnEmptyModelHasAnEmptyBody)
{
    CImageSetMetaInfo model;
    EXPECT_EQ(model.GetBlockSize(), 0);
    // The pointer is non-null even with nothing to write, so callers must go by the block size to
    // detect an empty model.
    EXPECT_NE(model.GetBlockBody(), nullptr);
    EXPECT_EQ(model.GetSectionBody(0), nullptr);
}

TEST(ImageSetMetaInfo, EmptyAnnotationAndOverlaySections)
{
    CImageSetMetaInfo model;
    model.CreateDummyAnnotattionData();
    model.CreateDummyOverlayItemData();
    struct Expected {
        int type;
        std::vector<std::string> parts;
    };
    const Expected expected[] = {
        {2,
         {"<?xml version=\"1.0\" encoding=\"ASCII\"?>",
          "<annotation:annotationStore xmlns:annotation=\"http://www.vordal.org/zem/model/annotation\">",
          "<annotation:annotations/>", "<annotation:auxiliaries/>", "</annotation:annotationStore>"}},
        {3,
         {"<?xml version=\"1.0\" encoding=\"ASCII\"?>",
          "<overlay:contents xmlns:overlay=\"http://www.vordal.org/zem/model/overlay\"/>"}},
    };
    std::vector<size_t> sizes;
    for (const auto& e : expected) {
        const unsigned char* body = model.GetSectionBody(e.type);
        ASSERT_NE(body, nullptr);
        const int size = model.GetSectionSize(e.type);
        // The stored length excludes its own four bytes.
        ASSERT_EQ(I32(body), size - 4) << "the body is int32 length + text";
        const std::string text(reinterpret_cast<const char*>(body + 4), static_cast<size_t>(size - 4));
        // The parts in order, separated by tabs and spaces only.
        size_t at = 0;
        // Each part must begin where the previous one ended, give or take tabs and spaces; a line
        // break or other character between them fails. The check after the loop rules out trailing
        // text.
        for (const auto& part : e.parts) {
            const size_t found = text.find(part, at);
            ASSERT_NE(found, std::string::npos) << part;
            EXPECT_EQ(text.substr(at, found - at).find_first_not_of(" \t"), std::string::npos) << text;
            at = found + part.size();
        }
        EXPECT_EQ(at, text.size());
        sizes.push_back(static_cast<size_t>(size));
    }
    const auto sections = Sections(model.GetBlockBody(), model.GetBlockSize(), sizes);
    for (const auto& s : sections) {
        EXPECT_EQ(s.first, "2.1.1.3526");
        // These default sections carry -1 in all four numbers of the second record, not zeros.
        EXPECT_EQ(s.second, "-1.-1.-1.-1");
    }
    EXPECT_EQ(sections[0].code, 3);
    EXPECT_EQ(sections[1].code, 4);
}

TEST(SectionInfo, CopiesShareTheBodyAndReportTheirFields)
{
    CSectionInfo section;
    // A section that was never set has type -1, so it cannot be mistaken for type 0.
    EXPECT_EQ(section.GetSetionType(), -1);
    EXPECT_EQ(section.GetBufferSize(), 0);
    EXPECT_FALSE(section.IsDataUpdated());
    section.SetSectionInfo(3, {{2, 1}, {1, 1}}, {{4, 5}, {6, 7}}, Body("abc"), 3);
    const CSectionInfo copy = section;
    EXPECT_EQ(copy.GetSectionBody(), section.GetSectionBody());
    CMN_VERSION_INFO second{};
    // Either version may be skipped by passing null for it.
    copy.GetVersion(nullptr, &second);
    EXPECT_EQ(second.product.unMinor, 7);
    // Updating gives the original a new body and size, while the copy keeps the old three bytes.
    // Releasing the original then clears only its own pointer, so the old body must live as long
    // as a copy still holds it.
    section.UpdateSectionData(Body("wxyz"), 4);
    EXPECT_EQ(section.GetBufferSize(), 4);
    EXPECT_EQ(copy.GetBufferSize(), 3);
    section.ReleaseSection();
    EXPECT_EQ(section.GetSectionBody(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetSectionBody()), 3), "abc");
}

}  // namespace
