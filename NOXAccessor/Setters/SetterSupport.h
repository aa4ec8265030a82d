#pragma once
// What the setters share: the model behind a handle and the checked reads of
// value lists.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/ValueReaders.h"

namespace vordal::nox {

// The metadata model of the handle's area; the dispatcher has checked that
// there is one.
inline CNOXXmlGenerator& ModelOf(const tagAREA_PROPERTY_HANDLE* handle) { return EditModel(handle->parea_handle); }

// The key of the frame data a frame-property handle edits: the key the frame
// writer builds the frame's properties from, which after an axis update is
// the frame's key in the updated layout. The handle must have an image.
std::string FrameDataKeyOf(const tagAREA_PROPERTY_HANDLE* handle);

// Whether a scalar parameter has a first value to read.
inline bool HasScalarValue(const AC_VALUE* values, int count) { return values != nullptr && count >= 1; }

// Whether a list parameter's count elements can be read (a null list only
// when it is empty).
inline bool IsReadableList(const AC_VALUE* values, int count)
{
    return count == 0 || (count > 0 && values != nullptr);
}

// Reads the first value into field with the field's typed read: 1 with the
// field unchanged when there is no value.
template <typename Field>
AC_Result SetScalar(const AC_VALUE* values, int count, Field& field)
{
    if (!HasScalarValue(values, count)) {
        return AC_RESULT_INVALID_PARAM;
    }
    GetValue(values, field);
    return AC_RESULT_SUCCESS;
}

// The first value as a flag: true exactly when its text is "true".
AC_Result SetTrueText(const AC_VALUE* values, int count, bool& field);

// Every element as a UTF-8 string; false, out unchanged, when the list is
// unreadable or an element is no string. A null text gives "".
bool ReadStringList(const AC_VALUE* values, int count, std::vector<std::string>& out);

// Every element as a string with the typed read (a wrong type is the
// assertion), all read before out changes.
std::vector<std::string> ReadTypedStrings(const AC_VALUE* values, int count);

// Reads the request parameters in the order given; the first one missing
// ends the reads with 1.
AC_Result GetInputAreaProperties(const tagAREA_PROPERTY_HANDLE* handle,
                                 std::initializer_list<std::pair<const char*, std::string*>> parameters);


}  // namespace vordal::nox
