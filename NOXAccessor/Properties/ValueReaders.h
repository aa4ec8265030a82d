#pragma once
// Typed reads of the host's AC_VALUEs into the metadata model's records.
// Reading a value as a type it does not carry is an internal assertion;
// nothing is written then.
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

void GetValue(const AC_VALUE* value, std::string& out);  // UTF-8; a null text leaves out as it is
void GetValue(const AC_VALUE* value, std::wstring& out);  // a null text leaves out as it is
void GetValue(const AC_VALUE* value, int& out);
void GetValue(const AC_VALUE* value, double& out);
void GetValue(const AC_VALUE* value, AC_POINT& out);
void GetValue(const AC_VALUE* value, bool& out);  // from an integer: not 0
void GetValue(const AC_VALUE* value, CMN_RECT& out);

// The leading decimal integer of the text (leading white space and a sign
// allowed), clamped to 32 bits; 0 when the text does not start with one.
int ToNum(const std::string& text);
// The same for a wide text; a character outside ASCII ends the number.
int ToNum(const std::wstring& text);

// Appends count point values to the ROI record's points; returns count.
template <typename RoiRecord>
int GetPoints(const AC_VALUE* values, int count, RoiRecord& roi)
{
    using Point = typename decltype(roi.points)::value_type;
    for (int i = 0; i < count; ++i) {
        AC_POINT point{};
        GetValue(&values[i], point);
        roi.points.push_back(Point(point.x, point.y));
    }
    return count;
}

// Replaces the record's points by the count point values; an empty list
// empties them. 1 (record unchanged) for a negative count or a null list
// with entries; a value that is no point is the assertion before any point
// goes.
template <typename Record>
AC_Result ReplacePoints(const AC_VALUE* values, int count, Record& record)
{
    if (count < 0 || (values == nullptr && count > 0)) {
        return AC_RESULT_INVALID_PARAM;
    }
    for (int i = 0; i < count; ++i) {
        AC_POINT unused{};
        GetValue(&values[i], unused);
    }
    record.points.clear();
    GetPoints(values, count, record);
    return AC_RESULT_SUCCESS;
}

// Whether the record's region keeps its points when written; only the
// model's regions have a type that can drop them.
template <typename RoiRecord>
bool KeepsRegionPoints(const RoiRecord& /*roi*/)
{
    return true;
}
inline bool KeepsRegionPoints(const CRoiData& roi) { return CNOXXmlGenerator::KeepsPoints(roi); }

// Sets the ROI record's field named by the parameter from the values: 1
// (record unchanged) for a scalar without a value or an unreadable list, 6
// for a parameter the record has no field for. "data" replaces the points
// with the whole list; an empty list empties them. A list the region's type
// and shape cannot store is refused with 1: its region would be written
// without coordinates.
template <typename RoiRecord>
AC_Result SetRoiData(RoiRecord& roi, const std::wstring& name, const AC_VALUE* values, int count)
{
    if (name == L"data") {
        RoiRecord edited = roi;
        const AC_Result replaced = ReplacePoints(values, count, edited);
        if (replaced != AC_RESULT_SUCCESS) {
            return replaced;
        }
        if (!KeepsRegionPoints(edited)) {
            return AC_RESULT_INVALID_PARAM;
        }
        roi = std::move(edited);
        return AC_RESULT_SUCCESS;
    }
    if (values == nullptr || count <= 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (name == L"name") {
        GetValue(values, roi.name);
    } else if (name == L"type") {
        GetValue(values, roi.type);
    } else if (name == L"shape") {
        GetValue(values, roi.shape);
    } else if (name == L"rotation") {
        GetValue(values, roi.rotation);
    } else if (name == L"objectId") {
        GetValue(values, roi.objectId);
    } else if (name == L"transmissivity") {
        GetValue(values, roi.transmissivity);
    } else if (name == L"panX") {
        GetValue(values, roi.xpan);
    } else if (name == L"panY") {
        GetValue(values, roi.ypan);
    } else if (name == L"zoom") {
        GetValue(values, roi.zoom);
    } else if (name == L"zPosition") {
        GetValue(values, roi.zPosition);
    } else {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return AC_RESULT_SUCCESS;
}

// numbers[i] = the number of values[i] (doubles as they are, integers
// converted); false at the first value that is no number.
bool ValuesToNumbers(const AC_VALUE* values, int count, double* numbers);

// The numbers of the values become the record's scales. 1 (record
// unchanged) for a negative count, a null list with entries, or a value that
// is no number.
template <typename AdditionalDataRecord>
AC_Result SetFrameAdditionalData(AdditionalDataRecord& record, const std::wstring& /*name*/, const AC_VALUE* values,
                                 int count)
{
    if (count < 0 || (values == nullptr && count > 0)) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::vector<double> numbers(static_cast<size_t>(count));
    if (!ValuesToNumbers(values, count, numbers.data())) {
        return AC_RESULT_INVALID_PARAM;
    }
    record.scales = std::move(numbers);
    return AC_RESULT_SUCCESS;
}
