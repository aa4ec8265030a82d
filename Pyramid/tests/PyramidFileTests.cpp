// The pyramid file: creation checked with raw HDF5 calls, the version check
// when opening, the macro image and a closed object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Pyramid/File/MacroImage.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5Group.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;
namespace fs = std::filesystem;

// Stored little-endian, the value becomes the bytes 4B 52 4D 54, the characters KRMT that
// getFormatCode copies out.
constexpr uint32_t kKrmt = 0x544D524B;
// Cast to a signed 32-bit int this is -1, the same value the version getters return on a closed
// object.
constexpr uint32_t kAllOnes = 0xFFFFFFFF;
// Superblock of the 1.10 file format.
constexpr unsigned kSuperblockV110 = 3;

// Collects the attribute names of the root group in increasing name order, so a comparison does
// not depend on the order in which they were created. A failed iteration shows up as a shorter
// list.
std::vector<std::string> RootAttributeNames(hid_t file)
{
    std::vector<std::string> names;
    // The null index pointer starts at the first attribute. HDF5 takes a plain C callback, so the
    // lambda captures nothing and reaches the vector through the data pointer.
    H5Aiterate2(
        file, H5_INDEX_NAME, H5_ITER_INC, nullptr,
        [](hid_t, const char* name, const H5A_info_t*, void* data) -> herr_t {
            static_cast<std::vector<std::string>*>(data)->push_back(name);
            // Zero tells HDF5 to go on; a positive value would end the iteration after the first
            // name.
            return 0;
        },
        &names);
    return names;
}

class PyramidFile : public ::testing::Test {
protected:
    fs::path Path(const std::string& name = "pyramid.hdf5") const { return dir_ / name; }
    std::wstring WidePath(const std::string& name = "pyramid.hdf5") const { return Path(name).wstring(); }

    // A raw file whose root holds the given version attributes (absent when
    // not given).
    void MakeVersionedFile(const fs::path& path, const uint32_t* major, const uint32_t* minor) const
    {
        // The file is closed when this function returns, before the class under test opens it.
        // Creating truncates, so repeated calls may use the same path.
        const RawId file(fixtures::CreateRawFile(path), H5Fclose);
        // A fatal assertion in this helper leaves only the helper; the calling test carries on and
        // fails at its own checks.
        ASSERT_GE(file, 0);
        // Dimensions {1} make a rank-1 attribute with one element, not a scalar.
        if (major != nullptr) fixtures::WriteRawAttribute(file, "MajorVersion", H5T_STD_U32LE, {1}, major);
        if (minor != nullptr) fixtures::WriteRawAttribute(file, "MinorVersion", H5T_STD_U32LE, {1}, minor);
    }

    // GoogleTest builds a new fixture object for each test, so tests that use the same default
    // file name do not meet each other's files.
    vordal::test::TempDir dir_;
};

// Creates the file through the class, lets the scope close it, then reopens it with raw calls, so
// that a mistake shared by the class's writer and reader cannot hide.
TEST_F(PyramidFile, NewFileHoldsExactlyTheFormatAttributes)
{
    {
        MultiResolutionFile file;
        ASSERT_EQ(file.createNewFile(WidePath()), 0);
        EXPECT_TRUE(file.isOpen());
        char code[4] = {};
        ASSERT_EQ(file.getFormatCode(code), 0);
        EXPECT_EQ(std::string(code, 4), "KRMT");
        EXPECT_EQ(file.getMajorVersion(), 1);
        EXPECT_EQ(file.getMinorVersion(), 0);
        EXPECT_EQ(file.getMacroImage(nullptr), 0);
        EXPECT_EQ(file.close(), 0);
    }
    const RawId file(fixtures::OpenRawFile(Path(), H5F_ACC_RDONLY), H5Fclose);
    ASSERT_GE(file, 0);
    // The exact comparison also fails on an additional attribute, not just on a missing one.
    EXPECT_EQ(RootAttributeNames(file), (std::vector<std::string>{"FormatCode", "MajorVersion", "MinorVersion"}));
    const std::pair<const char*, uint32_t> expected[] = {
        {"FormatCode", kKrmt}, {"MajorVersion", 1}, {"MinorVersion", 0}};
    for (const auto& [name, value] : expected) {
        SCOPED_TRACE(name);
        const RawId attribute(H5Aopen(file, name, H5P_DEFAULT), H5Aclose);
        const RawId type(H5Aget_type(attribute), H5Tclose);
        // H5Tequal returns a positive value for equal, zero for different and a negative value on
        // error, so the check must be for greater than zero.
        EXPECT_GT(H5Tequal(type, H5T_STD_U32LE), 0);
        const RawId space(H5Aget_space(attribute), H5Sclose);
        hsize_t dims = 0;
        hsize_t maxDims = 0;
        // The return value is the rank. The attribute has one element now but an unlimited
        // maximum, unlike the fixed-size ones made by WriteRawAttribute.
        ASSERT_EQ(H5Sget_simple_extent_dims(space, &dims, &maxDims), 1);
        EXPECT_EQ(dims, 1u);
        EXPECT_EQ(maxDims, H5S_UNLIMITED);
        uint32_t read = 0;
        ASSERT_GE(H5Aread(attribute, H5T_STD_U32LE, &read), 0);
        EXPECT_EQ(read, value);
    }
    H5F_info2_t info;
    ASSERT_GE(H5Fget_info2(file, &info), 0);
    EXPECT_EQ(info.super.version, kSuperblockV110);
}

