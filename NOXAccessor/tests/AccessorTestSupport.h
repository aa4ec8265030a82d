#pragma once
// Helpers of the accessor tests: wide paths, a registered area for the code
// that works on areas, and the reader opened on a test file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXLoader/NOXLoader.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::test {

inline std::wstring Wide(const std::filesystem::path& path)
{
    return Utf8ToUtf16(path.string());
}

// The whole body of an image at its own position: a size query, then the copy.
inline std::string WholeImageBody(AC_HIMAGE image)
{
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetImagePosition(image, &rect), AC_RESULT_SUCCESS);
    uint64_t size = 0;
    EXPECT_EQ(_AC_GetImageBody(image, &rect, nullptr, 0, &size), AC_RESULT_SUCCESS);
    std::string bytes(size, '\0');
    EXPECT_EQ(_AC_GetImageBody(image, &rect, reinterpret_cast<uint8_t*>(bytes.data()), size, &size),
              AC_RESULT_SUCCESS);
    return bytes;
}

// An area record registered for the scope of a test.
class RegisteredArea {
public:
    RegisteredArea() : area_(std::make_unique<tagAREA_HANDLE>()) { g_HAreaHandleRegGCVect.Insert(area_.get()); }
    ~RegisteredArea() { g_HAreaHandleRegGCVect.Delete(area_.get()); }
    RegisteredArea(const RegisteredArea&) = delete;
    RegisteredArea& operator=(const RegisteredArea&) = delete;

    tagAREA_HANDLE* operator->() const { return area_.get(); }
    tagAREA_HANDLE* get() const { return area_.get(); }

private:
    std::unique_ptr<tagAREA_HANDLE> area_;
};

// A reader on a test file, closed at the end of the scope.
class OpenedReader {
public:
    explicit OpenedReader(const std::filesystem::path& path)
    {
        result_ = NOXL_Open(Wide(path).c_str(), 0, nullptr, nullptr, 0, &reader_);
    }
    ~OpenedReader()
    {
        if (reader_ != nullptr) NOXL_Close(reader_);
    }
    OpenedReader(const OpenedReader&) = delete;
    OpenedReader& operator=(const OpenedReader&) = delete;

    NOXL_Result result() const { return result_; }
    tagNOX_FILE_INFO* get() const { return reader_; }
    // The final metainfo block of a unit.
    tagNOXL_BLOCK* Metainfo(int unit) const
    {
        tagNOXL_BLOCK* block = nullptr;
        EXPECT_EQ(NOXL_GetImageSetMetaInfoBlock(reader_, unit, &block), NOXL_RESULT_SUCCESS);
        return block;
    }

private:
    tagNOX_FILE_INFO* reader_ = nullptr;
    NOXL_Result result_ = NOXL_RESULT_INVALID_PARAM;
};

}  // namespace vordal::test
