/*
 * Checks the life of a document and its tile files: opening and the extension check, reading
 * header and metadata, registering with the parent document, building images and properties on
 * demand, and teardown. The fakes run ContinueCtor() from their own constructor only while errno
 * is 0, and keep its result in continueResult. A test therefore looks at errno for the cause, at
 * continueResult for how far construction came, and at the parent's FileUnits() for whether the
 * file was registered. The XML tests take the same path with a metadata text that is parsed into a
 * DOM.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "CommonUtil/ThreadSafe.h"
#include "FakeFormat.h"
#include "tests/support/HostileXml.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

const std::wstring kInvalidFileType = L"Error: Invalid File Type";

// FakeFilePath() creates the file, so opening it succeeds and only the extension decides the
// outcome.
DocSpec DocFile(const std::string& name, std::vector<std::wstring> extensions)
{
    DocSpec spec;
    spec.fileName = FakeFilePath(name);
    spec.extensions = std::move(extensions);
    return spec;
}

TEST(ImgDocFileUnit, ExtensionMustEndTheNameExactly)
{
    struct Case {
        std::string file;
        std::vector<std::wstring> extensions;
        int error;
        bool logged;
    };
    // The comparison is case-sensitive and tries the whole list: frame_t.tiff fails on tif and
    // then matches tiff. frame_t.tiffx contains both but ends with neither. A name shorter than
    // the extension is refused without a log entry.
    const Case cases[] = {
        {"a.zyg", {L"zyg"}, 0, false},
        {"a.ZYG", {L"zyg"}, EINVAL, true},
        {"a", {L"zyg"}, EINVAL, false},
        {"frame_t.tiff", {L"kuv", L"tif", L"tiff"}, 0, false},
        {"frame_t.tif", {L"kuv", L"tif", L"tiff"}, 0, false},
        {"frame_t.tiffx", {L"kuv", L"tif", L"tiff"}, EINVAL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const vordal::test::LogCapture log;
        const FakeDoc doc({}, DocFile(c.file, c.extensions));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(log.Contains(kInvalidFileType), c.logged);
        // Header and metadata are read only for an accepted file.
        EXPECT_EQ(doc.continueResult, c.error == 0 ? 0 : -1);
    }
}

TEST(ImgDocFileUnit, FileThatCannotBeOpenedIsNotChecked)
{
    const vordal::test::LogCapture log;
    DocSpec spec;
    // FakeFilePath() would create the file it is asked for, so the missing name is put next to one
    // that exists.
    spec.fileName = std::filesystem::path(FakeFilePath("present.fake")).replace_filename("missing.fake").wstring();
    const FakeDoc doc({}, spec);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(log.Contains(kInvalidFileType));
    // The result stays at -1 because the constructor skips ContinueCtor() once errno is set.
    EXPECT_EQ(doc.continueResult, -1);
}

TEST(ImgDocFileUnit, BoundTileFileRegistersUnderItsIdAndName)
{
    FakeDoc doc({PlainImage()});
    ASSERT_EQ(doc.continueResult, 0);
    // The document never registers itself.
    EXPECT_TRUE(doc.FileUnits().empty());
    EXPECT_TRUE(doc.FileUnitFileNames().empty());

    // Once registered, the unit belongs to the document, which deletes it; the test must not.
    auto* unit = new FakeUnit(UnitSpec{}, &doc);
    ASSERT_EQ(unit->continueResult, 0);
    EXPECT_EQ(errno, 0);
    ASSERT_EQ(doc.FileUnits().size(), 1u);
    EXPECT_EQ(doc.FileUnits().at(0), unit);
    EXPECT_EQ(doc.FileUnitFileNames().count(unit->FileName()), 1u);
    EXPECT_EQ(&unit->ParentImgDoc(), &doc);
    EXPECT_THROW(doc.ParentImgDoc(), const char*);

    // Only the id clashes here, since the file name differs; below it is the other way round, so
    // each key is shown to be unique by itself.
    UnitSpec sameId;
    sameId.fileName = FakeFilePath("other.kuv");
    EXPECT_THROW(FakeUnit(sameId, &doc), const char*);
    UnitSpec sameName;
    sameName.id = 1;
    EXPECT_THROW(FakeUnit(sameName, &doc), const char*);
    // The count is still 1 because both throws leave the constructor before its body raises alive.
    EXPECT_EQ(FakeUnit::alive, 1);
}

TEST(ImgDocFileUnit, FailedReadLeavesItsErrnoAndRegistersNothing)
{
    struct Case {
        const char* failing;
        int headerReads;
        int metadataReads;
    };
    // A failed header read must stop the sequence, so the metadata is not touched; a failed
    // metadata read comes after one good header read.
    for (const Case& c : {Case{"ReadFileHeader", 1, 0}, Case{"ReadFileMetaData", 1, 1}}) {
        SCOPED_TRACE(c.failing);
        FakeDoc doc({PlainImage()});
        UnitSpec spec;
        spec.failing = {c.failing};
        // A unit whose read failed is not registered, so no document deletes it and the test has
        // to own it.
        const std::unique_ptr<FakeUnit> unit(new FakeUnit(spec, &doc));
        EXPECT_EQ(errno, ENODATA);
        EXPECT_EQ(unit->continueResult, ENODATA);
        EXPECT_EQ(unit->calls["ReadFileHeader"], c.headerReads);
        EXPECT_EQ(unit->calls["ReadFileMetaData"], c.metadataReads);
        EXPECT_TRUE(doc.FileUnits().empty());
        EXPECT_TRUE(doc.FileUnitFileNames().empty());
    }
}

TEST(ImgDocFileUnit, ReadThatFailsWithoutErrnoAsserts)
{
    DocSpec spec;
    spec.failing = {"ReadFileMetaData"};
    // Returning false promises a cause in errno; a false with errno 0 breaks that contract and
    // asserts.
    spec.failingErrno = 0;
    EXPECT_THROW(FakeDoc({}, spec), const char*);
}

TEST(ImgDoc, UnitsAreDeletedBeforeImages)
{
    Destroyed().clear();
    {
        FakeDoc doc({PlainImage(), PlainImage()});
        // Images are built on demand, so without this read there would be none to delete.
        ASSERT_EQ(doc.MultiDimImages().size(), 2u);
        new FakeUnit(UnitSpec{}, &doc);
        UnitSpec second;
        second.id = 7;
        second.fileName = FakeFilePath("second.tif");
        new FakeUnit(second, &doc);
        // Destroyed() is shared by the whole process; clearing it just before the scope ends
        // leaves only the teardown in the list.
        Destroyed().clear();
    }
    ASSERT_GE(Destroyed().size(), 4u);
    // Only the first three entries are compared, because the objects inside the images add their
    // own entries further on.
    EXPECT_EQ(std::vector<std::string>(Destroyed().begin(), Destroyed().begin() + 3),
              (std::vector<std::string>{"unit", "unit", "image"}));
    EXPECT_EQ(FakeUnit::alive, 0);
    EXPECT_EQ(FakeImage::alive, 0);
}

TEST(ImgDoc, FailedImageBuildIsUndoneAndRetried)
{
    DocSpec spec;
    spec.failing = {"MultiDimImages_init"};
    FakeDoc doc({PlainImage(), PlainImage()}, spec);
    EXPECT_TRUE(doc.MultiDimImages().empty());
    // The fake made both images before failing, so the document has to free them and keep an empty
    // map.
    EXPECT_EQ(FakeImage::alive, 0);
    EXPECT_TRUE(doc.MultiDimImages().empty());
    EXPECT_EQ(doc.calls["MultiDimImages_init"], 2);

    doc.docSpec.failing.clear();
    EXPECT_EQ(doc.MultiDimImages().size(), 2u);
    EXPECT_EQ(doc.MultiDimImages().size(), 2u);
    // Two failed builds and one good one; the last size() read the stored map.
    EXPECT_EQ(doc.calls["MultiDimImages_init"], 3);
}

TEST(ImgDoc, SlidePropertiesAreBuiltOnceAndRetriedAfterAFailure)
{
    DocSpec spec;
    spec.failing = {"SlideProperties_init"};
    FakeDoc doc({}, spec);
    EXPECT_TRUE(doc.SlideProperties().empty());
    doc.docSpec.failing.clear();
    ASSERT_EQ(doc.SlideProperties().size(), 1u);
    EXPECT_STREQ(doc.SlideProperties().at(L"Stain"), L"HE");
    doc.SlideProperties();
    EXPECT_EQ(doc.calls["SlideProperties_init"], 2);
}

TEST(ImgDoc, MutexIsRecursive)
{
    FakeDoc doc;
    // With a mutex that is not recursive, the second lock would block forever and the test would
    // hang instead of failing.
    CLock outer(doc.ThreadSafetyMutex());
    CLock inner(doc.ThreadSafetyMutex());  // the same thread enters again
    SUCCEED();
}

TEST(XmlImageDoc, MetadataIsParsedIntoADom)
{
    const vordal::test::LogCapture log;
    UnitSpec spec;
    spec.xml = L"<OME><Image ID=\"Image:0\"/></OME>";
    FakeUnit unit(spec, nullptr);
    ASSERT_EQ(unit.continueResult, 0);
    ASSERT_NE(unit.Metadata, nullptr);
    ASSERT_NE(unit.Parser, nullptr);
    EXPECT_EQ(std::u16string(unit.Metadata->getDocumentElement()->getTagName()), u"OME");
    EXPECT_TRUE(log.Contains(L"TODO: validate against xsd file"));
    EXPECT_EQ(std::wstring(unit.FileFormatVersion()), L"");
    EXPECT_STREQ(unit.CreatorHardwareName(), L"");
}

TEST(XmlImageDoc, EmptyMetadataIsNoDocument)
{
    UnitSpec spec;
    // With an empty text the unit's ReadFileMetaData() succeeds without parsing. The call below
    // goes straight to the parsing method, ReadFileMetadata(), which returns false but sets no
    // errno.
    spec.xml.clear();
    FakeUnit unit(spec, nullptr);
    ASSERT_EQ(unit.continueResult, 0);
    errno = 0;
    EXPECT_FALSE(unit.ReadFileMetadata());
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(unit.Metadata, nullptr);
    EXPECT_EQ(unit.Parser, nullptr);
}

TEST(XmlImageDoc, MalformedMetadataIsACorruptFileAndFreesTheParser)
{
    // The texts cover a mismatched end tag, plain text, an undeclared entity, nested entities and
    // an external entity. All have to end in ENOEXEC, which is reported as a corrupt file.
    const std::wstring texts[] = {
        L"<a><b></a>",
        L"not xml at all",
        L"<a>&undefined;</a>",
        vordal::test::NestedEntityDocument(),
        L"<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>",  // never fetched
    };
    for (const std::wstring& xml : texts) {
        // The text is cut to 60 characters to keep the trace readable.
        SCOPED_TRACE(testing::PrintToString(xml.substr(0, 60)));
        FakeDoc doc;
        UnitSpec spec;
        spec.xml = xml;
        const std::unique_ptr<FakeUnit> unit(new FakeUnit(spec, &doc));
        EXPECT_EQ(errno, ENOEXEC);
        EXPECT_EQ(unit->continueResult, ENOEXEC);
        EXPECT_EQ(unit->Metadata, nullptr);
        EXPECT_EQ(unit->Parser, nullptr);  // freed: the leak check sees none
        EXPECT_TRUE(doc.FileUnits().empty());
    }
}

}  // namespace
