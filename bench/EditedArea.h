#pragma once
// A read-write area for edit benchmarks: an 8-channel image-properties
// text held as the area's editable image-properties section.
#include <cstring>
#include <string>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/NoxImageSetBuilder.h"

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
