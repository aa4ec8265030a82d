#pragma once
// The protocol every metadata-model value follows once its parameter, its
// presence and its record were checked: the count is stored, a null array
// only asks for it, a short array gives 10, else the values are written.
// String values are new wide copies the handle owns until release.
#include <cstring>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace vordal::nox::model {

class ModelAnswer {
public:
    ModelAnswer(tagAREA_PROPERTY_HANDLE& handle, const wchar_t* parameter, AC_VALUE* values, int capacity,
                int* count)
        : m_handle(handle), m_parameter(parameter), m_values(values), m_capacity(capacity), m_count(count)
    {
    }

    tagAREA_PROPERTY_HANDLE& handle() const { return m_handle; }
    CNOXXmlGenerator& model() const { return m_handle.parea_handle->xml_generator; }
    const std::wstring& key() const { return m_handle.strkey; }
    // The handle's identifier (the last request parameter's value) in UTF-8.
    std::string Identifier() const;
    // The request's value of name in UTF-8; false when the request lacks it.
    bool RequestParameter(const wchar_t* name, std::string& value) const;

    const wchar_t* parameter() const { return m_parameter; }
    bool Is(const wchar_t* parameter) const { return std::wcscmp(m_parameter, parameter) == 0; }
    template <size_t N>
    bool IsOneOf(const wchar_t* const (&names)[N]) const
    {
        for (const wchar_t* name : names) {
            if (Is(name)) return true;
        }
        return false;
    }

    // *count = 0 and result (the "nothing there" answers).
    AC_Result None(AC_Result result) const
    {
        *m_count = 0;
        return result;
    }
    // The presence check of "<key>_<parameter>": true when present, else
    // *count = 0.
    bool Present(const std::wstring& key, const std::wstring& parameter) const;

    // Steps count, count query, room and fill for one value.
    AC_Result Integer(int value) const;
    AC_Result Double(double value) const;
    AC_Result Point(int x, int y) const;
    AC_Result Rect(const CMN_RECT& rect) const;
    AC_Result Utf8(const std::string& text) const { return Strings({text}); }
    AC_Result Wide(const std::wstring& text) const { return WideStrings({text}); }
    // A constant text of the library, neither copied nor listed in vvalues.
    AC_Result Constant(const wchar_t* text) const;
    // A list of texts, one AC_VT_STRING value each.
    AC_Result Strings(const std::vector<std::string>& texts) const;
    AC_Result WideStrings(const std::vector<std::wstring>& texts) const;

    // Hands the request on, arguments unchanged, to a reader with the
    // value entry point's own signature.
    template <typename Reader>
    AC_Result Forward(Reader&& reader) const
    {
        return reader(&m_handle, m_parameter, m_values, m_capacity, m_count);
    }

private:
    // Stores the count; 0 with nothing more to do (count query) or 10,
    // each as *done; else true to go on writing.
    bool Room(int count, AC_Result& done) const;
    const wchar_t* Copy(const std::wstring& text) const;
    // One value of the type, set by set(element 0) when there is room.
    template <typename Set>
    AC_Result One(AC_ValueType type, Set&& set) const
    {
        AC_Result done = AC_RESULT_SUCCESS;
        if (Room(1, done)) {
            m_values[0].nType = type;
            set(m_values[0]);
        }
        return done;
    }

    tagAREA_PROPERTY_HANDLE& m_handle;
    const wchar_t* m_parameter;
    AC_VALUE* m_values;
    int m_capacity;
    int* m_count;
};

// The families, each given a handle whose key it answers.
AC_Result ChannelValues(const ModelAnswer& answer);
AC_Result AxisValues(const ModelAnswer& answer);
AC_Result LutValues(const ModelAnswer& answer);
AC_Result AcquireInfoValues(const ModelAnswer& answer);
AC_Result OpticalZoomValues(const ModelAnswer& answer);
AC_Result PixelCalibrationValues(const ModelAnswer& answer);
AC_Result ObjectiveLensValues(const ModelAnswer& answer);
AC_Result StagePositionValues(const ModelAnswer& answer);
AC_Result ScannerSettingsValues(const ModelAnswer& answer);
AC_Result AccumulateKalmanCountValues(const ModelAnswer& answer);
AC_Result PmtValues(const ModelAnswer& answer);
AC_Result LaserValues(const ModelAnswer& answer);
AC_Result CameraFilterValues(const ModelAnswer& answer);
AC_Result CameraWhiteBalanceValues(const ModelAnswer& answer);
AC_Result CameraAeValues(const ModelAnswer& answer);
AC_Result IndustrySettingValues(const ModelAnswer& answer);
AC_Result IndustryIntensityValues(const ModelAnswer& answer);
AC_Result IndustryHeightValues(const ModelAnswer& answer);
AC_Result IndustryDailyCheckValues(const ModelAnswer& answer);
AC_Result SampleInfoValues(const ModelAnswer& answer);
AC_Result ScanInfoValues(const ModelAnswer& answer);
AC_Result MacroImageValues(const ModelAnswer& answer);
AC_Result CreationDateTimeValues(const ModelAnswer& answer);
AC_Result UpdateDateTimeValues(const ModelAnswer& answer);
AC_Result UserCommentValues(const ModelAnswer& answer);
AC_Result SystemInfoValues(const ModelAnswer& answer);


}  // namespace vordal::nox::model
