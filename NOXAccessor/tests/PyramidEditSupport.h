#pragma once
// A stored pyramid set for edit tests: two levels, two channels (one and two
// samples), two planes each and a macro image, every pixel the pattern of
// PyramidFileSupport.h; a read-write session that rewrites rectangles of
// it; and checks of every stored pixel through the library and through
// HDF5's own reads.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/CloseModes.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/tests/PyramidFileSupport.h"

namespace vordal::test::edits {

inline const std::vector<uint64_t> kSides = {1024, 512};
constexpr int kPlanes = 2;
// The pattern's channel number of rewritten pixels.
constexpr int kEditNumber = 9;
inline const std::string kMacro = std::string(5000, 'm') + "stored macro image";

inline NoxImageSetSpec StoredSpec()
{
    return PyramidSpec(static_cast<uint32_t>(kSides[0]),
                       {{"CH1", 8, "0,0,0;255,255,255", 1}, {"CH2", 16, "0,0,0;255,255,255", 2}},
                       {{"ZSTACK", kPlanes}});
}

// The "MacroImage" parameters over bytes, which must outlive them.
inline std::unique_ptr<ParamList> MacroParams(const std::string& bytes)
{
    auto params = std::make_unique<ParamList>(
        ParamList::Entries{{L"macroImageSize", std::to_wstring(bytes.size())}, {L"macroImageBuffer", L""}});
    params->element(1).pValue = const_cast<char*>(bytes.data());
    return params;
}

inline AC_Result SetMacro(AC_HFILE file, const std::string& bytes)
{
    return _AC_SetCustomData(file, L"MacroImage", const_cast<AC_PARAM*>(MacroParams(bytes)->get()));
}

// The macro image of an open file; "?<result>" when it cannot be read.
inline std::string ReadMacro(AC_HFILE file)
{
    uint64_t size = 0;
    AC_Result result = _AC_GetCustomData(file, L"MacroImage", nullptr, nullptr, 0, &size);
    std::string bytes(size, '\0');
    if (result == AC_RESULT_SUCCESS && size != 0) {
        result = _AC_GetCustomData(file, L"MacroImage", nullptr, reinterpret_cast<uint8_t*>(bytes.data()), size, &size);
    }
    return result == AC_RESULT_SUCCESS ? bytes : "?" + std::to_string(result);
}

// Writes the stored set: every plane of every level, and the macro image.
inline void WriteStoredSet(const std::filesystem::path& path)
{
    NewPyramidFile file(path, kSides, StoredSpec());
    ASSERT_EQ(SetMacro(file.file(), kMacro), AC_RESULT_SUCCESS);
    for (size_t level = 0; level < kSides.size(); ++level) {
        for (const StoredChannel& channel : kStoredChannels) {
            for (int z = 0; z < kPlanes; ++z) {
                ASSERT_EQ(file.WriteLevel(level, channel.id, channel.number, kSides[level], channel.samples, 0, z),
                          AC_RESULT_SUCCESS);
            }
        }
    }
    ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
}

// One rectangle a session rewrites with the edit pattern.
struct Rewrite {
    int level;
    const wchar_t* channel;
    int z;
    CMN_RECT rect;
};

inline const StoredChannel& ChannelOf(const wchar_t* id)
{
    for (const StoredChannel& channel : kStoredChannels) {
        if (std::wstring(channel.id) == id) return channel;
    }
    return kStoredChannels[0];
}

// The bytes of a whole plane as they must read after the rewrites.
inline std::vector<uint8_t> ExpectedPlane(int level, const StoredChannel& channel, int z,
                                          const std::vector<Rewrite>& rewrites)
{
    const uint64_t side = kSides[static_cast<size_t>(level)];
    std::vector<uint8_t> bytes = PatternRect(level, channel.number, 0, z, {0, 0, side, side}, channel.samples);
    for (const Rewrite& rewrite : rewrites) {
        if (rewrite.level != level || std::wstring(rewrite.channel) != channel.id || rewrite.z != z) continue;
        const CMN_RECT& r = rewrite.rect;
        for (uint64_t y = r.y; y < r.y + r.height; ++y) {
            for (uint64_t x = r.x; x < r.x + r.width; ++x) {
                for (int s = 0; s < channel.samples; ++s) {
                    bytes[(y * side + x) * static_cast<uint64_t>(channel.samples) + static_cast<uint64_t>(s)] =
                        PyramidPattern(level, kEditNumber, 0, z, x, y, s);
                }
            }
        }
    }
    return bytes;
}

// HDF5's own read of one plane of a stored dataset ([y, x, z, samples]),
// its filter plug-in decoding; empty when it cannot be read.
inline std::vector<uint8_t> Hdf5Plane(const std::filesystem::path& companion, int level, const StoredChannel& channel,
                                      int z)
{
    const std::string path = DatasetPath(level, 0, channel.order, channel.name);
    LayoutOf(companion, path);  // puts the plug-in folder first
    const uint64_t side = kSides[static_cast<size_t>(level)];
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id data(H5Dopen2(file, path.c_str(), H5P_DEFAULT), H5Dclose);
    const Hdf5Id space(H5Dget_space(data), H5Sclose);
    const hsize_t start[4] = {0, 0, static_cast<hsize_t>(z), 0};
    const hsize_t count[4] = {side, side, 1, static_cast<hsize_t>(channel.samples)};
    std::vector<uint8_t> bytes(side * side * static_cast<uint64_t>(channel.samples));
    const Hdf5Id memory(H5Screate_simple(4, count, nullptr), H5Sclose);
    if (data < 0 || H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr) < 0 ||
        H5Dread(data, H5T_NATIVE_UCHAR, memory, space, H5P_DEFAULT, bytes.data()) < 0) {
        return {};
    }
    return bytes;
}

