/*
 * Opens small container files made in memory and checks what the document reports: an errno value,
 * an internal error, log lines or a readable tree. Each test writes its bytes into a temporary
 * folder, opens them through OpenFile or OpenBytes, and looks at the error before it relies on the
 * tree. The outcome table covers files that fail at the header, the name or the root. The other
 * tests cover a tree that must survive directories added by libtiff, and a document that opens
 * without error but has no image collection.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ZygLoader/ZygDataFieldForTiffIfd.h"
#include "ZygTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace vordal::zygtest;

// A tree with one TIFF-directory reference, so the document's
// first-directory offset shows through the node.
ZygVolume TreeWithTiffReference()
{
    // The order matters to the test that reads this tree: child 0 is the plain field holding 11,
    // child 1 the reference whose offset is compared.
    return RootOf({Simple(2000, 5, U32(11)), WithSecondTag(Extended(2016, 10), 0)});
}

TEST(ZygImgDoc, OpenOutcomes)
{
    struct Case {
        const char* name;
        std::optional<Bytes> bytes;  // none: the file does not exist
        std::string fileName;
        int error;
        bool internalError;
        std::vector<std::wstring> logged;
    };
    ZygVolume badRoot;
    badRoot.fixedNum = 21320;
    // Both bad names give EINVAL, but the upper-case extension also logs a line while the name
    // without a dot logs nothing. Cut to 8 bytes, the container ends before its root, which is
    // expected as an internal error and not as an errno value.
    const Case cases[] = {
        {"big-endian byte order", "MM" + Bytes("\x00\x2a", 2) + U32(0) + VolumeBytes({}), "c.zyg", ENOEXEC, false,
         {L"Error: Invalid File: Unexpected value in endian type field!"}},
        {"BigTIFF magic", ContainerBytes({}, {"II", 43, 0}), "c.zyg", ENOEXEC, false,
         {L"Unexpected: fixedNum=43 instead of 42!"}},
        {"upper-case extension", ContainerBytes({}), "c.ZYG", EINVAL, false, {L"Error: Invalid File Type"}},
        {"no dot", ContainerBytes({}), "container", EINVAL, false, {}},
        {"only the TIFF header", ContainerBytes({}).substr(0, 8), "c.zyg", 0, true, {}},
        {"root fixed number 21320", ContainerBytes(badRoot), "c.zyg", ENOEXEC, false,
         {L"Error: fixedNum = 21320 instead of 21321!"}},
        {"empty root", ContainerBytes({}), "c.zyg", 0, false, {}},
        {"missing file", std::nullopt, "c.zyg", ENOENT, false, {L"Error in Opening file:", L"File={path}\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        const auto file = dir / c.fileName;
        if (c.bytes) {
            vordal::test::WriteFile(file, *c.bytes);
        }
        const vordal::test::LogCapture log;
        OpenResult opened = OpenFile(file);
        EXPECT_EQ(opened.internalError, c.internalError);
        // After an internal error the document, its errno value and the log are not looked at.
        if (c.internalError) {
            continue;
        }
        ASSERT_NE(opened.doc, nullptr);  // whatever the outcome
        EXPECT_EQ(opened.error, c.error);
        for (std::wstring line : c.logged) {
            // The path is known only once the temporary folder exists, so the table holds a
            // placeholder of six characters that is replaced here.
            if (const size_t at = line.find(L"{path}"); at != std::wstring::npos) {
                line.replace(at, 6, file.wstring());
            }
            EXPECT_TRUE(log.Contains(line)) << std::string(line.begin(), line.end());
        }
        // A case without lines demands a silent open; a case with lines allows further ones beside
        // them.
        if (c.logged.empty()) {
            EXPECT_TRUE(log.Records().empty());
        }
        if (c.error == 0) {
            EXPECT_TRUE(opened.Root().Children().empty());
            EXPECT_EQ(opened.doc->Format(), eZYG);
        }
    }
}

TEST(ZygImgDoc, TiffDirectoriesAppendedByLibtiffLeaveTheTreeAsItWas)
{
    const vordal::test::TempDir dir;
    const auto file = dir / "c.zyg";
    vordal::test::WriteFile(file, ContainerBytes(TreeWithTiffReference()));
    AppendTiffDirectories(file, 2);
    const Bytes written = vordal::test::ReadFile(file);
    uint32_t firstIfd = 0;
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory, after two bytes of
    // byte order and two of magic number. It is 0 while no directory is linked.
    std::memcpy(&firstIfd, written.data() + 4, sizeof(firstIfd));
    ASSERT_NE(firstIfd, 0u);  // libtiff linked its directories in

    for (const bool strict : {true, false}) {
        OpenResult opened = OpenFile(file, strict);
        ASSERT_EQ(opened.error, 0);
        auto& root = opened.Root();
        ASSERT_EQ(root.Children().size(), 2u);
        EXPECT_EQ(*static_cast<int*>(ChildAs<CZygDataFieldForSimpleTypes>(root, 0).DataWithType().GetData()), 11);
        EXPECT_EQ(ChildAs<CZygDataFieldForTiffIfd>(root, 1).OffsetOfFirstIfd, firstIfd);
    }
}

TEST(ZygImgDoc, AnEmptyTreeHasNoImageCollection)
{
    const vordal::test::TempDir dir;
    OpenResult opened = OpenBytes(dir, ContainerBytes({}));
    ASSERT_EQ(opened.error, 0);
    // An opened document must have its image collection.
    EXPECT_THROW(opened.doc->MultiDimImages(), const char*);
    EXPECT_THROW(opened.doc->FileFormatVersion(), const char*);
    EXPECT_STREQ(opened.doc->Name(), L"");
    EXPECT_STREQ(opened.doc->Description(), L"");
    // Without a stored thumbnail the collection's property set is needed.
    CArrayStartAndSize<unsigned char> bitmap(nullptr, 0);
    EXPECT_THROW(opened.doc->Thumbnail(bitmap), const char*);
}

}  // namespace
