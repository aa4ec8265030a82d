/*
 * Checks how a container's extended fields and blobs become nodes, and how measurement blobs are
 * read. Most tests build a field tree in memory, open its bytes from a temporary folder and look
 * at the nodes under the root. Opening a measurement blob only creates its node; the objects
 * inside are parsed by a later call to ReadMeasureBlobWithZygTags. That call either keeps a view
 * of every object or, when it returns false or throws, keeps none.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ZygLoader/ZygDataFieldForTiffIfd.h"
#include "ZygTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace vordal::zygtest;

// Compared with the log text as it stands, odd spelling included. It is logged once per object
// read, so its count tells whether a blob was parsed again.
const std::wstring kXmlDropped = L"Deleting xml as it is of no use for now...TODO: confirm!";

// A small measurement object tree: one value and one nested volume.
ZygVolume ObjectTree(uint32_t value)
{
    // The value under tag 1 tells the objects of one payload apart.
    return RootOf({Simple(1, 5, U32(value)), Nested(2200, RootOf({Simple(2, 13, Utf16(u"roi"))}))});
}

// A container whose root holds one blob field with this value.
Bytes BlobContainer(const Bytes& blobValue, uint32_t fieldType = 0)
{
    return ContainerBytes(RootOf({Simple(2024, fieldType, blobValue)}));
}

Bytes TwoObjects() { return MeasurementPayload({MeasurementObject(ObjectTree(1)), MeasurementObject(ObjectTree(2))}); }

TEST(ZygExtendedFields, KindsOfExtendedFields)
{
    ZygVolume badNested = RootOf({Simple(1, 5, U32(1))});
    badNested.fixedNum = 21320;
    const vordal::test::TempDir dir;
    const vordal::test::LogCapture log;
    // Of these five root fields only tags 2016 and 2019 become children. The other three are
    // dropped with a log line each, and the open still succeeds.
    OpenResult opened = OpenBytes(dir, ContainerBytes(RootOf({Nested(2000, badNested), WithSecondTag(Extended(2016, 10), 3),
                                                              Extended(2017, 7), Extended(2018, 11), Simple(2019, 5, U32(9))}),
                                                      ContainerHeader{"II", 42, 1234}));
    ASSERT_EQ(opened.error, 0);
    auto& root = opened.Root();
    ASSERT_EQ(root.Children().size(), 2u);
    auto& tiff = ChildAs<CZygDataFieldForTiffIfd>(root, 0);
    EXPECT_EQ(tiff.Type(), ZygDataFieldForTiffIfd);
    EXPECT_EQ(tiff.Tag(), 2016u);
    EXPECT_EQ(tiff.SecondTag(), 3u);
    // The node takes its offset from the container header (1234 here), not from the field's own
    // data.
    EXPECT_EQ(tiff.OffsetOfFirstIfd, 1234u);
    EXPECT_EQ(root.Children()[1]->Tag(), 2019u);
    EXPECT_TRUE(log.Contains(L"Error: fixedNum = 21320 instead of 21321!"));
    EXPECT_TRUE(log.Contains(L"Unexpected extended fieldType 7"));
    EXPECT_TRUE(log.Contains(
        L"Not creating any extended ZYG Data Field for Vector Graphics Data (field type 11) as we understand that "
        L"\"ZYG Layer Vector graphics'feature is incomplete. Please skip these layers for now.\""));
}

TEST(ZygBlobs, BlobNodesByIdAndVersion)
{
    struct Case {
        const char* name;
        uint32_t fieldType;
        uint32_t id;
        uint32_t version;
        bool measurement;
    };
    // In these cases version 3 together with id 3, 4 or 5 gives the measurement node. Changing
    // either half gives a plain blob: id 4 with version 4, or id 2 with version 3. An id outside
    // the table still opens without error.
    const Case cases[] = {
        {"type 13 is a blob, not text", 13, 6, 1, false},
        {"id 4, version 4: plain", 0, 4, 4, false},
        {"id 4, version 3: measurements", 0, 4, 3, true},
        {"id 3, version 3", 0, 3, 3, true},
        {"id 5, version 3", 0, 5, 3, true},
        {"id 2, version 3: plain", 0, 2, 3, false},
        {"id outside the table", 0, 99, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        const Bytes payload = "payload!";
        OpenResult opened = OpenBytes(dir, BlobContainer(BlobValue(c.id, c.version, payload), c.fieldType));
        ASSERT_EQ(opened.error, 0);
        auto& blob = ChildAs<CZygDataFieldForBlob>(opened.Root(), 0);
        EXPECT_EQ(blob.Type(), ZygDataFieldForBlob);
        EXPECT_EQ(blob.BlobId(), c.id);
        EXPECT_EQ(blob.BlobVersion(), c.version);
        EXPECT_EQ(blob.DataSizeInBytes(), payload.size());
        // Header 8, root volume 24, field header 16, blob header 12.
        EXPECT_EQ(blob.Offset(), 60u);
        auto* measurement = dynamic_cast<CZygDataFieldForBlobWithZygTags*>(&blob);
        EXPECT_EQ(measurement != nullptr, c.measurement);
        if (measurement != nullptr) {
            // No views exist yet, because opening the container does not parse the objects.
            EXPECT_TRUE(measurement->MeasObjMetaDatas().empty());
        }
    }
}

TEST(ZygBlobs, LargerSizeOfBlobWarnsAndIsKept)
{
    const vordal::test::TempDir dir;
    const vordal::test::LogCapture log;
    // The blob header states 500 bytes over a payload of 3. The stated size is the one reported,
    // so DataSizeInBytes can be larger than what the file stores.
    OpenResult opened = OpenBytes(dir, BlobContainer(BlobValue(6, 1, "abc", 500)));
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(ChildAs<CZygDataFieldForBlob>(opened.Root(), 0).DataSizeInBytes(), 500u);
    EXPECT_TRUE(log.Contains(
        L"WARNING: Unexpected possibly fatal file format error: sizeOfBlob > dataSizeInBytes..trying with sizeOfBlob..."));
}

TEST(ZygBlobs, InlineBlobIsAnInternalError)
{
    // Leniency makes no difference here: an inline field under the blob tag is refused in both
    // modes.
    for (const bool strict : {true, false}) {
        const vordal::test::TempDir dir;
        EXPECT_TRUE(OpenBytes(dir, ContainerBytes(RootOf({Inline(2024, 5, U32(3))})), strict).internalError);
    }
}

// An opened container together with its one measurement blob. The blob pointer leads into the
// document held by opened, so it is valid only while that document lives.
struct MeasurementRead {
    OpenResult opened;
    CZygDataFieldForBlobWithZygTags* blob = nullptr;

    bool Read()
    {
        // Cleared first, so that an errno seen afterwards comes from this call.
        errno = 0;
        return opened.doc->ReadMeasureBlobWithZygTags(*blob);
    }
};

// The version is fixed at 3, which with the default id 3 yields the measurement node that the cast
// below relies on.
MeasurementRead OpenMeasurement(const vordal::test::TempDir& dir, const Bytes& payload, uint32_t id = 3)
{
    MeasurementRead m;
    m.opened = OpenBytes(dir, BlobContainer(BlobValue(id, 3, payload)));
    m.blob = &ChildAs<CZygDataFieldForBlobWithZygTags>(m.opened.Root(), 0);
    return m;
}

TEST(ZygBlobs, MeasurementObjectsAreReadOnce)
{
    const vordal::test::TempDir dir;
    const vordal::test::LogCapture log;
    MeasurementRead m = OpenMeasurement(dir, TwoObjects());
    ASSERT_TRUE(m.Read());
    // A reference to the blob's own list, so the checks after the second call see its current
    // state.
    auto& views = m.blob->MeasObjMetaDatas();
    ASSERT_EQ(views.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        auto& root = static_cast<CZygDataFieldForVolume&>(*views[i]->DbgNode());
        EXPECT_EQ(root.Tag(), 0u);
        EXPECT_TRUE(root.IsSecondTagPresent());
        EXPECT_EQ(root.SecondTag(), 0u);
        ASSERT_EQ(root.Children().size(), 2u);
        // Views keep the order of the payload: view 0 holds value 1 and view 1 holds value 2.
        EXPECT_EQ(*static_cast<int*>(ChildAs<CZygDataFieldForSimpleTypes>(root, 0).DataWithType().GetData()),
                  static_cast<int>(i + 1));
    }
    EXPECT_EQ(log.Count(kXmlDropped), 2u);

    // A second call reads nothing and keeps the two views.
    const CZygImgDocMetaData* first = views[0];
    EXPECT_TRUE(m.Read());
    EXPECT_EQ(views.size(), 2u);
    // The same address shows that the view was kept, not dropped and built anew.
    EXPECT_EQ(views[0], first);
    EXPECT_EQ(log.Count(kXmlDropped), 2u);
}

TEST(ZygBlobs, RefusedMeasurementObjectsKeepNothing)
{
    ZygVolume badTree = ObjectTree(2);
    badTree.headerSize = 20;
    struct Case {
        const char* name;
        Bytes payload;
    };
    // Where a good object comes first, as in the XML size 1 and unreadable tree cases, the empty
    // list below shows that it is discarded along with the bad one.
    const Case cases[] = {
        {"XML size 1", MeasurementPayload({MeasurementObject(ObjectTree(1)), MeasurementObject(ObjectTree(2), "", 1)})},
        {"XML size 0", MeasurementPayload({MeasurementObject(ObjectTree(1), "", 0)})},
        {"second tree unreadable", MeasurementPayload({MeasurementObject(ObjectTree(1)), MeasurementObject(badTree)})},
        {"more objects than the payload holds",
         MeasurementPayload({MeasurementObject(ObjectTree(1))}, 3, 0, 3) + Bytes(64, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vordal::test::TempDir dir;
        MeasurementRead m = OpenMeasurement(dir, c.payload);
        EXPECT_FALSE(m.Read());
        // A refusal is an ordinary false with ENOEXEC, unlike the payloads of the next test, which
        // make the same call throw.
        EXPECT_EQ(errno, ENOEXEC);
        EXPECT_TRUE(m.blob->MeasObjMetaDatas().empty());
        // Nothing was kept, so the next call tries again.
        EXPECT_FALSE(m.Read());
    }
}

TEST(ZygBlobs, BrokenMeasurementPayloadsAreInternalErrors)
{
    ZygVolume conflicting = ObjectTree(2);
    // The tree itself is sound up to this added field, an inline value that also carries a second
    // tag.
    conflicting.children.push_back(WithSecondTag(Inline(3, 5, U32(3)), 1));
    const Bytes payloads[] = {
        MeasurementPayload({MeasurementObject(ObjectTree(1))}, 4),
        MeasurementPayload({MeasurementObject(ObjectTree(1))}, 3, 3),
        // The first object is read before the second one breaks: it goes.
        MeasurementPayload({MeasurementObject(ObjectTree(1)), MeasurementObject(conflicting)}),
    };
    for (const Bytes& payload : payloads) {
        const vordal::test::TempDir dir;
        MeasurementRead m = OpenMeasurement(dir, payload);
        // The exception is a plain C string, so a handler for std::exception would not catch it.
        EXPECT_THROW(m.Read(), const char*);
        // The blob node outlives the exception, and its list is as empty as before the call.
        EXPECT_TRUE(m.blob->MeasObjMetaDatas().empty());
    }
}

}  // namespace
