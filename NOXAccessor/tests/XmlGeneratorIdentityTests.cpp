// File identity read from the file information, the in-place edits of ids,
// parent ids and work tags, and the image size reader.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <clocale>

#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::ElementChildren;
using xmlgen_test::Serialised;

// The qualified name by which ElementChildren finds the element; it has to match the generator's
// spelling letter for letter.
constexpr char kFileInfo[] = "fileinfo:fileInfomation";

// A file-information text as the generator writes it, with a comment.
std::string FileInformation(const CIdInfo& ids, const std::string& comment)
{
    // The ids come from the generator, the comment is set in the DOM afterwards. The order of
    // children is version, id, familyId, parent ids, comment, and the tests below rely on it when
    // they say what an edit moved.
    CNOXXmlGenerator generator;
    generator.GetIdInfo() = ids;
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(generator.CreateFILE_INFORMATION());
    // Replaces the comment element the generator has written instead of adding a second one; the
    // expected lists below hold a single comment.
    CNOXXmlGenerator::AddOverwriteElement(*parser, "fileinfo:comment", comment);
    return Serialised(*parser);
}

// Parses and serialises without an edit. An edit that finds nothing to change still returns a
// reserialised text, so "unchanged" is tested against this and not against the raw input.
std::string Reformatted(const std::string& text)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
    return Serialised(*parser);
}

// The texts of the children of parent after RemoveBlankNodes; elements as "<e>".
std::vector<std::string> AfterRemoveBlankNodes(const std::vector<const char16_t*>& children)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(std::string("<r/>"));
    xercesc::DOMDocument* document = parser->getDocument();
    xercesc::DOMElement* root = document->getDocumentElement();
    // The nodes are appended one by one because a parser would join neighbouring texts into a
    // single node, and runs of blank texts could not be set up. A null pointer stands for an
    // element.
    for (const char16_t* child : children) {
        if (child == nullptr) {
            root->appendChild(document->createElement(u"e"));
        } else {
            root->appendChild(document->createTextNode(child));
        }
    }
    CNOXXmlGenerator::RemoveBlankNodes(root);
    std::vector<std::string> left;
    // The children are read from the live DOM and not from a serialised text, where an empty text
    // node would vanish and neighbours would run together.
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(root)) {
        left.push_back(child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ? "<e>"
                                                                               : vordal::xmlgen::TextContent(child));
    }
    return left;
}

TEST(XmlGeneratorIdentity, RemoveBlankNodesKeepsTheFirstOfEachRunOfBlankTexts)
{
    // A text counts as blank by its leading newline, whatever follows. "\n1" is kept and "\n2"
    // dropped; the element ends that run, so "\n4" is kept again while "\n5" and "\n6" go.
    EXPECT_THAT(AfterRemoveBlankNodes({u"\n1", u"\n2", nullptr, u"\n4", u"\n5", u"\n6"}),
                ElementsAre("\n1", "<e>", "\n4"));
    // Neither " 2" nor the empty text starts with a newline, so both stay and end the run before
    // them. That is why "\n3" and "\n5" survive too.
    EXPECT_THAT(AfterRemoveBlankNodes({u"\n1", u" 2", u"\n3", u"", u"\n5"}), ElementsAre("\n1", " 2", "\n3", "", "\n5"));
    EXPECT_THAT(AfterRemoveBlankNodes({nullptr, nullptr, u"\n", u"\n"}), ElementsAre("<e>", "<e>", "\n"));
    EXPECT_THAT(AfterRemoveBlankNodes({}), ElementsAre());
}

