/*
 * Builds the inputs of the packed-file tests on disk and looks at the results from outside the
 * handles under test. MemberSpec describes a small image set, WriteMember writes it, PackFiles
 * gathers such files into an archive, and WriteDocument writes a multi-area document whose areas
 * name their images by text. ArchiveNames and FolderCount then tell what an archive holds and
 * whether its temp folder is still in use. Tests derive from PackedFiles, which connects the
 * accessor before the test body and disconnects it afterwards.
 */
#pragma once
// Fixtures of the packed-file and multi-area tests: small Nox sets with an
// acquire device and a thumbnail of their own, archives of them, and
// multi-area documents written by the accessor's own writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "NOXAccessor/tests/MultiAreaTestSupport.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

// One channel, one frame of width × height.
inline NoxImageSetSpec MemberSpec(const std::string& device, uint32_t width = 4, uint32_t height = 2)
{
    NoxImageSetSpec spec;
    spec.channels = {{"CH1"}};
    spec.axes = {};
    spec.width = width;
    spec.height = height;
    spec.fragmentsPerFrame = 1;
    // Device and width both go into the thumbnail text, so sets that differ in either have
    // different thumbnails: "LSM" with width 6 gives "thumbnail of a LSM set 6".
    spec.thumbnailBitmap = "thumbnail of a " + device + " set " + std::to_string(width);
    spec.model = std::make_shared<CNOXXmlGenerator>();
    FillImageSetModel(spec, *spec.model);
    CImageInfoData info;
    info.width = static_cast<int32_t>(width);
    info.height = static_cast<int32_t>(height);
    info.acquireDevice = device;
    // Set after FillImageSetModel, so that the info with the acquire device is the last one the
    // model gets.
    spec.model->SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    return spec;
}

inline std::filesystem::path WriteMember(const std::filesystem::path& path, const std::string& device,
                                         uint32_t width = 4, uint32_t height = 2)
{
    WriteImageSet(path, MemberSpec(device, width, height));
    return path;
}

// An archive of the files, in order, written by the platform's packer.
inline void PackFiles(const std::filesystem::path& archive, const std::vector<std::filesystem::path>& files)
{
    // All wide strings are collected before the first pointer is taken; a push_back that
    // reallocates would leave earlier c_str() pointers dangling.
    std::vector<std::wstring> wide;
    for (const auto& file : files) wide.push_back(Wide(file));
    std::vector<const wchar_t*> pointers;
    for (const auto& name : wide) pointers.push_back(name.c_str());
    // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own
    // checks.
    ASSERT_EQ(PAL_Pack(pointers.data(), static_cast<unsigned>(pointers.size()), Wide(archive).c_str()),
              PAL_RESULT_SUCCESS);
}

// The entry names of an archive.
inline std::vector<std::wstring> ArchiveNames(const std::filesystem::path& archive)
{
    // The first call has no buffer and asks only for the count. A failed listing and an archive
    // without entries both come back as an empty list.
    int count = 0;
    if (PAL_ListPackedContents(Wide(archive).c_str(), nullptr, &count) != PAL_RESULT_SUCCESS || count <= 0) {
        return {};
    }
    // The trailing () sets the pointers to null, so the buffer holds no stray values if the second
    // call fails before filling it.
    auto** names = new wchar_t*[static_cast<size_t>(count)]();
    std::vector<std::wstring> listed;
    if (PAL_ListPackedContents(Wide(archive).c_str(), names, &count) == PAL_RESULT_SUCCESS) {
        for (int i = 0; i < count; ++i) listed.emplace_back(names[i]);
    }
    // The names were copied into strings above, so the buffer can go now, whether or not the
    // second call succeeded.
    DeletePackedContentsListBuffer(names, count);
    return listed;
}

// The temp-folder entry of an archive: use count, or -1 without entry.
inline int FolderCount(const std::filesystem::path& archive)
{
    // Held over the lookup and the read of the count, as the map is global.
    CLock lock(g_strUnpackFileRegGCMap.mutex);
    const auto found = g_strUnpackFileRegGCMap.m_map.find(Wide(archive));
    return found == g_strUnpackFileRegGCMap.m_map.end() ? -1 : static_cast<int>(found->second.ncount);
}

struct DocumentArea {
    // Goes into the XML as it stands, without escaping, so it must not contain characters such as
    // & or <.
    std::wstring image;
    int x = 0;
    int y = 0;
};

struct DocumentGroup {
    bool enabled = true;
    // Columns and rows are written as given and not compared with the number of areas.
    int columns = 1;
    int rows = 1;
    std::vector<DocumentArea> areas;
};

// A multi-area document with the stage overlap and the groups, as current
// documents are written.
inline void WriteDocument(const std::filesystem::path& path, const std::vector<DocumentGroup>& groups,
                          int overlap = 0)
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<wexo:properties xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:marker="{base}/zem/model/marker")"
                       R"( xmlns:wexo="{base}/zem/protocol/wexo/model/wexo" version="2.1">
<wexo:stage><wexo:overlap>)" +
                       std::to_string(overlap) + "</wexo:overlap></wexo:stage>\n";
    // Group ids run through the whole document (g0, g1, ...), while area ids start again at a0 in
    // each group.
    int id = 0;
    for (const DocumentGroup& group : groups) {
        text += "<wexo:group xsi:type=\"wexo:SingleAreaROI\" objectId=\"g" + std::to_string(id++) + "\">";
        text += "<wexo:areaInfo><wexo:numOfXAreas>" + std::to_string(group.columns) +
                "</wexo:numOfXAreas><wexo:numOfYAreas>" + std::to_string(group.rows) +
                "</wexo:numOfYAreas></wexo:areaInfo>\n";
        int areaId = 0;
        for (const DocumentArea& area : group.areas) {
            text += "<wexo:area id=\"a" + std::to_string(areaId++) + "\"><wexo:image>" + Utf16ToUtf8(area.image) +
                    "</wexo:image><wexo:xIndex>" + std::to_string(area.x) + "</wexo:xIndex><wexo:yIndex>" +
                    std::to_string(area.y) + "</wexo:yIndex></wexo:area>\n";
        }
        // Starts from a std::string because two character pointers cannot be joined with +.
        text += std::string("<wexo:enable>") + (group.enabled ? "TRUE" : "FALSE") + "</wexo:enable></wexo:group>\n";
    }
    text += "</wexo:properties>\n";
    WriteFile(path, ExpectedText(text));
}

// The accessor connected for a test (section bodies pass the converters).
class PackedFiles : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body; TearDown still runs.
    void SetUp() override { ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS); }
    void TearDown() override { _AC_Disconnect(); }

    // Checks the result but does not stop the test, so a caller that needs the handle must check
    // it for null.
    AC_HFILE OpenFile(const std::filesystem::path& path, int mode = AC_OM_READ, AC_Result expected = AC_RESULT_SUCCESS)
    {
        AC_HFILE file = nullptr;
        EXPECT_EQ(_AC_Open(Wide(path).c_str(), mode, &file), expected) << path;
        return file;
    }

    TempDir dir_;
};

}  // namespace vordal::test