TEST_F(PyramidFile, CreateReplacesAnExistingFileAndRefusesAnEmptyPath)
{
    // Leaves bytes that are not HDF5 at the path, so creation succeeds only if it replaces the
    // file without first having to open it.
    vordal::test::WriteFile(Path(), "not an HDF5 file");
    MultiResolutionFile file;
    // The refused call leaves the object closed but usable: the next create on the same object
    // succeeds.
    EXPECT_EQ(file.createNewFile(L""), -1);
    EXPECT_FALSE(file.isOpen());
    ASSERT_EQ(file.createNewFile(WidePath()), 0);
    EXPECT_EQ(file.getMajorVersion(), 1);
}

TEST_F(PyramidFile, NewGroupsKeepAttributesInDenseStorage)
{
    MultiResolutionFile file;
    ASSERT_EQ(file.createNewFile(WidePath()), 0);
    Hdf5Group group;
    ASSERT_GE(group.createGroup(file.getRootGroup()->getRootId(), std::wstring(L"Modality_0")), 0);
    const RawId creation(H5Gget_create_plist(group.getElementId()), H5Pclose);
    // 99 is a starting value that differs from the expected result, so the zeros below must come
    // from the call.
    unsigned maxCompact = 99;
    unsigned minDense = 99;
    ASSERT_GE(H5Pget_attr_phase_change(creation, &maxCompact, &minDense), 0);
    // With both thresholds at 0, no attribute is kept compactly in the object header; dense
    // storage is used from the first one on.
    EXPECT_EQ(maxCompact, 0u);
    EXPECT_EQ(minDense, 0u);
}

// The two flags tell an absent attribute from one stored with the value 0.
struct VersionCase {
    const char* label;
    bool hasMajor;
    uint32_t major;
    bool hasMinor;
    uint32_t minor;
    int expected;
};

// A major version of 2 is refused, while the newer minor version in 1.7 is accepted. All ones is
// refused in either field.
TEST_F(PyramidFile, OpenChecksTheVersions)
{
    const VersionCase cases[] = {
        {"major 2", true, 2, true, 0, -1},
        {"major all ones", true, kAllOnes, true, 0, -1},
        {"minor all ones", true, 1, true, kAllOnes, -1},
        {"1.7", true, 1, true, 7, 0},
        {"no versions", false, 0, false, 0, 0},
        {"0.0", true, 0, true, 0, 0},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each pass truncates the same path; the file object of the previous pass has already been
        // destroyed at the end of its loop body.
        MakeVersionedFile(Path(), c.hasMajor ? &c.major : nullptr, c.hasMinor ? &c.minor : nullptr);
        MultiResolutionFile file;
        EXPECT_EQ(file.openFile(WidePath(), AccessMode_ReadOnly), c.expected);
        EXPECT_EQ(file.isOpen(), c.expected == 0);
        if (c.expected == 0) {
            // For the case without versions the fields are 0, so this also checks that absent
            // attributes read back as version 0.0.
            EXPECT_EQ(file.getMajorVersion(), static_cast<int>(c.major));
            EXPECT_EQ(file.getMinorVersion(), static_cast<int>(c.minor));
            EXPECT_EQ(file.getMode(), AccessMode_ReadOnly);
        }
    }
}

TEST_F(PyramidFile, OpenRefusesABadModeOrPathWithoutTouchingTheFile)
{
    {
        MultiResolutionFile file;
        ASSERT_EQ(file.createNewFile(WidePath()), 0);
    }
    const std::string before = vordal::test::ReadFile(Path());
    // Comparing the contents alone would miss a rewrite with identical bytes; the modification
    // time covers that.
    const auto stamp = fs::last_write_time(Path());
    MultiResolutionFile file;
    EXPECT_EQ(file.openFile(WidePath(), 2), -1);
    EXPECT_EQ(file.openFile(WidePath(), -1), -1);
    EXPECT_EQ(file.openFile(L"", AccessMode_ReadOnly), -1);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(vordal::test::ReadFile(Path()), before);
    EXPECT_EQ(fs::last_write_time(Path()), stamp);
    // Any negative result is accepted for a missing file, whereas a bad mode or an empty path must
    // give exactly -1.
    EXPECT_LT(file.openFile(WidePath("missing.hdf5"), AccessMode_ReadOnly), 0);
    EXPECT_FALSE(file.isOpen());
}