TEST(XmlGeneratorIdentity, ReadIdInfoReadsTheFirstSupplyingElementAndReplacesTheParentIds)
{
    const std::string text = FileInformation({"ID", "FAM", {"A", "B"}}, "c");
    CNOXXmlGenerator generator;
    // An id left from before must not survive the read, as parent ids are replaced and not added
    // to.
    generator.GetIdInfo().parentIds = {"old"};
    // The second read shows that the parent ids do not pile up to A, B, A, B, while the key list
    // does grow by one "IdInfo" for each read.
    for (int read = 0; read < 2; ++read) {
        generator.ReadIdInfo(text.data(), static_cast<int32_t>(text.size()));
    }
    EXPECT_EQ(generator.GetIdInfo().id, "ID");
    EXPECT_EQ(generator.GetIdInfo().familyId, "FAM");
    EXPECT_THAT(generator.GetIdInfo().parentIds, ElementsAre("A", "B"));
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(), ElementsAre("IdInfo", "IdInfo"));
    // The lookup with an empty second argument reports false although the list holds the key
    // twice, so the entries and this query are not interchangeable.
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"IdInfo", L"") == false);

    CNOXXmlGenerator none;
    const std::string other = "<base:imageDefinition xmlns:base=\"urn:b\"/>";
    none.ReadIdInfo(other.data(), static_cast<int32_t>(other.size()));
    // A text without file information leaves no key, so the key tells that the element was met.
    EXPECT_TRUE(none.GetPropertyKeyPresenceList().Entries().empty());

    CNOXXmlGenerator empty;
    const std::string emptyParent = "<fileinfo:fileInfomation><fileinfo:parentId/></fileinfo:fileInfomation>";
    empty.ReadIdInfo(emptyParent.data(), static_cast<int32_t>(emptyParent.size()));
    // An empty parentId element counts as one empty id and not as none. The text declares no
    // namespace for its prefix, so the reader has to go by the qualified name.
    EXPECT_THAT(empty.GetIdInfo().parentIds, ElementsAre(""));
}

// Replacing tags takes two calls in this order: EditWorkTagList removes the old ones,
// AddWorkTagList appends the new ones.
TEST(XmlGeneratorIdentity, WorkTagEditsReplaceTheTagsAndKeepTheOtherChildren)
{
    // The tags stand between other children and are separated by line breaks, so removing them
    // leaves neighbouring blank texts behind, which must not turn into empty lines.
    const std::string original =
        "<lsmimage:imageProperties xmlns:lsmimage=\"urn:l\" xmlns:commonimage=\"urn:c\" xmlns:base=\"urn:b\">"
        "\n<commonimage:general>\n  <base:name>n</base:name>\n  <base:tags>old1</base:tags>\n  <base:description>d"
        "</base:description>\n  <base:tags>old2</base:tags>\n</commonimage:general>\n</lsmimage:imageProperties>";
    std::string xml = original;
    CNOXXmlGenerator generator;
    generator.EditWorkTagList(xml);
    EXPECT_THAT(ElementChildren(xml, "commonimage:general"), ElementsAre("base:name=n", "base:description=d"));
    EXPECT_EQ(xml.find("\r\n\r\n"), std::string::npos) << xml;
    // The empty tag is skipped. The new tags go to the end, behind the description, and not to the
    // places of the old ones.
    generator.AddWorkTagList(xml, {L"x", L"", L"y"});
    EXPECT_THAT(ElementChildren(xml, "commonimage:general"),
                ElementsAre("base:name=n", "base:description=d", "base:tags=x", "base:tags=y"));

    // Without a general element there is nothing to edit, and the text only comes back
    // reformatted.
    std::string withoutGeneral = "<r><a>1</a></r>";
    generator.EditWorkTagList(withoutGeneral);
    EXPECT_EQ(withoutGeneral, Reformatted("<r><a>1</a></r>"));
}

TEST(XmlGeneratorIdentity, ParentIdEditsPutTheNewIdsLast)
{
    std::string xml = FileInformation({"ID", "FAM", {"A", "B"}}, "c");
    CNOXXmlGenerator generator;
    // Takes out both A and B, which stood between familyId and comment; the additions below come
    // after the comment instead, and the empty id among them is skipped.
    generator.EditParentIdList(xml);
    EXPECT_THAT(ElementChildren(xml, kFileInfo), ElementsAre("fileinfo:version=2.1.2.1", "fileinfo:id=ID",
                                                             "fileinfo:familyId=FAM", "fileinfo:comment=c"));
    generator.AddParentIdList(xml, {L"P1", L"", L"P2"});
    EXPECT_THAT(ElementChildren(xml, kFileInfo),
                ElementsAre("fileinfo:version=2.1.2.1", "fileinfo:id=ID", "fileinfo:familyId=FAM", "fileinfo:comment=c",
                            "fileinfo:parentId=P1", "fileinfo:parentId=P2"));
}

