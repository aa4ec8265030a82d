#pragma once
// Write-mode tests: a new Nox file opened for writing through the accessor,
// its area's model filled as the write-mode setters fill it, images got and
// bodies written through the entry points; and readers of what was written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "NOXLoader/NoxFormat.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace vordal::test {

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int32_t I32At(const std::string& bytes, size_t offset)
{
    return nox::GetLE<int32_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

inline uint64_t U64At(const std::string& bytes, size_t offset)
{
    return nox::GetLE<uint64_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

// One block of a written unit, as its index lists it.
struct WrittenBlock {
    uint64_t offset = 0;
    int32_t bodySize = 0;
    int32_t type = 0;
};

// The blocks of a complete unit in index order.
inline std::vector<WrittenBlock> UnitBlocksOf(const std::string& unit)
{
    std::vector<WrittenBlock> blocks;
    const uint64_t index = U64At(unit, nox::header::kIndexOffset);
    const uint64_t count = U64At(unit, nox::header::kIndexCount);
    EXPECT_EQ(I32At(unit, index), -1);
    for (uint64_t i = 0; i < count; ++i) {
        WrittenBlock block;
        block.offset = U64At(unit, index + nox::kIndexMarkerSize + i * nox::kIndexEntrySize);
        block.bodySize = I32At(unit, block.offset);
        block.type = I32At(unit, block.offset + nox::kBlockTypeOffset);
        blocks.push_back(block);
    }
    return blocks;
}

constexpr size_t kWriteFrameSize = 32;  // 8 x 4 pixels of one byte

// Two channels (CH2 coded "LZ4") over Z 2 x T 3, frames of 8 x 4 bytes.
inline NoxImageSetSpec ZtSpec()
{
    NoxImageSetSpec spec;
    spec.width = 8;
    spec.height = 4;
    spec.channels = {{"CH1"}, {"CH2"}};
    spec.channels[1].codec = "LZ4";
    spec.axes = {{"ZSTACK", 2}, {"TIMELAPSE", 3}};
    return spec;
}

// Distinct bytes for one frame of one channel.
inline std::string FrameBytes(size_t size, int channel, int t, int z)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + channel * 31 + t * 11 + z * 5) & 0xFF);
    }
    return bytes;
}

// A file opened through the accessor with one group and one area; the
// image handles got on the area, the area, group and file are released with
// it.
class AccessorFile {
public:
    AccessorFile() = default;
    ~AccessorFile()
    {
        ReleaseImages();
        if (m_area != nullptr) {
            _AC_ReleaseArea(m_area);
        }
        if (m_group != nullptr) {
            _AC_ReleaseGroup(m_group);
        }
        if (m_file != nullptr) {
            _AC_Close(m_file);
        }
    }
    AccessorFile(const AccessorFile&) = delete;
    AccessorFile& operator=(const AccessorFile&) = delete;

    tagAREA_HANDLE& area() const { return *static_cast<tagAREA_HANDLE*>(m_area); }
    AC_HFILE file() const { return m_file; }
    AC_HGROUP group() const { return m_group; }

    // An image handle at (t, z), released with the file.
    AC_HIMAGE Image(const wchar_t* channel, int64_t t, int64_t z = 0)
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(_AC_GetImage(m_area, channel, axes, 2, &image), AC_RESULT_SUCCESS);
        m_images.push_back(image);
        return image;
    }
    AC_HIMAGE Reference(const wchar_t* channel)
    {
        AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(_AC_GetImage(m_area, channel, time0, 1, &image), AC_RESULT_SUCCESS);
        m_images.push_back(image);
        return image;
    }
    // The bytes in pieces of fragments equal parts (the last takes the rest).
    static AC_Result Write(AC_HIMAGE image, const std::string& bytes, int fragments = 1)
    {
        const size_t piece = bytes.size() / static_cast<size_t>(fragments);
        for (int k = 0; k < fragments; ++k) {
            const size_t at = piece * static_cast<size_t>(k);
            const size_t size = k + 1 == fragments ? bytes.size() - at : piece;
            const AC_Result written =
                _AC_SetImageBody(image, nullptr, reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data() + at)), size);
            if (written != AC_RESULT_SUCCESS) {
                return written;
            }
        }
        return AC_RESULT_SUCCESS;
    }
    AC_Result ReleaseArea()
    {
        ReleaseImages();
        const AC_Result released = _AC_ReleaseArea(m_area);
        if (released == AC_RESULT_SUCCESS) {
            m_area = nullptr;
        }
        return released;
    }
    AC_Result Close()
    {
        if (m_group != nullptr) {
            EXPECT_EQ(_AC_ReleaseGroup(m_group), AC_RESULT_SUCCESS);
            m_group = nullptr;
        }
        const AC_Result closed = _AC_Close(m_file);
        if (closed == AC_RESULT_SUCCESS) {
            m_file = nullptr;
        }
        return closed;
    }