// Writes 5 bytes, checks the stored form with raw calls, then replaces the image in a reopened
// file and ends with the read-only refusal.
TEST_F(PyramidFile, MacroImageIsStoredReplacedAndRefusedReadOnly)
{
    const uint8_t five[] = {1, 2, 3, 4, 5};
    const uint8_t three[] = {9, 8, 7};
    const uint8_t eight[] = {10, 11, 12, 13, 14, 15, 16, 17};
    {
        MultiResolutionFile file;
        ASSERT_EQ(file.createNewFile(WidePath()), 0);
        EXPECT_EQ(file.getMacroImage(nullptr), 0);
        ASSERT_EQ(file.setMacroImage(five, sizeof five), 0);
        std::vector<uint8_t> out(5);
        // A null buffer asks for the size only, so a caller can allocate before the second call.
        EXPECT_EQ(file.getMacroImage(nullptr), 5);
        EXPECT_EQ(file.getMacroImage(out.data()), 5);
        EXPECT_EQ(out, std::vector<uint8_t>(five, five + 5));
    }
    {
        const RawId file(fixtures::OpenRawFile(Path(), H5F_ACC_RDONLY), H5Fclose);
        const RawId attribute(H5Aopen(file, "MacroImage", H5P_DEFAULT), H5Aclose);
        const RawId type(H5Aget_type(attribute), H5Tclose);
        // The image is stored as a bit-field byte type, not as unsigned integers.
        EXPECT_GT(H5Tequal(type, H5T_STD_B8LE), 0);
        const RawId space(H5Aget_space(attribute), H5Sclose);
        hsize_t dims = 0;
        ASSERT_EQ(H5Sget_simple_extent_dims(space, &dims, nullptr), 1);
        EXPECT_EQ(dims, 5u);
    }
    MultiResolutionFile file;
    ASSERT_EQ(file.openFile(WidePath(), AccessMode_ReadWrite), 0);
    // The sizes go from 5 to 3 and then to 8, so replacing has to both shrink and grow the
    // attribute.
    for (const std::vector<uint8_t>& image : {std::vector<uint8_t>(three, three + 3), std::vector<uint8_t>(eight, eight + 8)}) {
        ASSERT_EQ(file.setMacroImage(image.data(), image.size()), 0);
        // One byte of room more than the image: nothing beyond it is written.
        std::vector<uint8_t> out(image.size() + 1, 0xEE);
        EXPECT_EQ(file.getMacroImage(out.data()), static_cast<int64_t>(image.size()));
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), image);
        EXPECT_EQ(out.back(), 0xEE);
    }
    ASSERT_EQ(file.close(), 0);
    ASSERT_EQ(file.openFile(WidePath(), AccessMode_ReadOnly), 0);
    // The first attempt differs in size from the stored 8 bytes and the second matches it; both
    // must be refused, and the size stays 8.
    EXPECT_EQ(file.setMacroImage(five, sizeof five), -1);
    EXPECT_EQ(file.setMacroImage(eight, sizeof eight), -1);
    EXPECT_EQ(file.getMacroImage(nullptr), 8);
}

// Round 0 tests an object that was never opened and round 1 the same object after a close, which
// must behave alike.
TEST_F(PyramidFile, ClosedObjectFailsEveryCall)
{
    MultiResolutionFile file;
    char code[4] = {};
    const uint8_t byte = 1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "never opened" : "closed");
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.close(), -1);
        EXPECT_EQ(file.flush(), -1);
        EXPECT_EQ(file.getFormatCode(code), -1);
        EXPECT_EQ(file.getMajorVersion(), -1);
        EXPECT_EQ(file.getMinorVersion(), -1);
        // Zero rather than -1: a closed object reports the same as a file without an image.
        EXPECT_EQ(file.getMacroImage(nullptr), 0);
        EXPECT_EQ(file.setMacroImage(&byte, 1), -1);
        // Opens and closes the object so that the next round starts from the closed state; it
        // replaces the file left by the round before.
        ASSERT_EQ(file.createNewFile(WidePath()), 0);
        EXPECT_EQ(file.flush(), 0);
        ASSERT_EQ(file.close(), 0);
    }
}

TEST(MacroImagePattern, IsZeroFilled)
{
    const auto pattern = CreateMacroImagePattern(16);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(pattern[i], 0);
    }
}

}  // namespace
}  // namespace vordal::pyramid
