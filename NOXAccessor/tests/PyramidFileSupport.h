#pragma once
// Pyramid-mode files for accessor tests: a new Nox file whose pixels go to
// its pyramid companion, written level by level through the entry points,
// with a pattern that every read can be checked against; and raw HDF5 views
// of the companion.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace vordal::test {

// The byte at (x, y), sample s of a level's plane of a channel.
inline uint8_t PyramidPattern(int level, int channel, int64_t t, int64_t z, uint64_t x, uint64_t y, int s)
{
    return static_cast<uint8_t>((x * 3 + y * 5 + static_cast<uint64_t>(level) * 17 + static_cast<uint64_t>(channel) * 29 +
                                 static_cast<uint64_t>(t) * 7 + static_cast<uint64_t>(z) * 11 + static_cast<uint64_t>(s) * 13) &
                                0xFF);
}

// The pattern's bytes of a rectangle, samples interleaved.
inline std::vector<uint8_t> PatternRect(int level, int channel, int64_t t, int64_t z, const CMN_RECT& rect, int samples)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(rect.width * rect.height * static_cast<uint64_t>(samples));
    for (uint64_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (uint64_t x = rect.x; x < rect.x + rect.width; ++x) {
            for (int s = 0; s < samples; ++s) {
                bytes.push_back(PyramidPattern(level, channel, t, z, x, y, s));
            }
        }
    }
    return bytes;
}

// A square pyramid of the given level sides over the spec's channels and
// axes. The channel number in the pattern is the channel's position in the
// spec, from 1.
inline NoxImageSetSpec PyramidSpec(uint32_t side, std::vector<ImageSetChannel> channels,
                                   std::vector<ImageSetAxis> axes = {})
{
    NoxImageSetSpec spec;
    spec.width = side;
    spec.height = side;
    spec.channels = std::move(channels);
    spec.axes = std::move(axes);
    return spec;
}

// A Nox file opened for writing in pyramid mode: a group, one level per
// side and an area per level, the model filled from the spec. Released and
// closed by Finish or at the end of its life.
class NewPyramidFile {
public:
    NewPyramidFile(const std::filesystem::path& path, const std::vector<uint64_t>& sides, const NoxImageSetSpec& spec)
        : m_path(path)
    {
        EXPECT_EQ(_AC_Open(Wide(path).c_str(), AC_OM_WRITE, &m_file), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_SetDataMode(m_file, 1), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_AddGroup(m_file, nullptr, &m_group), AC_RESULT_SUCCESS);
        for (const uint64_t side : sides) {
            CMN_RECT level{0, 0, side, side};
            EXPECT_EQ(_AC_AddLevel(m_group, &level), AC_RESULT_SUCCESS);
        }
        for (size_t level = 0; level < sides.size(); ++level) {
            AC_HAREA area = nullptr;
            EXPECT_EQ(_AC_AddArea(m_group, static_cast<int>(level), nullptr, nullptr, &area), AC_RESULT_SUCCESS);
            m_levels.push_back(area);
        }
        tagAREA_HANDLE* area = m_levels.empty() ? nullptr : NOX_AC_GetAreaInfoFromHandle(m_levels.front());
        if (area == nullptr) {
            return;
        }
        FillImageSetModel(spec, area->xml_generator);
        // Each channel its own order, as declaring channels one by one gives.
        CChannelMap& channels = *area->xml_generator.GetChannel(NOX_XML_IMAGE_MAIN);
        for (size_t i = 0; i < spec.channels.size(); ++i) {
            channels[spec.channels[i].id].order = static_cast<int32_t>(i);
        }
        std::wstring range;
        MakeFileUnitRange(area->xml_generator.GetAxisMap(), range);
        area->map_unit_frame_range[0] = range;
    }
    ~NewPyramidFile() { Finish(); }
    NewPyramidFile(const NewPyramidFile&) = delete;
    NewPyramidFile& operator=(const NewPyramidFile&) = delete;