TEST(XmlGeneratorIdentity, IdEditsRewriteVersionCommentIdAndFamilyIdAtTheEnd)
{
    const std::string original = FileInformation({"ID", "FAM", {"A"}}, "c");
    // Parent id A heads each expected list because it alone stays in place: version, comment, id
    // and family id are taken out and written again behind it.
    const struct {
        const char* name;
        const wchar_t* editName;
        const wchar_t* value;
        std::vector<std::string> children;
    } cases[] = {
        {"new id", L"id", L"NEW",
         {"fileinfo:parentId=A", "fileinfo:version=2.1.2.1", "fileinfo:comment=c", "fileinfo:id=NEW",
          "fileinfo:familyId=FAM"}},
        {"new family id", L"familyId", L"F2",
         {"fileinfo:parentId=A", "fileinfo:version=2.1.2.1", "fileinfo:comment=c", "fileinfo:id=ID",
          "fileinfo:familyId=F2"}},
        {"empty family id drops it", L"familyId", L"",
         {"fileinfo:parentId=A", "fileinfo:version=2.1.2.1", "fileinfo:comment=c", "fileinfo:id=ID"}},
        {"other case names nothing", L"ID", L"NEW",
         {"fileinfo:parentId=A", "fileinfo:version=2.1.2.1", "fileinfo:comment=c", "fileinfo:id=ID",
          "fileinfo:familyId=FAM"}},
        {"hostile value stays one id", L"id", L"x</fileinfo:id><fileinfo:parentId>y",
         {"fileinfo:parentId=A", "fileinfo:version=2.1.2.1", "fileinfo:comment=c",
          "fileinfo:id=x</fileinfo:id><fileinfo:parentId>y", "fileinfo:familyId=FAM"}},
    };
    CNOXXmlGenerator generator;
    for (const auto& c : cases) {
        // The edits work in place, so each case starts from its own copy of the original.
        std::string xml = original;
        // For "new id" this removes id=ID; AddIdInfo then writes version, comment, id=NEW and the
        // family id kept from the text. A value holding markup must be escaped, so that it is read
        // back as one id and adds no element.
        generator.EditIdInfo(xml, c.editName);
        generator.AddIdInfo(xml, c.editName, c.value);
        EXPECT_EQ(ElementChildren(xml, kFileInfo), c.children) << c.name;
        EXPECT_EQ(xml.find("\r\n\r\n"), std::string::npos) << c.name;
    }

    // An empty comment is dropped by the rewrite instead of being kept as an empty element. The
    // null value is allowed here, as "other" names neither id.
    std::string noComment = FileInformation({"ID", "FAM", {}}, "");
    generator.AddIdInfo(noComment, L"other", nullptr);
    EXPECT_THAT(ElementChildren(noComment, kFileInfo),
                ElementsAre("fileinfo:version=2.1.2.1", "fileinfo:id=ID", "fileinfo:familyId=FAM"));
}

TEST(XmlGeneratorIdentity, EditIdInfoRemovesOnlyTheNamedIdAndOtherTextsComeBackReformatted)
{
    CNOXXmlGenerator generator;
    std::string xml = FileInformation({"ID", "FAM", {}}, "c");
    // Names are case-sensitive: "ID" matches nothing, so no element is lost and the text merely
    // passes once more through parser and serialiser.
    generator.EditIdInfo(xml, L"ID");
    EXPECT_EQ(xml, Reformatted(FileInformation({"ID", "FAM", {}}, "c")));
    generator.EditIdInfo(xml, L"id");
    EXPECT_THAT(ElementChildren(xml, kFileInfo),
                ElementsAre("fileinfo:version=2.1.2.1", "fileinfo:familyId=FAM", "fileinfo:comment=c"));

    std::string other = "<r><a/></r>";
    generator.AddIdInfo(other, L"id", L"X");
    EXPECT_EQ(other, Reformatted("<r><a/></r>"));
    // Set anew because AddIdInfo has already reformatted the text, and the second edit should
    // start from the same raw input.
    other = "<r><a/></r>";
    generator.AddParentIdList(other, {L"P"});
    EXPECT_EQ(other, Reformatted("<r><a/></r>"));
}

