#pragma once
// Read-write areas over a laser-scanning image-properties section that
// holds both the image and the acquisition description, and property
// handles opened on them as a host opens them.
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/ParamList.h"
#include "NOXAccessor/tests/UpdateRuleFixtures.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace vordal::test {

// Frames along Z, as the section's one axis.
inline NoxImageSetSpec SyncSpec(const std::string& imageProperties = vordal::test::LsmSection())
{
    NoxImageSetSpec spec;
    spec.channels = {{"A"}, {"B"}};
    spec.axes = {{"ZSTACK", 5}};
    constexpr int kFileCode = 1;  // file codes are section types + 1
    spec.extraSections[NOXL_SECTION_IMAGE_PROPERTIES + kFileCode] = vordal::nox::XmlBody(imageProperties);
    return spec;
}

// A handle of the area opened as a host opens it; released at the end.
class Property {
public:
    Property(tagAREA_HANDLE& area, const wchar_t* key, ParamList::Entries params = {}) : m_params(std::move(params))
    {
        m_result = _AC_GetAreaProperty(&area, key, m_params.get(), &m_handle);
    }
    ~Property()
    {
        if (m_handle != nullptr) _AC_ReleaseProperty(m_handle);
    }
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    AC_Result result() const { return m_result; }
    AC_Result Set(const wchar_t* name, std::vector<AC_VALUE> values) const
    {
        return _AC_SetPropertyValue(m_handle, name, values.data(), static_cast<int>(values.size()));
    }
    AC_Result Delete(const wchar_t* name, std::vector<AC_VALUE> values) const
    {
        return _AC_DeleteProperty(m_handle, name, values.data(), static_cast<int>(values.size()));
    }
    RuleAnswer Read(const wchar_t* name) const
    {
        return m_result == AC_RESULT_SUCCESS ? AnswerOf(m_handle, name) : Fails(m_result);
    }

private:
    ParamList m_params;
    AC_HPROPERTY m_handle = nullptr;
    AC_Result m_result = AC_RESULT_SUCCESS;
};

// The answer of one parameter of the area's property.
inline RuleAnswer Read(tagAREA_HANDLE& area, const wchar_t* key, ParamList::Entries params, const wchar_t* name)
{
    const Property property(area, key, std::move(params));
    return property.Read(name);
}

}  // namespace vordal::test
