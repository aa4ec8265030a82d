/*
 * Checks the documents that CTav2InfoWriter and CGenericWriter build. A fixture test starts from a
 * new skeleton document, fills it with SetCustomData for document-wide data or with AddGroup and
 * SetGroupCustomData for one group, and then compares the serialized text. The root id is random,
 * so it is replaced before a comparison that includes it. Refused calls are checked twice: by
 * their false result and by the text being the same before and after. Group elements belong to
 * their document and are usable just while it is open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "NOXAccessor/MultiArea/GenericWriter.h"
#include "NOXAccessor/MultiArea/MultiAreaNamespaces.h"
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"
#include "NOXAccessor/tests/MultiAreaTestSupport.h"

using vordal::test::ExpectedText;
using vordal::test::ParamList;
using vordal::test::WithoutGuid;

namespace {

// Documents are given back through CGenericWriter::Close; unique_ptr does not call the deleter for
// a null document.
struct CloseDocument {
    void operator()(xercesc::DOMDocument* doc) const { CGenericWriter::Close(doc); }
};
using DocumentPtr = std::unique_ptr<xercesc::DOMDocument, CloseDocument>;

// The start tag has no closing bracket, so a test can append the attributes it expects. The text
// is compared literally, which makes the order of the namespace declarations part of the
// expectation. "{base}" is still unresolved and needs ExpectedText.
const char kRootStart[] =
    R"(<wexo:properties xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")"
    R"( xmlns:marker="{base}/zem/model/marker" xmlns:wexo="{base}/zem/protocol/wexo/model/wexo")"
    R"( xmlns:microplate="{base}/zem/protocol/wexo/model/microplate")";

// Carries no line end; the test that uses it adds one.
const char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)";

// GoogleTest constructs a new fixture object for each test, so m_doc is a fresh skeleton every
// time and no test sees the changes of another.
class Tav2InfoWriterTest : public ::testing::Test {
protected:
    DocumentPtr m_doc{CTav2InfoWriter::Open()};

    // Serializes again on each call, so a string kept from an earlier call is a snapshot to
    // compare later states with.
    std::string Text() const { return CGenericWriter::PutString(m_doc.get()); }
    std::string TextWithoutGuid() const { return WithoutGuid(Text()); }
    xercesc::DOMElement* Root() const { return m_doc->getDocumentElement(); }
};

TEST_F(Tav2InfoWriterTest, NewDocumentHasRootAttributesInOrderAndTheSkeleton)
{
    const std::string text = Text();
    // The id is matched on the raw text, because its digits are gone once WithoutGuid has replaced
    // them.
    EXPECT_TRUE(std::regex_search(text, vordal::test::GuidIdPattern())) << text;
    EXPECT_EQ(WithoutGuid(text), ExpectedText(std::string(kDeclaration) + "\n" + kRootStart +
                                              R"( platformVersion="1.19.1.5600" version="2.1" id="GUID">
  <wexo:microPlate/>
  <wexo:cycle/>
  <wexo:stage>
    <wexo:swOrigin/>
    <wexo:strokeRange/>
  </wexo:stage>
</wexo:properties>
)"));
}

TEST_F(Tav2InfoWriterTest, EveryLineEndsWithCrLf)
{
    const std::string text = Text();
    // Guards the substr below: on empty text size() - 2 would wrap to a huge position and substr
    // would throw.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // Keeps text[i - 1] in range should the very first byte be a line feed.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(text[i - 1], '\r') << "bare line feed at byte " << i;
        }
    }
}

TEST_F(Tav2InfoWriterTest, EachDocumentGetsItsOwnId)
{
    const DocumentPtr other(CTav2InfoWriter::Open());
    std::smatch first;
    std::smatch second;
    // An smatch holds iterators into the searched string, so both texts need named variables that
    // outlive the matches; first.str() would otherwise read freed memory.
    const std::string firstText = Text();
    const std::string secondText = CGenericWriter::PutString(other.get());
    ASSERT_TRUE(std::regex_search(firstText, first, vordal::test::GuidIdPattern()));
    ASSERT_TRUE(std::regex_search(secondText, second, vordal::test::GuidIdPattern()));
    EXPECT_NE(first.str(), second.str());
}

TEST_F(Tav2InfoWriterTest, NamespacePrefixIsTheLastPathSegment)
{
    EXPECT_EQ(vordal::multiarea::PrefixOfNamespace(vordal::multiarea::kMarkerNamespace), L"marker");
    EXPECT_EQ(vordal::multiarea::PrefixOfNamespace(vordal::multiarea::kMicroplateNamespace), L"microplate");
    // Without a slash there is no last segment to cut off, and the whole name serves as prefix.
    EXPECT_EQ(vordal::multiarea::PrefixOfNamespace(L"urn-without-slash"), L"urn-without-slash");

    // The caller passes the bare name "shape"; the marker prefix in the text comes from the
    // namespace. The element shows up in the document once appendChild has put it there.
    xercesc::DOMElement* element =
        CGenericWriter::CreateElementNS(m_doc.get(), vordal::multiarea::kMarkerNamespace, L"shape", L"Point");
    Root()->appendChild(element);
    EXPECT_NE(Text().find("<marker:shape>Point</marker:shape>"), std::string::npos);
}

TEST_F(Tav2InfoWriterTest, StageKeysFillOriginStrokeRangeAndValueChildren)
{
    // The start of a key decides where its value goes. "swOriginX" becomes attribute x of
    // swOrigin, "strokeRangeMaxY" becomes child maxY of strokeRange, and "overlap", which has
    // neither start, becomes a child of the stage itself.
    const ParamList first{{L"swOriginX", L"10"}, {L"strokeRangeMaxY", L"5"}, {L"overlap", L"12.5"}};
    // The second call merges with the first: maxY changes from 5 to 6 and keeps its place ahead of
    // the new minX, while y joins the x already present.
    const ParamList second{{L"strokeRangeMaxY", L"6"}, {L"swOriginY", L"-3"}, {L"strokeRangeMinX", L"0"}};
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"Stage", first.get()));
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"Stage", second.get()));

    EXPECT_NE(TextWithoutGuid().find(ExpectedText(R"(
  <wexo:stage>
    <wexo:swOrigin x="10" y="-3"/>
    <wexo:strokeRange>
      <wexo:maxY>6</wexo:maxY>
      <wexo:minX>0</wexo:minX>
    </wexo:strokeRange>
    <wexo:overlap>12.5</wexo:overlap>
  </wexo:stage>
)")),
              std::string::npos)
        << Text();
}

TEST_F(Tav2InfoWriterTest, WellsTakeIndicesUntilAValueWithoutDash)
{
    // "1-2" is split at the dash into xIndex 1 and yIndex 2. "3" has no dash, so the call stops
    // there with false: the well A2 already exists but stays without indices, and A3 is not
    // reached.
    const ParamList wells{{L"A1", L"1-2"}, {L"A2", L"3"}, {L"A3", L"4-5"}};
    EXPECT_FALSE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"WellIDs", wells.get()));
    // What the failed call wrote is not rolled back. The well A1 is found again by its id, and its
    // indices are overwritten with 7 and 8 instead of a second A1 being added.
    const ParamList again{{L"A1", L"7-8"}};
    EXPECT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"WellIDs", again.get()));

    EXPECT_NE(TextWithoutGuid().find(ExpectedText(R"(
  <wexo:microPlate>
    <microplate:well id="A1">
      <microplate:xIndex>7</microplate:xIndex>
      <microplate:yIndex>8</microplate:yIndex>
    </microplate:well>
    <microplate:well id="A2"/>
  </wexo:microPlate>
)")),
              std::string::npos)
        << Text();
}

TEST_F(Tav2InfoWriterTest, PlateAndCycleWriteKeyedValueChildren)
{
    // Plate values become children in the microplate namespace although their parent is a wexo
    // element. For the cycle, "id" becomes an attribute and the other key a wexo child.
    const ParamList plate{{L"name", L"96 wells"}, {L"rows", L"8"}};
    const ParamList cycle{{L"id", L"c1"}, {L"interval", L"30"}};
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"Plate", plate.get()));
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"Cycle", cycle.get()));
    EXPECT_NE(TextWithoutGuid().find(ExpectedText(R"(
  <wexo:microPlate>
    <microplate:name>96 wells</microplate:name>
    <microplate:rows>8</microplate:rows>
  </wexo:microPlate>
  <wexo:cycle id="c1">
    <wexo:interval>30</wexo:interval>
  </wexo:cycle>
)")),
              std::string::npos)
        << Text();
}

TEST_F(Tav2InfoWriterTest, SystemKeysBecomeRootAttributesAndReplaceExistingOnes)
{
    // "version" exists already, so its value is replaced where it stands, while the new "user"
    // goes behind the id. The ampersand and the quotes test the escaping in attribute values.
    const ParamList system{{L"version", L"3.0"}, {L"user", L"a&b \"c\""}};
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", system.get()));
    EXPECT_NE(TextWithoutGuid().find(ExpectedText(
                  std::string(kRootStart) +
                  R"( platformVersion="1.19.1.5600" version="3.0" id="GUID" user="a&amp;b &quot;c&quot;">)")),
              std::string::npos)
        << Text();
}

TEST_F(Tav2InfoWriterTest, GroupsFollowTheStageInCallOrderWithTheirCustomData)
{
    // All three groups exist before any data is set and just the middle one is filled. The first
    // and third must stay empty, which shows that the element passed in selects the target.
    xercesc::DOMElement* first = CTav2InfoWriter::AddGroup(m_doc.get());
    xercesc::DOMElement* second = CTav2InfoWriter::AddGroup(m_doc.get());
    xercesc::DOMElement* third = CTav2InfoWriter::AddGroup(m_doc.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);

    // "enable" comes first in this list but last in the written group, since it is appended behind
    // the skeleton children. "objectId" becomes an attribute.
    const ParamList roi{{L"enable", L"true"}, {L"objectId", L"7"}};
    const ParamList areaInfo{{L"numOfXAreas", L"2"}, {L"numOfYAreas", L"1"}};
    const ParamList area{{L"areaId", L"a1"}, {L"image", L"img_0001.nox"}, {L"xIndex", L"1"}};
    // One list feeds three places: "type" becomes the xsi:type of regionInfo, the four numbers
    // become attributes of coordinates, and "shape" becomes a child element behind them.
    const ParamList region{{L"type", L"marker:RectangleRegionInfo"}, {L"x", L"1"}, {L"y", L"2"},
                           {L"width", L"3"},  {L"height", L"4"},         {L"shape", L"Rectangle"}};
    ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(m_doc.get(), second, L"SingleAreaROI", roi.get()));
    ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(m_doc.get(), second, L"AreaInfo", areaInfo.get()));
    ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(m_doc.get(), second, L"Area", area.get()));
    ASSERT_TRUE(CTav2InfoWriter::SetGroupCustomData(m_doc.get(), second, L"RegionInfo", region.get()));

    // The skeleton that AddGroup creates on its own, expected both before and after the filled
    // group.
    const std::string emptyGroup = R"(  <wexo:group>
    <wexo:areaInfo/>
    <wexo:area/>
    <marker:regionInfo>
      <marker:coordinates/>
    </marker:regionInfo>
  </wexo:group>
)";
    // The expected text runs from the end of the stage to the end of the root without a gap, so an
    // additional or misplaced group fails the search too.
    EXPECT_NE(TextWithoutGuid().find(ExpectedText(R"(  </wexo:stage>
)" + emptyGroup + R"(  <wexo:group xsi:type="wexo:SingleAreaROI" objectId="7">
    <wexo:areaInfo>
      <wexo:numOfXAreas>2</wexo:numOfXAreas>
      <wexo:numOfYAreas>1</wexo:numOfYAreas>
    </wexo:areaInfo>
    <wexo:area id="a1">
      <wexo:image>img_0001.nox</wexo:image>
      <wexo:xIndex>1</wexo:xIndex>
    </wexo:area>
    <marker:regionInfo xsi:type="marker:RectangleRegionInfo">
      <marker:coordinates x="1" y="2" width="3" height="4"/>
      <marker:shape>Rectangle</marker:shape>
    </marker:regionInfo>
    <wexo:enable>true</wexo:enable>
  </wexo:group>
)" + emptyGroup + R"(</wexo:properties>
)")),
              std::string::npos)
        << Text();
}

TEST_F(Tav2InfoWriterTest, KeyNamingAnElementWithoutTextGetsATextNode)
{
    // Without an axis letter the key names the skeleton's swOrigin element itself, so the value
    // becomes its text and not an attribute.
    const ParamList stage{{L"swOrigin", L"origin"}};
    ASSERT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"Stage", stage.get()));
    EXPECT_NE(Text().find("<wexo:swOrigin>origin</wexo:swOrigin>"), std::string::npos) << Text();
}

TEST_F(Tav2InfoWriterTest, KeyThatIsNoXmlNameFailsTheCall)
{
    xercesc::DOMElement* group = CTav2InfoWriter::AddGroup(m_doc.get());
    // Taken after AddGroup, so the empty group is part of the state that must not change.
    const std::string before = Text();
    // An XML name may not start with a digit or contain blanks or angle brackets. Xerces reports
    // such names by throwing a DOMException, which must reach the caller as a false result.
    const ParamList badElement{{L"1 bad name", L"x"}};
    const ParamList badAttribute{{L"<id>", L"x"}};
    // Starts as true so that the first EXPECT_FALSE depends on the value the call returned.
    bool result = true;
    EXPECT_NO_THROW(result = CTav2InfoWriter::SetCustomData(m_doc.get(), L"Cycle", badElement.get()));
    EXPECT_FALSE(result);
    EXPECT_NO_THROW(result = CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", badAttribute.get()));
    EXPECT_FALSE(result);
    EXPECT_NO_THROW(result = CTav2InfoWriter::SetGroupCustomData(m_doc.get(), group, L"Area", badElement.get()));
    EXPECT_FALSE(result);
    EXPECT_EQ(Text(), before);
}

TEST_F(Tav2InfoWriterTest, UnknownNamesAndNullArgumentsWriteNothing)
{
    xercesc::DOMElement* group = CTav2InfoWriter::AddGroup(m_doc.get());
    const std::string before = Text();
    // A valid System key whose value differs from the skeleton's "2.1", so a write that should
    // have been refused would show up in the text.
    const ParamList params{{L"version", L"9"}};
    struct Case {
        const char* what;
        bool result;
    };
    // The calls run while this array is initialized; the loop below just looks at the stored
    // results. Names are matched with their case, and each function accepts its own set:
    // SingleAreaROI is refused for the document and Stage for a group.
    const Case cases[] = {
        {"system in lower case", CTav2InfoWriter::SetCustomData(m_doc.get(), L"system", params.get())},
        {"unknown file name", CTav2InfoWriter::SetCustomData(m_doc.get(), L"SingleAreaROI", params.get())},
        {"null document", CTav2InfoWriter::SetCustomData(nullptr, L"System", params.get())},
        {"unknown group name", CTav2InfoWriter::SetGroupCustomData(m_doc.get(), group, L"Stage", params.get())},
        {"null group", CTav2InfoWriter::SetGroupCustomData(m_doc.get(), nullptr, L"Area", params.get())},
        {"null document for group", CTav2InfoWriter::SetGroupCustomData(nullptr, group, L"Area", params.get())},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
    }
    EXPECT_EQ(CTav2InfoWriter::AddGroup(nullptr), nullptr);
    EXPECT_EQ(Text(), before);
}

TEST_F(Tav2InfoWriterTest, MalformedParameterListsFail)
{
    // The broken entry stands behind a valid one. As the text must stay unchanged, "version" may
    // not be written either, so the list has to be checked as a whole before the first write.
    ParamList nullValue{{L"version", L"9"}, {L"other", L"1"}};
    nullValue.element(1).pValue = nullptr;
    ParamList nullKey{{L"version", L"9"}};
    nullKey.element(0).pszKey = nullptr;
    // Announces two entries without any having been attached.
    tagAC_PARAM noElements;
    noElements.nSize = 2;
    tagAC_PARAM negative;
    negative.nSize = -1;

    const std::string before = Text();
    EXPECT_FALSE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", nullValue.get()));
    EXPECT_FALSE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", nullKey.get()));
    EXPECT_FALSE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", &noElements));
    EXPECT_FALSE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", &negative));
    // Null means that there is nothing to set and counts as success, unlike a list that is present
    // but malformed.
    EXPECT_TRUE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"System", nullptr));
    EXPECT_EQ(Text(), before);
}

TEST_F(Tav2InfoWriterTest, MissingSkeletonElementFailsWithoutWriting)
{
    xercesc::DOMElement* group = CTav2InfoWriter::AddGroup(m_doc.get());
    xercesc::DOMElement* region =
        CGenericWriter::GetElementNS(group, vordal::multiarea::kMarkerNamespace, L"regionInfo");
    ASSERT_NE(region, nullptr);
    // removeChild detaches the node and returns it, and release() then frees it. In a new group
    // the first child of regionInfo is coordinates; in a new stage the last child is strokeRange.
    region->removeChild(region->getFirstChild())->release();
    xercesc::DOMElement* stage = CGenericWriter::GetElementNS(Root(), vordal::multiarea::kWexoNamespace, L"stage");
    stage->removeChild(stage->getLastChild())->release();

    const std::string before = Text();
    // "shape" and "overlap" do not go into the removed elements, yet both calls must fail without
    // a trace. The skeleton elements therefore have to be found before any value is written.
    const ParamList regionData{{L"shape", L"Point"}, {L"x", L"1"}};
    const ParamList stageData{{L"overlap", L"3"}};
    EXPECT_FALSE(CTav2InfoWriter::SetGroupCustomData(m_doc.get(), group, L"RegionInfo", regionData.get()));
    EXPECT_FALSE(CTav2InfoWriter::SetCustomData(m_doc.get(), L"Stage", stageData.get()));
    EXPECT_EQ(Text(), before);
}

TEST(GenericWriterTest, ElementByAttributeMatchesExactTextOnly)
{
    const DocumentPtr doc(CTav2InfoWriter::Open());
    xercesc::DOMElement* root = doc->getDocumentElement();
    const std::wstring& ns = vordal::multiarea::kMicroplateNamespace;
    // The lookup creates the element when nothing matches: the first call makes the well A1, the
    // second returns that same one, and "a1" gets an element of its own because case counts.
    xercesc::DOMElement* a1 = CGenericWriter::GetElementByAttributeNS(doc.get(), root, ns, L"well", L"id", L"A1");
    EXPECT_EQ(CGenericWriter::GetElementByAttributeNS(doc.get(), root, ns, L"well", L"id", L"A1"), a1);
    xercesc::DOMElement* lower = CGenericWriter::GetElementByAttributeNS(doc.get(), root, ns, L"well", L"id", L"a1");
    EXPECT_NE(lower, a1);
    // An element without the attribute never matches.
    root->appendChild(CGenericWriter::CreateElementNS(doc.get(), ns, L"well", nullptr));
    // For a missing attribute the DOM returns an empty string, so comparing values alone would
    // match the well appended above. The element returned must really carry an id, which tells the
    // two apart.
    xercesc::DOMElement* empty = CGenericWriter::GetElementByAttributeNS(doc.get(), root, ns, L"well", L"id", L"");
    EXPECT_TRUE(empty->hasAttribute(u"id"));
}

}  // namespace
