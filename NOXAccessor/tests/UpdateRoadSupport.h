#pragma once
// The "Update" rule rows over the property-edit road: a builder-written
// single-unit file whose image-properties section is the row's fixture,
// opened READ_WRITE through the accessor and edited with
// _AC_SetPropertyValue as a host edits it; the stored section, the values
// read back on the edited area and, after saving, on fresh opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/tests/UpdateRuleSupport.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/TempDir.h"

namespace vordal::test {

// One call of the host on a property handle.
struct HostCall {
    std::wstring name;
    std::vector<RuleValue> values;
};

// The interface's type and shape of a region type of the file.
struct HostRoiNames {
    const wchar_t* fileType;
    const wchar_t* type;
    const wchar_t* shape;
};

inline constexpr HostRoiNames kHostRoiNames[] = {
    {L"RectangleROI", L"CLIP", L"POLYGON"},      {L"PolygonROI", L"CLIP", L"POLYGON"},
    {L"EllipseROI", L"CLIP", L"ELLIPSE"},        {L"LineROI", L"LINE", L"LINE"},
    {L"FreeLineROI", L"LINE", L"LINE"},          {L"PointROI", L"POINT", L"POINT"},
    {L"MultiPointROI", L"MULTI_POINT", L"POINT"}, {L"MappingROI", L"MAPPING", L"POLYGON"},
    {L"CLVGyrandoROI", L"CLV_GYRANDO", L"ELLIPSE"}, {L"CAVGyrandoROI", L"CAV_GYRANDO", L"ELLIPSE"},
};

// The host's calls behind one rule edit: a whole region ("roiData" with the
// file's type in the record) is set as its "type", "shape" and "data";
// anything else is one call of the parameter with its values.
inline std::vector<HostCall> HostCallsOf(const std::wstring& parameter, const std::vector<RuleValue>& values,
                                         const RuleParams& record)
{
    if (parameter != L"roiData") {
        return {{parameter, values}};
    }
    for (const auto& [entry, text] : record) {
        if (entry != L"type") continue;
        for (const HostRoiNames& names : kHostRoiNames) {
            if (text == names.fileType) {
                return {{L"type", {S(names.type)}}, {L"shape", {S(names.shape)}}, {L"data", values}};
            }
        }
    }
    ADD_FAILURE() << "no interface names for the region of the record";
    return {};
}

// A single-unit image set (two channels over time, as the builder lays the
// frames out) whose image-properties section is document.
inline NoxImageSetSpec RoadSpec(const std::string& document)
{
    constexpr int kFileCode = 1;  // file codes are section types + 1
    NoxImageSetSpec spec;
    spec.extraSections[NOXL_SECTION_IMAGE_PROPERTIES + kFileCode] = nox::XmlBody(document);
    return spec;
}

// The file of one road row, opened READ_WRITE down to area 0.
class RoadFile {
public:
    explicit RoadFile(const std::string& document) : m_path(m_dir / "road.nox")
    {
        WriteImageSet(m_path, RoadSpec(document));
        m_file.emplace(m_path, AC_OM_READ_WRITE);
    }

    const std::filesystem::path& path() const { return m_path; }
    AC_HAREA area() const { return &m_file->area(); }

    // The calls on one property handle of key; the first failure, else 0.
    AC_Result Edit(const std::wstring& key, const RuleParams& params, const std::vector<HostCall>& calls) const
    {
        const AreaProperty property(area(), key.c_str(), params);
        if (property.result() != AC_RESULT_SUCCESS) {
            return property.result();
        }
        for (const HostCall& call : calls) {
            std::vector<AC_VALUE> values = AcValuesOf(call.values);
            const AC_Result result = _AC_SetPropertyValue(&property.record(), call.name.c_str(),
                                                          values.empty() ? nullptr : values.data(),
                                                          static_cast<int>(values.size()));
            if (result != AC_RESULT_SUCCESS) {
                return result;
            }
        }
        return AC_RESULT_SUCCESS;
    }

    // The image-properties text the area holds for saving.
    std::string Stored() const
    {
        std::string text;
        EXPECT_EQ(ReadEditableSectionText(&m_file->area(), NOXL_SECTION_IMAGE_PROPERTIES, text), AC_RESULT_SUCCESS);
        return text;
    }

    // Releases the area with saving and closes the file.
    void SaveAndClose()
    {
        EXPECT_EQ(m_file->ReleaseArea(1), AC_RESULT_SUCCESS);
        EXPECT_EQ(m_file->Close(), AC_RESULT_SUCCESS);
        m_file.reset();
    }

private:
    TempDir m_dir;
    std::filesystem::path m_path;
    std::optional<StoredNoxFile> m_file;
};

// The answer of the read-back's key on an area.
inline RuleAnswer AreaAnswer(AC_HAREA area, const UpdateReadBack& read)
{
    const AreaProperty property(area, read.key.c_str(), read.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(&property.record(), read.name);
}

}  // namespace vordal::test
