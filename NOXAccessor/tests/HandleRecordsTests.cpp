// Records, registries, validators, result mappings and predicates of the
// built-in accessor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"

namespace {

using vordal::test::RegisteredArea;

// Covers the codes 0 to 15 and a few outside them, 16 to 18 and -1, which fall back to a general
// failure. The mapping cannot be reversed: 11, 12 and 14 share one accessor result.
TEST(NoxResultMapping, ReaderResults)
{
    const std::vector<std::pair<int, AC_Result>> rows = {
        {0, AC_RESULT_SUCCESS},
        {1, AC_RESULT_INVALID_PARAM},
        {2, AC_RESULT_FILE_NOT_FOUND},
        {3, AC_RESULT_NO_SECTION},
        {4, AC_RESULT_INVALID_BLOCK_NUMBER},
        {5, AC_RESULT_FAILURE},
        {6, AC_RESULT_FRAME_NOT_ACQUIRED},
        {7, AC_RESULT_FILE_VERSION_INVALID},
        {8, AC_RESULT_NO_LUT},
        {9, AC_RESULT_NO_MORE_FRAME},
        {10, AC_RESULT_ALLOCATION_FAILED},
        {11, AC_RESULT_ERROR_IN_READ_DATA},
        {12, AC_RESULT_ERROR_IN_READ_DATA},
        {13, AC_RESULT_INSUFFICIENT_BUFFER},
        {14, AC_RESULT_ERROR_IN_READ_DATA},
        {15, AC_RESULT_INCOMPLETE_FILE},
        {16, AC_RESULT_FAILURE},
        {17, AC_RESULT_FAILURE},
        {18, AC_RESULT_FAILURE},
        {-1, AC_RESULT_FAILURE},
    };
    for (const auto& [reader, accessor] : rows) {
        // The rows carry no names, so the reader's number goes into the failure text.
        EXPECT_EQ(NOXL_ResultToAC_Result(reader), accessor) << "reader result " << reader;
    }
}

// Writer and reader number their results differently, so the two mappings must not be exchanged: 3
// is an invalid block number here but a missing section for the reader, and 8 is a failed
// allocation here but a missing LUT there.
TEST(NoxResultMapping, WriterResults)
{
    const std::vector<std::pair<int, AC_Result>> rows = {
        {0, AC_RESULT_SUCCESS},
        {1, AC_RESULT_INVALID_PARAM},
        {2, AC_RESULT_FILE_NOT_FOUND},
        {3, AC_RESULT_INVALID_BLOCK_NUMBER},
        {4, AC_RESULT_ILLEGAL_STATE},
        {5, AC_RESULT_WRITE_OPEN_FAIL},
        {6, AC_RESULT_WRITE_FAILED},
        {7, AC_RESULT_FILE_VERSION_INVALID},
        {8, AC_RESULT_ALLOCATION_FAILED},
        {9, AC_RESULT_FAILURE},
        {-3, AC_RESULT_FAILURE},
    };
    for (const auto& [writer, accessor] : rows) {
        EXPECT_EQ(NOXW_ResultToAC_Result(writer), accessor) << "writer result " << writer;
    }
}

TEST(NoxHandleValidators, ReleasedHandlesAreNullEvenWhenTheirMemoryIsReused)
{
    // A released file record's memory taken over by an image record: the
    // file validator must not find it, the image validator must.
    void* memory = ::operator new(std::max(sizeof(tagFILE_HANDLE), sizeof(tagIMAGE_HANDLE)));
    // Placement new puts both records at one address on purpose, instead of hoping that the
    // allocator hands the same memory out again. The block is sized for the larger of the two.
    auto* file = new (memory) tagFILE_HANDLE();
    RegisterFileHandle(file);
    ASSERT_EQ(NOX_AC_GetFileInfoFromHandle(file), file);
    // Unregistering comes before the destructor, so that the registry does not list a dead record
    // in between.
    ASSERT_TRUE(UnregisterFileHandle(file));
    file->~tagFILE_HANDLE();
    auto* image = new (memory) tagIMAGE_HANDLE(nullptr);
    g_HImageHandleRegGCVect.Insert(image);

    // The same address is put to the validator of each handle kind. The image validator alone may
    // accept it, which shows that the registry of the kind decides and not the contents of the
    // memory.
    EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(memory), nullptr);
    EXPECT_EQ(NOX_AC_GetGroupInfoFromHandle(memory), nullptr);
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(memory), nullptr);
    EXPECT_EQ(NOX_AC_GetAreaPropertyHandle(memory), nullptr);
    EXPECT_EQ(NOX_AC_GetImageInfoFromHandle(memory), image);

    g_HImageHandleRegGCVect.Delete(image);
    EXPECT_EQ(NOX_AC_GetImageInfoFromHandle(memory), nullptr);
    // A second unregistering finds nothing and says so with false. The pointer serves as an
    // address to look up here; the file record itself was destroyed above.
    EXPECT_FALSE(UnregisterFileHandle(file));
    // With placement new the destructor has to be called by hand, and the raw block is freed
    // separately.
    image->~tagIMAGE_HANDLE();
    ::operator delete(memory);
}

