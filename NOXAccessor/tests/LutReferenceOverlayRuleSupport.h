#pragma once
// The "Update" rules of the sections outside the image properties (a
// channel's look-up table, the reference-image texts, annotations, overlay
// items), run directly over small hand-written documents. A row is one edit
// and the exact output: the document as the identity stylesheet writes it
// with the row's fragments replaced; the edited document is read back
// through the key's "Get" rule as the edited section of an area.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/tests/UpdateRuleSupport.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace vordal::test {

// The image of the annotation fixtures: 1000 x 800 pixels.
inline constexpr AC_POINT kRuleImageSize = {1000, 800};

// A section body of a type and the document of the row inside it.
using BodyWith = std::string (*)(const std::string& document);

// What the edited document answers through a "Get" rule, read from the
// section that body makes of it.
struct SectionReadBack {
    BodyWith body;
    std::wstring key;
    RuleParams params;
    std::wstring name;
    RuleAnswer expected;
};

struct SectionUpdateRow {
    const char* name;
    DocumentOf document;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    std::vector<RuleValue> values;
    std::vector<FragmentChange> changes;
    std::optional<SectionReadBack> readBack;
};

inline std::ostream& operator<<(std::ostream& out, const SectionUpdateRow& row) { return out << row.name; }
inline std::string SectionUpdateRowName(const ::testing::TestParamInfo<SectionUpdateRow>& info)
{
    return info.param.name;
}

// Runs the embedded rule of action and key (its full name with the section
// word) over document, with the request parameters, "propertyName" and the
// values as the edit gives them.
inline AC_Result RunSectionRule(const wchar_t* action, const std::string& document, const std::wstring& key,
                                const RuleParams& params, const std::wstring& name,
                                const std::vector<RuleValue>& values, std::string& output)
{
    InitResources();
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    const std::wstring ruleName = RuleNameForKey(key, action);
    const std::unique_ptr<char[]> rule(AC_GetResource(ruleName.c_str()));
    if (!rule) {
        ADD_FAILURE() << "no embedded rule " << Utf16ToUtf8(ruleName);
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    std::vector<AC_VALUE> acValues = AcValuesOf(values);
    tagImagePropertyAdditionalInfo request;
    for (const auto& [entry, text] : params) request.mPropertyAdditionalInfoMap[entry] = text;
    request.mPropertyAdditionalInfoMap[L"propertyName"] = name;
    request.pPropertyValues = acValues.empty() ? nullptr : acValues.data();
    request.nNumOfPropertyValues = static_cast<int>(acValues.size());
    TestArea area;
    const std::unique_ptr<tagAREA_PROPERTY_HANDLE> handle(CreateAREA_PROPERTY_HANDLE(&area.image, key.c_str(), nullptr));
    return TransformXml(action, document.c_str(), handle.get(), request, rule.get(), output);
}

inline AC_Result RunSectionUpdate(const SectionUpdateRow& row, const std::string& document, std::string& output)
{
    return RunSectionRule(L"Update", document, row.key, row.params, row.parameter, row.values, output);
}

// A property handle of an area of no file whose section of the key's rule
// is body (as stored: a LUT table, the reference-image records or an XML
// body), read as a read-write area's edited section.
class EditedSectionHandle {
public:
    EditedSectionHandle(const std::string& body, const std::wstring& key, const RuleParams& params)
    {
        NOXL_SectionType type = NOXL_SECTION_INVALID;
        EXPECT_EQ(AC_GetSectionTypeFromResourceName(RuleNameForKey(key, L"Get").c_str(), type), AC_RESULT_SUCCESS);
        m_size.nType = AC_VT_POINT;
        m_size.value.point = kRuleImageSize;
        m_area->pimage_size = &m_size;
        auto copy = std::make_unique<unsigned char[]>(body.size());
        std::memcpy(copy.get(), body.data(), body.size());
        m_sections.SetSectionInfo(type, {}, {}, copy.release(), static_cast<int>(body.size()));
        m_area->pimage_set_meta_info = &m_sections;
        m_area->bproperty_added = true;
        m_property.emplace(m_area.get(), key.c_str(), params);
    }
    ~EditedSectionHandle()
    {
        m_property.reset();
        m_area->pimage_set_meta_info = nullptr;
        m_area->pimage_size = nullptr;
    }
    EditedSectionHandle(const EditedSectionHandle&) = delete;
    EditedSectionHandle& operator=(const EditedSectionHandle&) = delete;

    AC_Result result() const { return m_property->result(); }
    AC_HPROPERTY handle() const { return &m_property->record(); }

private:
    AccessorConnection m_connection;
    AC_VALUE m_size{};
    CImageSetMetaInfo m_sections;
    RegisteredArea m_area;
    std::optional<AreaProperty> m_property;
};

inline RuleAnswer SectionReadBackAnswer(const std::string& document, const SectionReadBack& read)
{
    const EditedSectionHandle property(read.body(document), read.key, read.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(property.handle(), read.name);
}

// The text of a table of count entries as _AC_SetLUT writes it: per index
// the low bytes of red, green and blue in two hex digits each, then "00".
inline std::wstring LutTableText(int count)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        const int red = i;
        const int green = 255 - i;
        const int blue = (i * 7) & 255;
        for (const int value : {red, green, blue}) {
            text += digits[(value >> 4) & 15];
            text += digits[value & 15];
        }
        text += L"00";
    }
    return text;
}

}  // namespace vordal::test
