// The HDF5 wrappers: member listings, integer and byte attributes, wide and
// UTF-8 names, filters of a creation list, closing and object counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Attribute.h"
#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/Hdf5/Hdf5Group.h"
#include "Pyramid/Hdf5/Hdf5Link.h"
#include "Pyramid/Hdf5/Hdf5Object.h"
#include "Pyramid/Hdf5/Hdf5Property.h"
#include "Pyramid/Hdf5/Hdf5Space.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;

// Runs the wrapper classes against a real HDF5 file and checks their results with raw HDF5 calls
// on the same ids. SetUp creates the file in a temporary directory, and id() hands its identifier
// to the wrappers and to direct H5 calls alike. A fatal failure in SetUp makes GoogleTest skip the
// test body, so the tests can take an open file for granted. Local wrappers close their handles
// when they leave scope, which the object counts of the last test depend on.
class Hdf5Wrappers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(file_.createHdf5((dir_ / "wrappers.hdf5").wstring()), 0); }

    // Asks the file each time instead of keeping a copy, because the identifier changes: it is -1
    // once closeHandle has run and a new one after the file is opened again.
    hid_t id() const { return file_.getElementId(); }

    // Declared before file_, so it is destroyed after it: the file object goes first, while its
    // directory still exists.
    vordal::test::TempDir dir_;
    Hdf5File file_;
};

TEST_F(Hdf5Wrappers, MembersAreListedInByteOrderOfTheirNames)
{
    // The names are created out of order on purpose. In byte order "Channel_10" precedes
    // "Channel_2", because '1' (0x31) is less than '2' (0x32) at the first differing position, and
    // an upper-case 'C' (0x43) sorts before 'a' (0x61). A numeric or case-blind sort would give
    // another list.
    for (const char* name : {"Channel_2", "Channel_10", "b"}) {
        Hdf5Group group;
        ASSERT_GE(group.createGroup(id(), std::string(name)), 0);
    }
    const hsize_t dims[4] = {1, 1, 1, 1};
    // The dataset is created last but sorts third, which shows that creation order plays no part.
    // Its chunk equals its extent and filter 0 means no filter.
    const RawId dataset(fixtures::CreateChunkedDataset(id(), "a", H5T_STD_U8LE, dims, dims, 0, {}), H5Dclose);
    ASSERT_GE(dataset, 0);

    Hdf5Group root;
    // The path "." names the object that the identifier stands for, here the root group of the
    // file.
    ASSERT_GE(root.openGroup(id(), std::string(".")), 0);
    ASSERT_EQ(root.getNumOfMembers(), 4);
    const std::pair<std::wstring, int> expected[] = {
        {L"Channel_10", H5O_TYPE_GROUP}, {L"Channel_2", H5O_TYPE_GROUP}, {L"a", H5O_TYPE_DATASET}, {L"b", H5O_TYPE_GROUP}};
    for (int64_t i = 0; i < 4; ++i) {
        const std::unique_ptr<ChildInfo> child = root.getChildInfoByIndex(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->name, expected[i].first);
        EXPECT_EQ(child->objectType, expected[i].second);
    }
    // Valid indexes run from 0 to 3, so the count itself and a negative index both give null.
    EXPECT_EQ(root.getChildInfoByIndex(4), nullptr);
    EXPECT_EQ(root.getChildInfoByIndex(-1), nullptr);
}

TEST_F(Hdf5Wrappers, ListingsLeaveOutSoftAndExternalLinks)
{
    Hdf5Group group;
    ASSERT_GE(group.createGroup(id(), std::string("Modality_0")), 0);
    // The target exists, so a listing that followed soft links would report the same group a
    // second time as Modality_1.
    ASSERT_GE(H5Lcreate_soft("/Modality_0", id(), "Modality_1", H5P_DEFAULT, H5P_DEFAULT), 0);
    // HDF5 does not look for the target file when it makes an external link, so elsewhere.hdf5
    // need not exist.
    ASSERT_GE(H5Lcreate_external("elsewhere.hdf5", "/", id(), "Modality_2", H5P_DEFAULT, H5P_DEFAULT), 0);
    Hdf5Group root;
    ASSERT_GE(root.openGroup(id(), std::string(".")), 0);
    std::vector<ChildInfo> children;
    ASSERT_EQ(root.listChildren(children), 0);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].name, L"Modality_0");
    // Indexes count the listed members, not the links: three links are stored, yet index 1 is
    // already past the end.
    EXPECT_EQ(root.getChildInfoByIndex(1), nullptr);
}