// Every plane of the set at path, through the library and through HDF5,
// and its macro image.
inline void ExpectStoredSet(const std::filesystem::path& path, const std::vector<Rewrite>& rewrites,
                            const std::string& macro)
{
    PyramidReader reader(path);
    ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadMacro(reader.file()), macro);
    for (size_t level = 0; level < kSides.size(); ++level) {
        const AC_HAREA area = reader.Level(static_cast<int>(level));
        const CMN_RECT whole{0, 0, kSides[level], kSides[level]};
        for (const StoredChannel& channel : kStoredChannels) {
            for (int z = 0; z < kPlanes; ++z) {
                SCOPED_TRACE(testing::Message() << "level " << level << " " << channel.name << " z " << z);
                const std::vector<uint8_t> expected = ExpectedPlane(static_cast<int>(level), channel, z, rewrites);
                EXPECT_TRUE(PyramidReader::Read(reader.Image(area, channel.id, 0, z), whole) == expected);
                EXPECT_TRUE(Hdf5Plane(CompanionOf(path), static_cast<int>(level), channel, z) == expected);
            }
        }
    }
}

// The names in a folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A read-write session of a stored set that keeps its changes: the areas
// of the levels it rewrites, opened once each.
class EditSession {
public:
    explicit EditSession(const std::filesystem::path& path)
    {
        m_opened = _AC_Open(Wide(path).c_str(), AC_OM_READ_WRITE, &m_file);
        if (m_opened == AC_RESULT_SUCCESS) m_opened = _AC_SetCloseMode(m_file, kCloseModeKeepChanges);
        if (m_opened == AC_RESULT_SUCCESS) m_opened = _AC_GetGroup(m_file, 0, &m_group);
    }
    ~EditSession() { Close(); }
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    AC_Result opened() const { return m_opened; }
    AC_HFILE file() const { return m_file; }
    AC_HGROUP group() const { return m_group; }
    AC_HAREA area(int level) const { return m_areas[static_cast<size_t>(level)]; }

    AC_Result Write(const Rewrite& rewrite)
    {
        AC_HAREA& area = m_areas[static_cast<size_t>(rewrite.level)];
        if (area == nullptr) {
            const AC_Result got = _AC_GetArea(m_group, rewrite.level, 0, &area);
            if (got != AC_RESULT_SUCCESS) return got;
        }
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}, {AC_AT_Z, rewrite.z}};
        AC_HIMAGE image = nullptr;
        AC_Result result = _AC_GetImage(area, rewrite.channel, axes, 2, &image);
        if (result != AC_RESULT_SUCCESS) return result;
        CMN_RECT rect = rewrite.rect;
        std::vector<uint8_t> bytes = PatternRect(rewrite.level, kEditNumber, 0, rewrite.z, rect,
                                                 ChannelOf(rewrite.channel).samples);
        result = _AC_SetImageBody(image, &rect, bytes.data(), bytes.size());
        const AC_Result released = _AC_ReleaseImage(image);
        return result != AC_RESULT_SUCCESS ? result : released;
    }
    // Releases the areas and the group and closes; the first failure.
    AC_Result Close()
    {
        AC_Result result = AC_RESULT_SUCCESS;
        for (AC_HAREA& area : m_areas) {
            if (area != nullptr) Keep(result, _AC_ReleaseArea(area));
            area = nullptr;
        }
        if (m_group != nullptr) Keep(result, _AC_ReleaseGroup(m_group));
        m_group = nullptr;
        if (m_file != nullptr) Keep(result, _AC_Close(m_file));
        m_file = nullptr;
        return result;
    }

private:
    static void Keep(AC_Result& first, AC_Result result)
    {
        if (first == AC_RESULT_SUCCESS) first = result;
    }

    AccessorConnection m_connection;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_areas[2] = {nullptr, nullptr};
    AC_Result m_opened = AC_RESULT_FAILURE;
};

}  // namespace vordal::test::edits