    AC_HFILE file() const { return m_file; }
    AC_HGROUP group() const { return m_group; }
    AC_HAREA level(size_t index) const { return m_levels.at(index); }
    tagAREA_HANDLE& area() const { return *NOX_AC_GetAreaInfoFromHandle(m_levels.front()); }
    tagFILE_HANDLE& record() const { return *static_cast<tagFILE_HANDLE*>(m_file); }

    // An image handle of a level at (t, z), released with the file.
    AC_HIMAGE Image(size_t level, const wchar_t* channel, int64_t t = 0, int64_t z = 0)
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(_AC_GetImage(m_levels.at(level), channel, axes, 2, &image), AC_RESULT_SUCCESS);
        m_images.push_back(image);
        return image;
    }
    // The whole plane of the pattern as one body.
    AC_Result WriteLevel(size_t level, const wchar_t* channel, int number, uint64_t side, int samples, int64_t t = 0,
                         int64_t z = 0)
    {
        std::vector<uint8_t> bytes = PatternRect(static_cast<int>(level), number, t, z, {0, 0, side, side}, samples);
        return _AC_SetImageBody(Image(level, channel, t, z), nullptr, bytes.data(), bytes.size());
    }
    // Releases images, the areas of every level (the last one finishes the
    // unit), the group and the file; the first failing result.
    AC_Result Finish()
    {
        AC_Result result = AC_RESULT_SUCCESS;
        for (AC_HIMAGE image : m_images) {
            _AC_ReleaseImage(image);
        }
        m_images.clear();
        while (!m_levels.empty()) {
            const AC_Result released = _AC_ReleaseArea(m_levels.back());
            if (released != AC_RESULT_SUCCESS) {
                return released;
            }
            m_levels.pop_back();
        }
        if (m_group != nullptr) {
            result = _AC_ReleaseGroup(m_group);
            m_group = nullptr;
        }
        if (m_file != nullptr) {
            const AC_Result closed = _AC_Close(m_file);
            m_file = nullptr;
            if (result == AC_RESULT_SUCCESS) result = closed;
        }
        return result;
    }

private:
    AccessorConnection m_connection;
    std::filesystem::path m_path;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    std::vector<AC_HAREA> m_levels;
    std::vector<AC_HIMAGE> m_images;
};

// A stored pyramid file opened for reading down to its group.
class PyramidReader {
public:
    explicit PyramidReader(const std::filesystem::path& path, int mode = AC_OM_READ)
    {
        EXPECT_EQ(_AC_Open(Wide(path).c_str(), mode, &m_file), AC_RESULT_SUCCESS);
        m_opened = _AC_GetGroup(m_file, 0, &m_group);
    }
    ~PyramidReader()
    {
        for (AC_HIMAGE image : m_images) _AC_ReleaseImage(image);
        for (AC_HAREA area : m_areas) _AC_ReleaseArea(area);
        if (m_group != nullptr) _AC_ReleaseGroup(m_group);
        if (m_file != nullptr) _AC_Close(m_file);
    }
    PyramidReader(const PyramidReader&) = delete;
    PyramidReader& operator=(const PyramidReader&) = delete;

    AC_Result opened() const { return m_opened; }
    AC_HFILE file() const { return m_file; }
    AC_HGROUP group() const { return m_group; }

    // The area handle (linker) of a level, opened once.
    AC_HAREA Level(int level)
    {
        AC_HAREA area = nullptr;
        EXPECT_EQ(_AC_GetArea(m_group, level, 0, &area), AC_RESULT_SUCCESS);
        m_areas.push_back(area);
        return area;
    }
    AC_HIMAGE Image(AC_HAREA area, const wchar_t* channel, int64_t t = 0, int64_t z = 0)
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}, {AC_AT_Z, z}};
        AC_HIMAGE image = nullptr;
        EXPECT_EQ(_AC_GetImage(area, channel, axes, 2, &image), AC_RESULT_SUCCESS);
        m_images.push_back(image);
        return image;
    }
    // The plain bytes of a rectangle, empty on failure.
    static std::vector<uint8_t> Read(AC_HIMAGE image, CMN_RECT rect)
    {
        uint64_t size = 0;
        if (_AC_GetImageBody(image, &rect, nullptr, 0, &size) != AC_RESULT_SUCCESS) return {};
        std::vector<uint8_t> bytes(size);
        if (_AC_GetImageBody(image, &rect, bytes.data(), bytes.size(), &size) != AC_RESULT_SUCCESS) return {};
        return bytes;
    }