TEST_F(Hdf5Wrappers, IntegerAttributeIsStoredUnsignedAndReadSigned)
{
    Hdf5Attribute attribute;
    ASSERT_GE(attribute.createAttribute(id(), std::wstring(L"Value"), H5T_STD_U32LE, 1), 0);
    // HDF5 by default clips a value that the target type cannot hold, so a converting write of
    // signed -1 into U32 would store 0. The value must go in as its bit pattern, which the raw
    // read below finds as 0xFFFFFFFF.
    ASSERT_EQ(attribute.setIntegerValue(-1), 0);
    int value = 0;
    ASSERT_EQ(attribute.getIntegerValue(&value), 0);
    // The same holds on the way back: a converting read of 0xFFFFFFFF into a signed int would clip
    // to 2147483647 instead of giving -1.
    EXPECT_EQ(value, -1);
    Hdf5Type* type = attribute.openType();
    ASSERT_NE(type, nullptr);
    EXPECT_GT(H5Tequal(type->getElementId(), H5T_STD_U32LE), 0);
    EXPECT_EQ(type->getByteOrder(), H5T_ORDER_LE);
    uint32_t raw = 0;
    ASSERT_GE(H5Aread(attribute.getElementId(), H5T_STD_U32LE, &raw), 0);
    EXPECT_EQ(raw, 0xFFFFFFFFu);
    EXPECT_EQ(attribute.getByteBufferSize(), 4u);
    EXPECT_GT(Hdf5Attribute::isAttrExists(id(), std::wstring(L"Value")), 0);
    // The answer has three states like an HDF5 htri_t: positive for present, 0 for absent and
    // negative for a failed query, so 0 here also says that the query itself worked.
    EXPECT_EQ(Hdf5Attribute::isAttrExists(id(), std::string("Other")), 0);
    EXPECT_EQ(attribute.getIntegerValue(nullptr), -1);
}

TEST_F(Hdf5Wrappers, ByteAttributeMovesExactlyItsBytes)
{
    Hdf5Attribute attribute;
    ASSERT_GE(attribute.createAttribute(id(), std::string("Bytes"), H5T_STD_B8LE, 3), 0);
    const uint8_t bytes[3] = {7, 8, 9};
    // The size passed must equal the element count of 3. HDF5 takes no length for an attribute
    // write and would read 3 bytes from the buffer, whatever the caller said it held.
    EXPECT_EQ(attribute.setByteBufferValue(bytes, 2), -1);
    ASSERT_EQ(attribute.setByteBufferValue(bytes, 3), 0);
    EXPECT_EQ(attribute.getByteElementCount(), 3);
    // The fourth byte is a guard: it has to keep 0xEE through both the refused read of 4 bytes and
    // the good read of 3.
    uint8_t out[4] = {0, 0, 0, 0xEE};
    EXPECT_EQ(attribute.getByteBufferValue(out, 4), -1);
    ASSERT_EQ(attribute.getByteBufferValue(out, 3), 0);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(out[3], 0xEE);
    // An integer needs one 32-bit element, so three byte elements are refused.
    EXPECT_EQ(attribute.setIntegerValue(1), -1);
}

TEST_F(Hdf5Wrappers, WideNamesReachHdf5AsUtf8)
{
    // The characters all lie in the basic plane, so each is one wchar_t whether that type has 16
    // or 32 bits.
    const std::wstring name = L"Gr\u00fc\u00dfe_\u65e5\u672c";
    Hdf5Group group;
    ASSERT_GE(group.createGroup(id(), name), 0);
    // The literal is split after \x9f because a hex escape takes as many hex digits as follow, and
    // the letter e is one. The umlaut U+00FC becomes the bytes C3 BC, and U+65E5 becomes E6 97 A5.
    EXPECT_GT(H5Lexists(id(), "Gr\xc3\xbc\xc3\x9f" "e_\xe6\x97\xa5\xe6\x9c\xac", H5P_DEFAULT), 0);
    Hdf5Group root;
    ASSERT_GE(root.openGroup(id(), std::string(".")), 0);
    const std::unique_ptr<ChildInfo> child = root.getChildInfoByIndex(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name, name);
    // A name without a UTF-8 form never reaches HDF5.
    const std::wstring surrogate(1, static_cast<wchar_t>(0xD800));
    EXPECT_LT(Hdf5Group().createGroup(id(), surrogate), 0);
    EXPECT_LT(Hdf5Attribute().createAttribute(id(), surrogate, H5T_STD_U32LE, 1), 0);
    EXPECT_EQ(Hdf5Link().deleteLink(id(), surrogate), -1);
}