TEST(XmlGeneratorIdentity, NonAsciiTextsRoundTripUnderTheCLocale)
{
    // Called with null, setlocale only reports the current locale. The result is copied at once,
    // since a later setlocale call may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // In the C locale the C library's wide-to-narrow conversion cannot be relied on for these
    // characters, so the round trip works only if the generator converts to UTF-8 without the
    // locale.
    std::setlocale(LC_ALL, "C");
    const std::wstring wide = L"\u00b5m \u00c4 \u4e2d";
    const std::string utf8 = "\u00b5m \u00c4 \u4e2d";

    CNOXXmlGenerator generator;
    std::string fileInfo = FileInformation({"ID", "FAM", {}}, utf8);
    generator.EditIdInfo(fileInfo, L"id");
    generator.AddIdInfo(fileInfo, L"id", wide.c_str());
    generator.ReadIdInfo(fileInfo.data(), static_cast<int32_t>(fileInfo.size()));
    EXPECT_EQ(generator.GetIdInfo().id, utf8);
    EXPECT_THAT(ElementChildren(fileInfo, kFileInfo), testing::Contains("fileinfo:comment=" + utf8));

    std::string properties =
        "<lsmimage:imageProperties xmlns:lsmimage=\"urn:l\" xmlns:commonimage=\"urn:c\" xmlns:base=\"urn:b\">"
        "<commonimage:general/></lsmimage:imageProperties>";
    generator.AddWorkTagList(properties, {wide});
    generator.ReadWorkListTags(properties.data(), static_cast<int32_t>(properties.size()));
    EXPECT_THAT(generator.GetGeneral().tags, ElementsAre(utf8));
    // The locale is process-wide and must be put back for the tests that follow. The checks above
    // are EXPECTs, which do not leave the function early; an ASSERT could skip this line.
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(XmlGeneratorImageSize, ReadsTheFirstImageInfoUntilBothValuesAreKnown)
{
    const auto properties = [](const std::string& body) {
        return "<lsmimage:imageProperties xmlns:lsmimage=\"urn:l\" xmlns:commonimage=\"urn:c\">" + body +
               "</lsmimage:imageProperties>";
    };
    // A value of 0 counts as not yet known. With width 0, height 480, width 320 the scan goes on
    // to 320; with 5, 6, 7 it stops after the 6. Numbers are read as a prefix: " 12px" gives 12
    // and "wide" gives 0.
    const struct {
        const char* name;
        std::string text;
        int32_t width;
        int32_t height;
    } cases[] = {
        {"plain", properties("<commonimage:imageInfo><commonimage:width>640</commonimage:width>"
                             "<commonimage:height>480</commonimage:height></commonimage:imageInfo>"),
         640, 480},
        {"width 0 keeps scanning",
         properties("<commonimage:imageInfo><commonimage:width>0</commonimage:width><commonimage:height>480"
                    "</commonimage:height><commonimage:width>320</commonimage:width></commonimage:imageInfo>"),
         320, 480},
        {"stops once both are known",
         properties("<commonimage:imageInfo><commonimage:width>5</commonimage:width><commonimage:height>6"
                    "</commonimage:height><commonimage:width>7</commonimage:width></commonimage:imageInfo>"),
         5, 6},
        {"second image info ignored",
         properties("<commonimage:imageInfo><commonimage:width>10</commonimage:width></commonimage:imageInfo>"
                    "<commonimage:imageInfo><commonimage:height>20</commonimage:height></commonimage:imageInfo>"),
         10, 0},
        {"not a number", properties("<commonimage:imageInfo><commonimage:width>wide</commonimage:width>"
                                    "<commonimage:height> 12px</commonimage:height></commonimage:imageInfo>"),
         0, 12},
        {"no image info", properties(""), 0, 0},
    };
    // One const generator serves all cases: reading a size may not alter it, and the results go
    // out through the two references.
    const CNOXXmlGenerator generator;
    for (const auto& c : cases) {
        // Starting at -1 shows that both values are written even when nothing is found; the
        // expected 0 could not be told from an untouched 0.
        int32_t width = -1;
        int32_t height = -1;
        generator.ReadImageSize(c.text.data(), static_cast<int32_t>(c.text.size()), width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
    EXPECT_TRUE(generator.GetPropertyKeyPresenceList().Entries().empty());
}

}  // namespace