protected:
    AccessorConnection m_connection;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;

private:
    void ReleaseImages()
    {
        for (AC_HIMAGE image : m_images) {
            _AC_ReleaseImage(image);
        }
        m_images.clear();
    }

    std::vector<AC_HIMAGE> m_images;
};

// A Nox file opened with AC_OM_WRITE, one group and one area whose model
// holds the spec's channels and axes (and unit 0's frame range).
class NewNoxFile : public AccessorFile {
public:
    NewNoxFile(const std::filesystem::path& path, const NoxImageSetSpec& spec) : m_path(path)
    {
        EXPECT_EQ(_AC_Open(Wide(path).c_str(), AC_OM_WRITE, &m_file), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_AddGroup(m_file, nullptr, &m_group), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_AddArea(m_group, 0, nullptr, nullptr, &m_area), AC_RESULT_SUCCESS);
        if (m_area == nullptr) {
            return;
        }
        FillImageSetModel(spec, area().xml_generator);
        std::wstring range;
        MakeFileUnitRange(area().xml_generator.GetAxisMap(), range);
        area().map_unit_frame_range[0] = range;
    }

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A stored Nox file opened in the mode given, down to area 0.
class StoredNoxFile : public AccessorFile {
public:
    StoredNoxFile(const std::filesystem::path& path, int mode)
    {
        EXPECT_EQ(_AC_Open(Wide(path).c_str(), mode, &m_file), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_GetGroup(m_file, 0, &m_group), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_GetArea(m_group, 0, 0, &m_area), AC_RESULT_SUCCESS);
    }

    tagFILE_HANDLE& record() const { return *static_cast<tagFILE_HANDLE*>(m_file); }
    // Releases the area after setting the file's close mode.
    AC_Result ReleaseArea(int closeMode)
    {
        EXPECT_EQ(_AC_SetCloseMode(m_file, closeMode), AC_RESULT_SUCCESS);
        return AccessorFile::ReleaseArea();
    }
};

// A written file opened for reading through the accessor, down to area 0.
class ReadBack {
public:
    explicit ReadBack(const std::filesystem::path& path, int mode = AC_OM_READ)
    {
        m_opened = _AC_Open(Wide(path).c_str(), mode, &m_file);
        if (m_opened != AC_RESULT_SUCCESS) {
            return;
        }
        EXPECT_EQ(_AC_GetGroup(m_file, 0, &m_group), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_GetArea(m_group, 0, 0, &m_area), AC_RESULT_SUCCESS);
    }
    ~ReadBack()
    {
        if (m_area != nullptr) _AC_ReleaseArea(m_area);
        if (m_group != nullptr) _AC_ReleaseGroup(m_group);
        if (m_file != nullptr) _AC_Close(m_file);
    }
    ReadBack(const ReadBack&) = delete;
    ReadBack& operator=(const ReadBack&) = delete;

    AC_Result opened() const { return m_opened; }
    AC_HFILE file() const { return m_file; }
    AC_HAREA area() const { return m_area; }

    std::string Frame(const wchar_t* channel, int64_t t, int64_t z = 0) const
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        return Body(axes, 2, channel);
    }
    std::string Reference(const wchar_t* channel) const
    {
        AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
        return Body(time0, 1, channel);
    }

private:
    std::string Body(AC_AXIS_INFO* axes, int count, const wchar_t* channel) const
    {
        AC_HIMAGE image = nullptr;
        if (_AC_GetImage(m_area, channel, axes, count, &image) != AC_RESULT_SUCCESS) {
            return "(no image)";
        }
        std::string bytes = WholeImageBody(image);
        _AC_ReleaseImage(image);
        return bytes;
    }

    AccessorConnection m_connection;
    AC_Result m_opened = AC_RESULT_FAILURE;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
};

}  // namespace vordal::test