TEST_F(Hdf5Wrappers, CreationListReportsItsFiltersAndChunk)
{
    Hdf5Property property;
    ASSERT_GE(property.create(), 0);
    const hsize_t chunk[4] = {8, 4, 1, 3};
    ASSERT_EQ(property.setChunk(4, chunk), 0);
    const unsigned values[5] = {16, 8, 8, 3, 90};
    // The list stores the five values without comparing them with the chunk: the first is 16,
    // while the chunk set above is 8 by 4.
    ASSERT_EQ(property.setFilter(CustomFilterType_Jpeg, values, 5), 0);
    ASSERT_EQ(property.setDeflate(5), 0);
    EXPECT_TRUE(property.isChunked());
    // Filters keep the order in which they were added, which is also the order HDF5 applies them
    // when writing: JPEG at index 0, deflate at index 1.
    EXPECT_EQ(property.getNumOfFilters(), 2);
    EXPECT_EQ(property.getFilterTypeByIndex(0), CustomFilterType_Jpeg);
    EXPECT_EQ(property.getFilterSizeByIndex(0), 5);
    EXPECT_EQ(property.getFilterValuesByIndex(0), std::vector<unsigned>(values, values + 5));
    EXPECT_EQ(property.getFilterTypeByIndex(1), FilterType_Deflate);
    // Deflate carries a single value, its compression level.
    EXPECT_EQ(property.getFilterValuesByIndex(1), std::vector<unsigned>{5});
    EXPECT_LT(property.getFilterTypeByIndex(2), 0);
    EXPECT_EQ(property.getFilterSizeByIndex(2), -1);
    hsize_t read[4] = {};
    ASSERT_EQ(property.getChunk(4, read), 0);
    EXPECT_EQ(std::vector<hsize_t>(read, read + 4), std::vector<hsize_t>(chunk, chunk + 4));
    // The rank asked for must match the stored one. A chunk of 4 dimensions is not cut down to fit
    // a caller with room for 2.
    EXPECT_EQ(property.getChunk(2, read), -1);
}

TEST_F(Hdf5Wrappers, DatasetCompanionsAndDirectChunks)
{
    const hsize_t dims[4] = {4, 4, 1, 1};
    Hdf5Space space;
    // HDF5 grows a dataset only within the maximum dimensions of its space and only if it is
    // chunked, so the extend call at the end depends on both this space and the chunk set below.
    ASSERT_GE(space.createSimple(4, dims), 0);
    Hdf5Property property;
    ASSERT_GE(property.create(), 0);
    ASSERT_EQ(property.setChunk(4, dims), 0);
    Hdf5Dataset dataset;
    EXPECT_EQ(dataset.openType(), nullptr);
    ASSERT_EQ(dataset.createDataset(id(), std::wstring(L"C1"), H5T_STD_U16LE, space.getElementId(),
                                    property.getElementId()),
              0);
    // A second creation under the same name fails. The object is then opened again by name, which
    // shows that the failure left both it and the stored dataset usable.
    EXPECT_EQ(dataset.createDataset(id(), std::wstring(L"C1"), H5T_STD_U16LE, space.getElementId(),
                                    property.getElementId()),
              -1);
    ASSERT_EQ(dataset.openDataset(id(), std::wstring(L"C1")), 0);
    Hdf5Type* type = dataset.openType();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getSize(), 2u);
    ASSERT_NE(type->getNativeType(), nullptr);
    EXPECT_GT(H5Tequal(type->getNativeType()->getElementId(), H5T_NATIVE_USHORT), 0);
    Hdf5Space* stored = dataset.openSpace();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getRank(), 4);
    Hdf5Property* creation = dataset.openProperty();
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->getNumOfFilters(), 0);

    const hsize_t origin[4] = {0, 0, 0, 0};
    // A chunk that was never written has no storage, which is reported as size 0 and not as an
    // error.
    EXPECT_EQ(dataset.getChunkSize(origin), 0u);
    std::vector<uint16_t> chunk(16);
    // Values go up to 15000, so most need both of their bytes and a swapped or lost byte would
    // show.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint16_t>(i * 1000);
    // A direct write skips type conversion and filters: the 16 values of 2 bytes land as 32 stored
    // bytes. They read back equal through the ordinary path because the host order matches the
    // little-endian file type.
    ASSERT_GE(dataset.writeDirect(origin, chunk.size() * 2, chunk.data()), 0);
    EXPECT_EQ(dataset.getChunkSize(origin), 32u);
    std::vector<uint16_t> read(16);
    ASSERT_EQ(dataset.read(H5S_ALL, H5S_ALL, H5T_NATIVE_USHORT, read.data()), 0);
    EXPECT_EQ(read, chunk);

    const hsize_t grown[4] = {4, 4, 2, 1};
    ASSERT_EQ(dataset.extend(grown), 0);
    hsize_t now[4] = {};
    // The space is opened again because one obtained before extend describes the old extent.
    ASSERT_EQ(dataset.openSpace()->getDims(now, nullptr), 0);
    EXPECT_EQ(now[2], 2u);
}

