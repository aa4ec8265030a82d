#pragma once
// Property handles for the property tests: an area chain of a chosen open
// mode, and registered handles that carry a rule result read from a
// fixture text.
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/PropertyValues.h"
#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"

namespace vordal::test {

// A file, group, area and image linked as the accessor links them.
struct TestArea {
    explicit TestArea(int openMode = AC_OM_READ, uint32_t dataMode = 0)
    {
        file.nopen_mode = openMode;
        file.ndata_mode = dataMode;
        group.pfile_handle = &file;
        area.pgroup_handle = &group;
        image.parea_handle = &area;
        image.strframe_key = L"z001t001_0_1";
    }
    TestArea(const TestArea&) = delete;
    TestArea& operator=(const TestArea&) = delete;

    tagFILE_HANDLE file;
    tagGROUP_HANDLE group;
    tagAREA_HANDLE area;
    tagIMAGE_HANDLE image;
};

// A result document of one "element" per (key, values) row; each value is
// given as its "value" element's attributes, e.g.
// R"(xsi:type="StringValue" value="a")".
inline std::string ResultText(const std::vector<std::pair<std::string, std::vector<std::string>>>& elements)
{
    std::string text = R"(<Result xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)";
    for (const auto& [key, values] : elements) {
        text += "<element key=\"" + key + "\">";
        for (const std::string& value : values) {
            text += "<value " + value + "/>";
        }
        text += "</element>";
    }
    return text + "</Result>";
}

// A registered handle of the area for key; with a result text it carries
// that result. Released at the end unless the test released it.
class RegisteredProperty {
public:
    RegisteredProperty(TestArea& area, const wchar_t* key, const std::string* resultText = nullptr)
    {
        tagAREA_PROPERTY_HANDLE* handle = CreateAREA_PROPERTY_HANDLE(&area.image, key, nullptr);
        if (resultText != nullptr) {
            std::string text = *resultText;
            XMLDeserializer reader;
            handle->ptns_result.reset(
                reader.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(text.data())));
        }
        CLock lock(g_AreaPropMutex);
        g_HAreaPropertyHandleRegGCVect.Insert(handle);
        m_handle = handle;
    }
    ~RegisteredProperty()
    {
        if (NOX_AC_GetAreaPropertyHandle(m_handle) != nullptr) {
            _AC_ReleaseProperty(m_handle);
        }
    }
    RegisteredProperty(const RegisteredProperty&) = delete;
    RegisteredProperty& operator=(const RegisteredProperty&) = delete;

    AC_HPROPERTY get() const { return m_handle; }
    tagAREA_PROPERTY_HANDLE& record() const { return *static_cast<tagAREA_PROPERTY_HANDLE*>(m_handle); }

private:
    AC_HPROPERTY m_handle = nullptr;
};

}  // namespace vordal::test