private:
    AccessorConnection m_connection;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_Result m_opened = AC_RESULT_FAILURE;
    std::vector<AC_HAREA> m_areas;
    std::vector<AC_HIMAGE> m_images;
};

// An HDF5 identifier closed at the end of a scope.
class Hdf5Id {
public:
    Hdf5Id(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~Hdf5Id()
    {
        if (id_ >= 0) close_(id_);
    }
    Hdf5Id(const Hdf5Id&) = delete;
    Hdf5Id& operator=(const Hdf5Id&) = delete;
    operator hid_t() const { return id_; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

inline std::filesystem::path CompanionOf(const std::filesystem::path& nox)
{
    return std::filesystem::path(nox.string() + ".hdf5");
}

// The dataset path of a level, time point, channel order and id.
inline std::string DatasetPath(int level, int t, int order, const std::string& id)
{
    return "/Modality_0/ResolutionLevel_" + std::to_string(level) + "/Timelapse_" + std::to_string(t) + "/Channel_" +
           std::to_string(order) + "/" + id;
}

// Overwrites the companion's root attribute "MajorVersion".
inline void SetCompanionMajorVersion(const std::filesystem::path& companion, uint32_t version)
{
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDWR, H5P_DEFAULT), H5Fclose);
    ASSERT_GE(file, 0);
    const Hdf5Id attribute(H5Aopen(file, "MajorVersion", H5P_DEFAULT), H5Aclose);
    EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_UINT32, &version), 0);
}

// Dimensions, chunk, filter with its values and element size of a stored
// dataset; empty when the dataset cannot be opened.
struct DatasetLayout {
    std::vector<hsize_t> dims;
    std::vector<hsize_t> chunk;
    int filter = -1;
    std::vector<unsigned> values;
    size_t elementSize = 0;

    hsize_t samples() const { return dims.size() == 4 ? dims[3] : 0; }
};

inline DatasetLayout LayoutOf(const std::filesystem::path& companion, const std::string& path)
{
    DatasetLayout layout;
    // Opening our file wrapper once puts the filter plug-in folder first.
    vordal::pyramid::Hdf5File putsPluginFolderFirst;
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id dataset(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose);
    if (dataset < 0) {
        return layout;
    }
    const Hdf5Id space(H5Dget_space(dataset), H5Sclose);
    hsize_t dims[4] = {};
    H5Sget_simple_extent_dims(space, dims, nullptr);
    layout.dims.assign(dims, dims + 4);
    const Hdf5Id type(H5Dget_type(dataset), H5Tclose);
    layout.elementSize = H5Tget_size(type);
    const Hdf5Id creation(H5Dget_create_plist(dataset), H5Pclose);
    hsize_t chunk[4] = {};
    H5Pget_chunk(creation, 4, chunk);
    layout.chunk.assign(chunk, chunk + 4);
    if (H5Pget_nfilters(creation) == 1) {
        unsigned flags = 0;
        size_t count = 8;
        unsigned values[8] = {};
        layout.filter = H5Pget_filter2(creation, 0, &flags, &count, values, 0, nullptr, nullptr);
        layout.values.assign(values, values + count);
    }
    return layout;
}

// The two channels the pyramid tests store, as their pattern numbers them.
struct StoredChannel {
    const wchar_t* id;
    const char* name;
    int number;  // the pattern's channel number
    int order;
    int samples;
};
inline const StoredChannel kStoredChannels[] = {{L"CH1", "CH1", 1, 0, 1}, {L"CH2", "CH2", 2, 1, 2}};

}  // namespace vordal::test