TEST_F(Hdf5Wrappers, ObjectsCopyAndLinksDelete)
{
    Hdf5Group group;
    ASSERT_GE(group.createGroup(id(), std::string("source")), 0);
    Hdf5Object object;
    ASSERT_GE(object.open(id(), std::wstring(L"/source")), 0);
    ASSERT_EQ(object.copy(id(), std::wstring(L"/copy")), 0);
    // Copying onto an existing name fails instead of replacing what is there.
    EXPECT_EQ(object.copy(id(), std::wstring(L"/copy")), -1);
    EXPECT_GT(H5Lexists(id(), "copy", H5P_DEFAULT), 0);
    Hdf5Link link;
    EXPECT_EQ(link.deleteLink(id(), std::wstring(L"/copy")), 0);
    EXPECT_EQ(link.deleteLink(id(), std::wstring(L"/copy")), -1);
    EXPECT_EQ(H5Lexists(id(), "copy", H5P_DEFAULT), 0);
    EXPECT_EQ(link.closeHandle(), 0);
}

TEST_F(Hdf5Wrappers, ClosingAndObjectCounts)
{
    // An object that was never opened reports -1 on closing, while a link, which still reports 0
    // after its calls above, has no open state to miss.
    EXPECT_EQ(Hdf5Space().closeHandle(), -1);
    EXPECT_EQ(Hdf5Link().closeHandle(), 0);
    // The count includes the file itself, hence 1 with nothing else open.
    EXPECT_EQ(getObjCount(id()), 1);
    {
        // The file object keeps this group, so the pointer is not deleted here. That is why the
        // count after the block is 2 and not 1: only the local group has closed.
        Hdf5Group* root = file_.openAsGroup();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(getObjCount(id()), 2);
        Hdf5Group group;
        ASSERT_GE(group.createGroup(id(), std::string("g")), 0);
        EXPECT_EQ(getObjCount(id()), 3);
    }
    EXPECT_EQ(getObjCount(id()), 2);
    EXPECT_EQ(file_.flush(), 0);
    EXPECT_EQ(file_.closeHandle(), 0);
    EXPECT_EQ(file_.getElementId(), -1);
    EXPECT_EQ(file_.flush(), -1);
    // Opening again closes nothing that is not open.
    ASSERT_GE(file_.openHdf5((dir_ / "wrappers.hdf5").wstring(), H5F_ACC_RDONLY), 0);
    // The file is still open read-only here. HDF5 refuses to open a file for writing while the
    // same process holds it read-only, so openHdf5 has to close the earlier handle first.
    ASSERT_GE(file_.openHdf5((dir_ / "wrappers.hdf5").string(), H5F_ACC_RDWR), 0);
    EXPECT_EQ(getObjCount(file_.getElementId()), 1);
}

}  // namespace
}  // namespace vordal::pyramid
