#pragma once
// Read-write areas for edit benchmarks: an 8-channel image-properties text
// held as the area's editable image-properties section, on a bare area or on
// the area of a file opened READ_WRITE through the accessor.
#include <cstring>
#include <filesystem>
#include <string>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

inline constexpr int kEditedChannels = 8;

// The image-properties text of an 8-channel image with Z and time axes.
inline std::string EightChannelImagePropertiesText()
{
    vordal::test::NoxImageSetSpec spec;
    spec.channels.clear();
    for (int c = 1; c <= kEditedChannels; ++c) spec.channels.push_back({"CH" + std::to_string(c)});
    spec.axes = {{"ZSTACK", 10}, {"TIMELAPSE", 10}};
    spec.width = 1024;
    spec.height = 1024;
    return vordal::test::ImageSetXml(spec);
}

// A read-write area holding the text as its image-properties section.
struct EditedArea {
    explicit EditedArea(const std::string& text)
    {
        const std::string body = vordal::nox::XmlBody(text);
        auto* bytes = new unsigned char[body.size()];
        std::memcpy(bytes, body.data(), body.size());
        sections.SetSectionInfo(NOXL_SECTION_IMAGE_PROPERTIES, {}, {}, bytes, static_cast<int>(body.size()));
        area.pimage_set_meta_info = &sections;
    }
    ~EditedArea() { area.pimage_set_meta_info = nullptr; }

    CImageSetMetaInfo sections;
    tagAREA_HANDLE area;
};

// Area 0 of a small builder-written file whose image-properties section is
// the text, opened READ_WRITE through the accessor (so that edits reach the
// accessor's own property handles, as the acquisition mirror opens them);
// released unsaved. area is null when the file did not open.
class EditedFile {
public:
    explicit EditedFile(const std::string& text)
    {
        constexpr int kFileCode = NOXL_SECTION_IMAGE_PROPERTIES + 1;
        vordal::test::NoxImageSetSpec spec;
        spec.extraSections[kFileCode] = vordal::nox::XmlBody(text);
        const std::filesystem::path path = m_dir / "edited.nox";
        vordal::test::WriteImageSet(path, spec);
        if (_AC_Connect() != AC_RESULT_SUCCESS) return;
        m_connected = true;
        if (_AC_Open(path.wstring().c_str(), AC_OM_READ_WRITE, &m_file) != AC_RESULT_SUCCESS ||
            _AC_GetGroup(m_file, 0, &m_group) != AC_RESULT_SUCCESS ||
            _AC_GetArea(m_group, 0, 0, &m_area) != AC_RESULT_SUCCESS) {
            m_area = nullptr;
        }
    }
    ~EditedFile()
    {
        if (m_area != nullptr) _AC_ReleaseArea(m_area);
        if (m_group != nullptr) _AC_ReleaseGroup(m_group);
        if (m_file != nullptr) _AC_Close(m_file);
        if (m_connected) _AC_Disconnect();
    }
    EditedFile(const EditedFile&) = delete;
    EditedFile& operator=(const EditedFile&) = delete;

    tagAREA_HANDLE* area() const { return static_cast<tagAREA_HANDLE*>(m_area); }

private:
    vordal::test::TempDir m_dir;
    bool m_connected = false;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
};
