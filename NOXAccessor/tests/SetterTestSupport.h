#pragma once
// Write-mode setter tests: an area whose file record is open for writing
// (its metadata model starts empty, as after a write-mode open), property
// handles got from it through _AC_GetAreaProperty, frame-property handles
// over an image record, and edits sent through _AC_SetPropertyValue.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Properties/PropertyValues.h"
#include "NOXAccessor/tests/RuleTestSupport.h"
#include "tests/support/AcValues.h"

namespace vordal::test {

using Request = std::vector<std::pair<std::wstring, std::wstring>>;

// An area of a file opened in the given mode (write by default).
class EditArea {
public:
    explicit EditArea(int openMode = AC_OM_WRITE, uint32_t dataMode = 0) : m_area(Spec(), openMode, dataMode) {}

    AC_HAREA handle() const { return m_area.handle(); }
    tagAREA_HANDLE& area() const { return m_area.area(); }
    CNOXXmlGenerator& model() const { return m_area.area().xml_generator; }

private:
    static NoxImageSetSpec Spec()
    {
        NoxImageSetSpec spec;
        spec.channels = {{"CH1"}};
        spec.axes = {{"ZSTACK", 2}};
        return spec;
    }

    ImageSetArea m_area;
};

// A frame-property handle of an image of the area, registered as the
// accessor registers them, released at the end.
class FrameProperty {
public:
    FrameProperty(tagAREA_HANDLE& area, const wchar_t* key, const std::wstring& frameKey, const Request& request)
        : m_image(&area)
    {
        m_image.strframe_key = frameKey;
        std::vector<AC_PARAM_ELEMENT> elements(request.size());
        for (size_t i = 0; i < request.size(); ++i) {
            elements[i].pszKey = request[i].first.c_str();
            elements[i].pValue = const_cast<wchar_t*>(request[i].second.c_str());
        }
        AC_PARAM list;
        list.nSize = static_cast<int>(elements.size());
        list.pElements = elements.data();
        m_handle = CreateAREA_PROPERTY_HANDLE(&m_image, key, &list);
        EXPECT_NE(m_handle, nullptr);
        CLock lock(g_AreaPropMutex);
        g_HAreaPropertyHandleRegGCVect.Insert(m_handle);
    }
    ~FrameProperty() { _AC_ReleaseProperty(m_handle); }
    FrameProperty(const FrameProperty&) = delete;
    FrameProperty& operator=(const FrameProperty&) = delete;

    AC_HPROPERTY handle() const { return m_handle; }
    tagAREA_PROPERTY_HANDLE* record() const { return m_handle; }
    tagIMAGE_HANDLE& image() { return m_image; }

private:
    tagIMAGE_HANDLE m_image;
    tagAREA_PROPERTY_HANDLE* m_handle = nullptr;
};

// One edit through the accessor's entry point.
inline AC_Result Set(AC_HPROPERTY handle, const wchar_t* name, std::vector<AC_VALUE> values)
{
    return _AC_SetPropertyValue(handle, name, values.empty() ? nullptr : values.data(),
                                static_cast<int>(values.size()));
}

// A handle of the area for key with the request, and one edit on it.
inline AC_Result SetOnArea(const EditArea& area, const wchar_t* key, const Request& request, const wchar_t* name,
                           std::vector<AC_VALUE> values)
{
    AreaProperty property(area.handle(), key, request);
    EXPECT_EQ(property.result(), AC_RESULT_SUCCESS);
    return Set(&property.record(), name, std::move(values));
}

}  // namespace vordal::test
