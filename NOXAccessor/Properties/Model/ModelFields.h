#pragma once
// Single values taken from one field of a model record: a table from
// parameter name to field, the value's type being the field's.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <variant>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"

namespace vordal::nox::model {

template <typename Record>
struct Field {
    using Member = std::variant<std::string Record::*, double Record::*, int32_t Record::*>;
    const wchar_t* name;
    Member member;
};

// The row of the parameter asked for; null when the key has none of that
// name.
template <typename Record, size_t N>
const Field<Record>* FindField(const ModelAnswer& answer, const Field<Record> (&fields)[N])
{
    for (const Field<Record>& field : fields) {
        if (answer.Is(field.name)) return &field;
    }
    return nullptr;
}

// Count, room and fill with the field's value: text as a string, the
// numbers as they are.
template <typename Record>
AC_Result GiveField(const ModelAnswer& answer, const Record& record, const Field<Record>& field)
{
    return std::visit(
        [&](auto member) -> AC_Result {
            const auto& value = record.*member;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::string>) {
                return answer.Utf8(value);
            } else if constexpr (std::is_same_v<Value, double>) {
                return answer.Double(value);
            } else {
                return answer.Integer(value);
            }
        },
        field.member);
}

// The whole protocol of a record checked by "<key>_<parameter>": an unknown
// parameter gives 1 (count untouched), an absent pair count 0 and absent,
// else the field's value. record() is asked only once both checks passed.
template <typename Record, size_t N, typename Source>
AC_Result KeyedField(const ModelAnswer& answer, const Field<Record> (&fields)[N], Source&& record,
                     AC_Result absent = AC_RESULT_PROPERTY_NOT_FOUND)
{
    const Field<Record>* field = FindField(answer, fields);
    if (field == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return absent;
    }
    return GiveField(answer, record(), *field);
}

// The same for a record of one device, looked up by the handle's
// identifier after both checks; a device the map lacks gives count 0 and 1.
template <typename Record, size_t N>
AC_Result DeviceField(const ModelAnswer& answer, const Field<Record> (&fields)[N],
                      const std::map<std::string, Record>& devices)
{
    const Field<Record>* field = FindField(answer, fields);
    if (field == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const auto device = devices.find(answer.Identifier());
    if (device == devices.end()) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    return GiveField(answer, device->second, *field);
}

}  // namespace vordal::nox::model
