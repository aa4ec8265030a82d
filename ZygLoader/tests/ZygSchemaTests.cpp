/*
 * Checks the schema accessors in two ways. Table tests walk every getter over a generated
 * container, first complete and then once per row with that row's field missing. The pattern and
 * edge tests build small trees in memory with Tree, lay an accessor over them with Over, and check
 * single rules for repeated, mistyped, missing and out-of-range fields. The last test reaches its
 * accessors through a measurement blob in an opened document. An accessor made by Over points into
 * its tree, so the tree has to outlive it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/fuzz/ZygSchemaTable.h"
#include "ZygSchemaFixture.h"
#include "ZygTestSupport.h"

namespace {

using namespace vordal::zygtest;
using vordal::zyg::GetterRow;
using vordal::zyg::Got;
using vordal::zyg::SchemaRows;
using vordal::zyg::Shape;
using vordal::zyg::WalkSchema;

std::string Name(const GetterRow& row) { return row.cls + "::" + row.getter; }

// Every getter of every class over the schema-complete fixture: its value,
// and the same pointer (or list) at the second call.
TEST(ZygSchema, EveryGetterReadsItsOwnField)
{
    // Declared before the document and therefore destroyed after it.
    const vordal::test::TempDir dir;
    OpenResult opened = OpenBytes(dir, SchemaContainer());
    ASSERT_EQ(opened.error, 0);
    std::set<std::string> seen;
    const auto summary = WalkSchema(opened.doc->MetaData(), [&](const GetterRow& row, void* accessor, const Got& got) {
        SCOPED_TRACE(Name(row));
        // A set counts a row once however often its class is visited. The size check after the
        // walk then proves that no row was missed, provided each class and getter pair is unique
        // in the table.
        seen.insert(Name(row));
        const Expected expected = ExpectedOf(row);
        EXPECT_EQ(got.bytes, expected.bytes);
        EXPECT_EQ(got.count, expected.count);
        if (row.shape != Shape::SecondTag) {
            EXPECT_NE(got.pointer, nullptr);
            // Calling the getter again must give the very same object, so a value is built once
            // and then kept.
            EXPECT_EQ(row.call(accessor).pointer, got.pointer);
        }
    });
    EXPECT_EQ(summary.failures, 0u);
    EXPECT_EQ(seen.size(), SchemaRows().size());
    // Deleting the document after every getter ran frees everything.
}

// With its field left out, each getter gives null (an empty list), again
// at the second call; a list stays the same list.
TEST(ZygSchema, EveryGetterWithoutItsField)
{
    for (const GetterRow& left : SchemaRows()) {
        // A second tag is part of the field that holds the class, so there is no field of its own
        // to leave out.
        if (left.shape == Shape::SecondTag) {
            continue;
        }
        SCOPED_TRACE(Name(left));
        const vordal::test::TempDir dir;
        // Each row gets a container and document of its own, since leaving out one field can also
        // remove everything below it.
        OpenResult opened = OpenBytes(dir, SchemaContainer({left.cls, left.getter}));
        ASSERT_EQ(opened.error, 0);
        size_t visits = 0;
        const auto summary =
            WalkSchema(opened.doc->MetaData(), [&](const GetterRow& row, void* accessor, const Got& got) {
                // Rows are told apart by address, so the walk has to pass the table's own
                // elements. Copies would never match, and the check on visits at the end would
                // fail.
                if (&row != &left) {
                    return;
                }
                ++visits;
                const Got again = row.call(accessor);
                // Lists and single values differ when absent: a list getter still gives a list,
                // which is empty and the same at each call, while the others give null.
                if (row.shape == Shape::ChildList || row.shape == Shape::ArrayList) {
                    EXPECT_EQ(got.count, 0u);
                    EXPECT_EQ(again.pointer, got.pointer);
                } else {
                    EXPECT_EQ(got.pointer, nullptr);
                    EXPECT_EQ(again.pointer, nullptr);
                }
            });
        EXPECT_EQ(summary.failures, 0u);
        EXPECT_GE(visits, 1u);
    }
}

// Small trees built in memory for the pattern's cases.
struct Tree {
    std::unique_ptr<CZygDataFieldForVolume> root;

    explicit Tree(uint32_t tag = 0, uint32_t secondTag = kZygNoSecondTag)
        : root(std::make_unique<CZygDataFieldForVolume>(tag, secondTag))
    {
    }
    // The C++ type of the argument is passed on to the field, so the literal matters: 5LL is
    // stored as a 64-bit value and 5 as an int, which a 64-bit getter refuses.
    template <typename V>
    Tree& Value(uint32_t tag, V v)
    {
        root->AppendChild(std::make_unique<CZygDataFieldForSimpleTypes>(tag, kZygNoSecondTag, 0, v));
        return *this;
    }
    // An array of the element type and size over the bytes.
    Tree& Array(uint32_t tag, int eleType, size_t eleSize, const Bytes& bytes)
    {
        // The count is in elements, not bytes: 16 bytes with an element size of 8 make 2. Bytes
        // that do not fill an element are not counted, and the size must not be zero.
        const auto count = static_cast<uint32_t>(bytes.size() / eleSize);
        // Empty input keeps a null buffer with a count of zero.
        unsigned char* buffer = nullptr;
        if (count != 0) {
            buffer = new unsigned char[bytes.size()];
            std::memcpy(buffer, bytes.data(), bytes.size());
        }
        root->AppendChild(std::make_unique<CZygDataFieldForSimpleTypes>(
            tag, kZygNoSecondTag, 0, std::make_unique<CBasicArray>(buffer, eleSize, count, eleType)));
        return *this;
    }
    Tree& Text(uint32_t tag, const std::wstring& text)
    {
        // The terminator is stored as an element, so abc has a count of 4.
        const std::wstring withNul = text + L'\0';
        return Array(tag, -3, sizeof(wchar_t), Bytes(reinterpret_cast<const char*>(withNul.data()),
                                                        withNul.size() * sizeof(wchar_t)));
    }
    Tree& Volume(uint32_t tag, uint32_t secondTag = kZygNoSecondTag)
    {
        root->AppendChild(std::make_unique<CZygDataFieldForVolume>(tag, secondTag));
        return *this;
    }
    Tree& Blob(uint32_t tag)
    {
        root->AppendChild(std::make_unique<CZygDataFieldForBlob>(tag, kZygNoSecondTag, 100, 6, 1, 4));
        return *this;
    }
};

// The accessor gets a raw pointer and the tree keeps ownership. Taking a non-const reference means
// a temporary Tree cannot be passed, which would leave the accessor dangling.
template <typename C>
C Over(Tree& tree)
{
    return C(tree.root.get());
}

TEST(ZygSchemaPattern, ScalarGetter)
{
    {
        Tree t(2109);
        auto set = Over<CZygMetaDataForImgDocPropSet>(t);
        EXPECT_EQ(set.docTime(), nullptr);
        EXPECT_EQ(set.docTime(), nullptr);  // walked again, still none
        // Absent values are looked for again: one appended later is found.
        t.Value(14, 1700000000LL);
        // A null result is not remembered, whereas a found value is, as the next block shows.
        ASSERT_NE(set.docTime(), nullptr);
        EXPECT_EQ(*set.docTime(), 1700000000);
    }
    {
        Tree t(2109);
        // The same field twice is accepted when both hold the same value.
        t.Value(14, 5LL).Value(14, 5LL);
        auto set = Over<CZygMetaDataForImgDocPropSet>(t);
        int64_t* first = set.docTime();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(*first, 5);
        EXPECT_EQ(set.docTime(), first);
        EXPECT_EQ(t.root->Children().size(), 2u);  // the tree is left as it is
    }
    // Two ways to be refused: repeated fields that disagree, and an int where the getter wants 64
    // bits. Both throw a plain const char*, which a handler for std::exception would not catch.
    Tree unequal(2109);
    unequal.Value(14, 5LL).Value(14, 6LL);
    Tree wrongType(2109);
    wrongType.Value(14, 5);
    for (Tree* t : {&unequal, &wrongType}) {
        auto set = Over<CZygMetaDataForImgDocPropSet>(*t);
        EXPECT_THROW(set.docTime(), const char*);
        EXPECT_THROW(set.docTime(), const char*);  // nothing was cached
    }
    // The two zeros compare equal as doubles but differ in their sign bit, so this throw shows
    // that repeated values must agree bit by bit.
    Tree zeros(2013);
    zeros.Value(10009, 0.0).Value(10009, -0.0);
    EXPECT_THROW(Over<CZygMetaDataForDispChannel>(zeros).ImgDspTranspNumber(), const char*);

    // A volume where a value is expected fails in the cast to the value field, so the exception
    // differs from the other refusals.
    Tree volumeChild(2109);
    volumeChild.Volume(14);
    EXPECT_THROW(Over<CZygMetaDataForImgDocPropSet>(volumeChild).docTime(), std::bad_cast);

    for (const char stored : {char{2}, char{0}}) {
        Tree hidden(2013);
        hidden.Value(10056, stored);
        auto channel = Over<CZygMetaDataForDispChannel>(hidden);
        bool* flag = channel.ImgDspLayerHidden();
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(*flag, stored != 0);
    }
}

TEST(ZygSchemaPattern, ArrayGetter)
{
    Tree three(2109);
    // Repeated arrays follow the scalar rule: equal ones count as one. The two below differ first
    // in length, 4 against 5 elements, and then in one character at equal length.
    three.Text(13, L"abc").Text(13, L"abc");
    auto set = Over<CZygMetaDataForImgDocPropSet>(three);
    auto* note = set.docNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Size, 4u);  // the NUL counts
    EXPECT_EQ(std::wstring(note->Arr), L"abc");

    Tree counts(2109);
    counts.Text(13, L"abc").Text(13, L"abcd");
    EXPECT_THROW(Over<CZygMetaDataForImgDocPropSet>(counts).docNote(), const char*);
    Tree bytes(2109);
    bytes.Text(13, L"abc").Text(13, L"abd");
    EXPECT_THROW(Over<CZygMetaDataForImgDocPropSet>(bytes).docNote(), const char*);

    // Elements narrower than the view's are refused; wider ones are not.
    Tree narrow(2000);
    // Eight bytes in all, yet refused: what counts is the width of one element, here 1, and not
    // the total size.
    narrow.Array(2035, 1, 1, "abcdefgh");
    EXPECT_THROW(Over<CZygMetaDataForImgColl>(narrow).ZYGVersionNumber(), const char*);
    Tree narrowText(2109);
    narrowText.Array(13, 1, 1, "ansi");
    EXPECT_THROW(Over<CZygMetaDataForImgDocPropSet>(narrowText).docNote(), const char*);
    Tree scalar(2109);
    scalar.Value(13, 5);
    EXPECT_THROW(Over<CZygMetaDataForImgDocPropSet>(scalar).docNote(), const char*);
}

TEST(ZygSchemaPattern, ChildAndListGetters)
{
    Tree twice(0);
    // A single child may not occur twice, even though both volumes are empty and alike. Only a
    // list getter takes repeated nodes.
    twice.Volume(2000).Volume(2000);
    EXPECT_THROW(Over<CZygImgDocMetaData>(twice).ImgColl(), const char*);

    Tree blobs(2002);
    blobs.Blob(2024).Blob(2024);
    auto frame = Over<CZygMetaDataForImgFrame>(blobs);
    auto* list = frame.FrameBlobs();
    ASSERT_EQ(list->size(), 2u);
    // The list keeps the order of the tree, so its second entry stands for the second child.
    EXPECT_EQ((*list)[1]->DbgNode(), blobs.root->Children()[1]);
    EXPECT_EQ(frame.FrameBlobs(), list);

    Tree devices(2043);
    // The getter takes tags 0 to 99, both ends included. Of these five volumes 100 and 0x1D532
    // fall outside, which leaves three.
    devices.Volume(0).Volume(5).Volume(99).Volume(100).Volume(0x1D532);
    auto path = Over<CZygMetaDataForStackLevelImgOpticalPath>(devices);
    auto* found = path.StackLevelDeviceIDs();
    ASSERT_EQ(found->size(), 3u);
    EXPECT_EQ((*found)[0]->DbgNode()->Tag(), 0u);
    EXPECT_EQ((*found)[1]->DbgNode()->Tag(), 5u);
    EXPECT_EQ((*found)[2]->DbgNode()->Tag(), 99u);

    // A node that is no volume reads as a volume without children.
    Tree lutField(2005);
    lutField.Array(2004, 2, 1, "\x01\x02\x03");
    auto props = Over<CZygMetaDataForMultiDimImgProps>(lutField);
    auto* lut = props.ImgDisplayLutForSingleChannel();
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->DbgNode()->Type(), ZygDataFieldForSimpleTypes);
    EXPECT_EQ(lut->LUTAbsolute(), nullptr);

    // A missing second tag is an error and not a null, since StackID gives a number and has no
    // value to spare for absence.
    Tree noSecondTag(2001);
    EXPECT_THROW(Over<CZygMetaDataForMultiDimImg>(noSecondTag).StackID(), const char*);
    Tree stack(2001, 7);
    EXPECT_EQ(Over<CZygMetaDataForMultiDimImg>(stack).StackID(), 7u);
}

TEST(ZygSchemaPattern, ClassTagsAreChecked)
{
    // An accessor checks the tag of its node when it is made, so a wrong node throws before any
    // getter runs. Tag 0 is refused for the shape volume but fits the shape object.
    Tree seven(7);
    EXPECT_THROW(Over<CZygImgDocMetaData>(seven), const char*);
    Tree zero(0);
    EXPECT_THROW(Over<CZygMetaDataForShapeVolume>(zero), const char*);
    EXPECT_NO_THROW(Over<CZygMetaDataForShapeVolumeObject>(zero));
    Tree name(512);
    EXPECT_THROW(Over<CZygMetaDataForShapeProperty>(name), const char*);
    Tree device(100);
    EXPECT_THROW(Over<CZygMetaDataForFrameLevelDeviceID>(device), const char*);
}

TEST(ZygSchemaEdges, StackAndDimensionValues)
{
    for (const int type : {4, 3}) {
        Tree props(2005);
        props.Value(2074, type);
        auto stackProps = Over<CZygMetaDataForMultiDimImgProps>(props);
        int32_t* read = stackProps.ImgStackType();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(*read, type);
    }
    Tree props(2005);
    // The int getter refuses a 64-bit 4, although the value would fit. The name in the same volume
    // can still be read, with 7 characters and the NUL making 8.
    props.Text(2030, L"stack 1").Value(2074, 4LL);
    auto stackProps = Over<CZygMetaDataForMultiDimImgProps>(props);
    EXPECT_EQ(stackProps.ImgStackName()->Size, 8u);
    EXPECT_THROW(stackProps.ImgStackType(), const char*);

    Tree start(2012);
    start.Text(0x10000000, L"10^-6m^1");
    auto zStart = Over<CZygMetaDataForImgZStart>(start);
    // Asked before and after the unit, to show that reading one field does not disturb the answer
    // for another.
    EXPECT_EQ(zStart.ZStart(), nullptr);
    ASSERT_NE(zStart.ZUnit(), nullptr);
    EXPECT_EQ(zStart.ZUnit()->Size, 9u);
    EXPECT_EQ(zStart.ZStart(), nullptr);

    Tree emptyFrame(2002);
    auto frame = Over<CZygMetaDataForImgFrame>(emptyFrame);
    // In an empty volume absent children are null, but the blob list exists and is empty, so it
    // can be used without a null check.
    EXPECT_EQ(frame.FrameProperties(), nullptr);
    EXPECT_EQ(frame.KuvFile(), nullptr);
    EXPECT_TRUE(frame.FrameBlobs()->empty());
}

TEST(ZygSchemaEdges, ShapeGeometry)
{
    const auto point = [](double x, double y) { return F64(x) + F64(y); };
    Tree object(0);
    // The first and third vertices are equal on purpose: a list does not merge repeats, so four
    // remain and the last one starts with 5.
    object.Array(20738, 10, 8, point(1, 2))
        .Array(20738, 10, 8, point(3, 4))
        .Array(20738, 10, 8, point(1, 2))
        .Array(20738, 10, 8, point(5, 6))
        .Array(21249, 10, 8, point(7, 8) + F64(9));
    auto shape = Over<CZygMetaDataForShapeVolumeObject>(object);
    auto* vertices = shape.PolygonPts();
    ASSERT_EQ(vertices->size(), 4u);
    EXPECT_EQ((*vertices)[3]->Arr[0], 5.0);
    EXPECT_EQ(shape.PolygonPts(), vertices);
    // The missing count does not stop the vertices from being read; the accessor leaves matching
    // the two to its caller.
    EXPECT_EQ(shape.PolygonNumOfPts(), nullptr);
    // Three doubles are handed out as stored, so this getter does not insist on two coordinates.
    EXPECT_EQ(shape.SinglePoint()->Size, 3u);
}

}  // namespace

namespace {

// The shape of a measurement object is read through the root view over
// the object's own tree.
TEST(ZygSchema, MeasurementObjectShapesFromTheirRoots)
{
    // The shape volume is put under a root of its own, because the object is read through the same
    // root class as a document.
    const ZygVolume shapeTree = RootOf({Nested(0x40000001, SchemaVolume("CZygMetaDataForShapeVolume"))});
    const Bytes payload = MeasurementPayload({MeasurementObject(shapeTree), MeasurementObject(shapeTree)});
    const vordal::test::TempDir dir;
    OpenResult opened = OpenBytes(dir, ContainerBytes(RootOf({Simple(2024, 0, BlobValue(3, 3, payload))})));
    ASSERT_EQ(opened.error, 0);
    auto& blob = ChildAs<CZygDataFieldForBlobWithZygTags>(opened.Root(), 0);
    // Opening the document is not enough for the objects: this call reads them from the payload,
    // so it must come before the list is used.
    ASSERT_TRUE(opened.doc->ReadMeasureBlobWithZygTags(blob));
    ASSERT_EQ(blob.MeasObjMetaDatas().size(), 2u);
    for (CZygImgDocMetaData* object : blob.MeasObjMetaDatas()) {
        auto* shape = object->ShapeVolume();
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->ShapeVolumeObject(), nullptr);
        auto* name = shape->ShapeVolumeObject()->ShapeProperty()->RoiName();
        ASSERT_NE(name, nullptr);
        // The fixture's text for this getter, the letter t and the getter's name, seen through the
        // whole path.
        EXPECT_EQ(std::wstring(name->Arr), L"tRoiName");
        // The view covers the object's own tree, which holds only a shape, so a getter for the
        // document's other parts gives null.
        EXPECT_EQ(object->ImgColl(), nullptr);
    }
}

}  // namespace