// Null is answered with null by the validators of the five kinds, so a caller can treat null,
// stale and wrong-kind handles with one check.
TEST(NoxHandleValidators, NullIsInvalidForEveryKind)
{
    EXPECT_EQ(NOX_AC_GetFileInfoFromHandle(nullptr), nullptr);
    EXPECT_EQ(NOX_AC_GetGroupInfoFromHandle(nullptr), nullptr);
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(nullptr), nullptr);
    EXPECT_EQ(NOX_AC_GetImageInfoFromHandle(nullptr), nullptr);
    EXPECT_EQ(NOX_AC_GetAreaPropertyHandle(nullptr), nullptr);
}

TEST(NoxHandleValidators, ALevelLinkerResolvesOnlyOnceItsAreaIsOpen)
{
    tagGROUP_HANDLE group;
    tagAREA_HANDLE_LINKER linker;
    linker.pgroup_handle = &group;
    auto levels = std::make_unique<std::vector<tagAREA_HANDLE_LINKER*>>(1, &linker);
    // The map takes a raw pointer, and the vector stays owned by the unique_ptr. The entry
    // therefore has to be erased before the group, the linker and the vector go out of scope.
    g_HGroupAreaHandleLinkerMap.Insert(&group, levels.get());

    // The linker is listed but has no area yet.
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(&linker), nullptr);
    {
        // The inner block limits the area's life: at its end the area is released while
        // linker.parea_handle keeps the old address.
        RegisteredArea area;
        linker.parea_handle = area.get();
        EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(&linker), area.get());
        EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(area.get()), area.get());
    }
    // The area released while the linker still names it.
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(&linker), nullptr);
    // From here on the linker is in no group's vector, and asking for it must still give null.
    g_HGroupAreaHandleLinkerMap.Erase(&group);
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(&linker), nullptr);
}

TEST(NoxHandleRecords, EmptiedFileRegistryReleasesItsStorage)
{
    auto file = std::make_unique<tagFILE_HANDLE>();
    RegisterFileHandle(file.get());
    ASSERT_TRUE(UnregisterFileHandle(file.get()));
    // Other tests may have left file handles registered, so the check applies when this record was
    // the last one. Clearing a vector normally keeps its capacity, so a capacity of 0 means that
    // the storage was given back.
    if (g_HfileHandleRegGCVect.Size() == 0) {
        EXPECT_EQ(g_HfileHandleRegGCVect.m_vector.capacity(), 0u);
    }
}

TEST(NoxHandleRecords, FrameOrderComparesTimeThenZThenLambda)
{
    struct Case {
        CTzlIdx a;
        CTzlIdx b;
        bool greater;
        bool equal;
    };
    // The rows let a later field disagree with an earlier one: time 1 beats time 0 although its z
    // is 0 against 9, and z 3 beats z 2 although its lambda is 0 against 9. The last row checks
    // that -1 sorts before 0.
    const std::vector<Case> cases = {
        {CTzlIdx(1, 0, 5), CTzlIdx(0, 9, 0), true, false},
        {CTzlIdx(0, 9, 0), CTzlIdx(1, 0, 5), false, false},
        {CTzlIdx(2, 3, 0), CTzlIdx(2, 2, 9), true, false},
        {CTzlIdx(2, 2, 4), CTzlIdx(2, 2, 3), true, false},
        {CTzlIdx(2, 2, 3), CTzlIdx(2, 2, 3), false, true},
        {CTzlIdx(-1, 0, 0), CTzlIdx(0, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IsGreaterThan(c.b), c.greater);
        EXPECT_EQ(c.a.IsEqualTo(c.b), c.equal);
        EXPECT_EQ(c.a.IsGreaterThanOrEqualTo(c.b), c.greater || c.equal);
    }
}

// Copy construction and assignment treat the image handle differently. A copy starts with a null
// one, while an assignment leaves the target's own handle in place.
TEST(NoxHandleRecords, RequestCopyKeepsParametersAndValuesOnly)
{
    AC_VALUE values[2] = {};
    int image = 0;
    int buffer = 0;
    tagImagePropertyAdditionalInfo source;
    source.mPropertyAdditionalInfoMap[L"channelId"] = L"CH1";
    source.pPropertyValues = values;
    source.nNumOfPropertyValues = 2;
    source.pimage_handle = &image;
    source.pvalue_buffer = &buffer;
    source.nvalue_buffer_count = 3;

    const tagImagePropertyAdditionalInfo copy(source);
    EXPECT_EQ(copy.mPropertyAdditionalInfoMap.at(L"channelId"), L"CH1");
    // The pointer itself is copied, not the array, so the values must outlive the copies.
    EXPECT_EQ(copy.pPropertyValues, values);
    EXPECT_EQ(copy.nNumOfPropertyValues, 2);
    EXPECT_EQ(copy.pimage_handle, nullptr);
    EXPECT_EQ(copy.pvalue_buffer, nullptr);
    // The source has a count of 3. It is dropped together with the buffer, so that the copy has no
    // count without a buffer.
    EXPECT_EQ(copy.nvalue_buffer_count, 0u);

    tagAREA_PROPERTY_HANDLE property;
    int otherImage = 0;
    property.request_info.pimage_handle = &otherImage;
    property.request_info = source;
    // Neither null nor the source's &image: the handle that the target had before the assignment
    // survives.
    EXPECT_EQ(property.request_info.pimage_handle, &otherImage);
    EXPECT_EQ(property.request_info.pvalue_buffer, nullptr);
    EXPECT_EQ(property.request_info.nNumOfPropertyValues, 2);
}

TEST(NoxHandleRecords, DefaultsOfTheRecords)
{
    const tagFILE_HANDLE file;
    EXPECT_EQ(file.nfile_kind, 0u);
    EXPECT_EQ(file.pfile_info, nullptr);
    EXPECT_EQ(file.nclose_mode, 0);
    const tagAREA_HANDLE area;
    // Width and bit count start at -1, which cannot be mistaken for a real size.
    EXPECT_EQ(area.image_definition.nwidth, -1);
    EXPECT_EQ(area.image_definition.nbit_count, -1);
    EXPECT_FALSE(area.axis_details.bdefined);
    // 0 is a usable reference index, as the write tests show with the key REF_LSM0, so "none" has
    // to be -1.
    EXPECT_EQ(area.nref_lsm_or_camera, -1);
    // A new area is waiting for its first write and is not yet writing; the two predicates are
    // separate questions.
    EXPECT_TRUE(IsFirstWrite(&area));
    EXPECT_FALSE(IsWriting(&area));
    const tagAREA_HANDLE_LINKER linker;
    EXPECT_EQ(linker.parea_handle, nullptr);
    EXPECT_EQ(linker.level_rect.width, 0u);
    EXPECT_TRUE(IsSuccess(AC_RESULT_SUCCESS));
    EXPECT_FALSE(IsSuccess(AC_RESULT_FAILURE));
}

}  // namespace
