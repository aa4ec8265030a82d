// The rebuild of an area's acquisition channels after a "LAMBDA" axis was
// added: each channel is deleted and added again, so that the generator
// writes it in the form a wavelength series needs, with its settings
// carried over.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kChannelIdListKey[] = L"AcquisitionChannelIdList";
constexpr wchar_t kChannelKey[] = L"AcquisitionChannelInfo";
constexpr wchar_t kIdName[] = L"id";
constexpr wchar_t kChannelIdParameter[] = L"channelId";

// The fields carried over, in the order they are written back.
enum class FieldType { kText, kInteger };
// The same name serves to read the field from the old channel and to set it on the new one.
struct Field {
    const wchar_t* name;
    FieldType type;
};
constexpr Field kFields[] = {{L"name", FieldType::kText},       {L"deviceName", FieldType::kText},
                             {L"depth", FieldType::kInteger},   {L"bitCount", FieldType::kInteger},
                             {L"colorSpace", FieldType::kText}, {L"parent", FieldType::kText},
                             {L"imageType", FieldType::kText},  {L"order", FieldType::kInteger}};
constexpr size_t kFieldCount = std::size(kFields);

using FieldValue = std::optional<std::variant<std::wstring, int>>;
// values[i] belongs to kFields[i], so both arrays must keep the same order and length. An empty
// value means that the field could not be read and is not written back.
struct ChannelFields {
    std::wstring id;
    FieldValue values[kFieldCount];
};

// The function AddChannel calls to add a channel. It is atomic because SetRestructureChannelAdd
// can exchange it while another thread reads it.
std::atomic<vordal::nox::ChannelAdd> g_channelAdd{&_AC_AddAreaProperty};

// The single-parameter list {"channelId": id}; id must outlive it.
class ChannelParam {
public:
    // The parameter list points at this object's own m_element and at the characters of id. A copy
    // would still point at the first object's element, so use the object where it was built. id is
    // not const because data() must give a writable pointer for pValue.
    explicit ChannelParam(std::wstring& id)
    {
        m_element.pszKey = kChannelIdParameter;
        m_element.pValue = id.data();
        m_param.nSize = 1;
        m_param.pElements = &m_element;
    }
    AC_PARAM* get() { return &m_param; }

private:
    AC_PARAM_ELEMENT m_element;
    AC_PARAM m_param;
};

// One field: exactly one value of its type, else absent.
FieldValue ReadField(AC_HPROPERTY handle, const Field& field)
{
    std::vector<AC_VALUE> values;
    if (ReadPropertyValues(handle, field.name, values) != AC_RESULT_SUCCESS || values.size() != 1) {
        return std::nullopt;
    }
    const AC_VALUE& value = values[0];
    if (field.type == FieldType::kText && value.nType == AC_VT_STRING && value.value.pszString != nullptr) {
        // The text is copied because it must last beyond the property handle, which ReadChannel
        // gives up when it returns.
        return std::wstring(value.value.pszString);
    }
    if (field.type == FieldType::kInteger && value.nType == AC_VT_INTEGER) {
        return value.value.nInteger;
    }
    return std::nullopt;
}

AC_Result ReadChannelIds(tagAREA_HANDLE* area, std::vector<std::wstring>& ids)
{
    AC_HPROPERTY opened = nullptr;
    if (const AC_Result got = _AC_GetAreaProperty(area, kChannelIdListKey, nullptr, &opened);
        got != AC_RESULT_SUCCESS) {
        return got;
    }
    // From here on the owner releases the handle on each way out, including a failed read.
    const OwnedProperty list(opened);
    std::vector<AC_VALUE> values;
    if (const AC_Result read = ReadPropertyValues(list.get(), kIdName, values); read != AC_RESULT_SUCCESS) {
        return read;
    }
    for (const AC_VALUE& value : values) {
        // Entries that are not strings, or are null, are skipped without an error, so ids can be
        // shorter than the list.
        if (value.nType == AC_VT_STRING && value.value.pszString != nullptr) {
            ids.emplace_back(value.value.pszString);
        }
    }
    return AC_RESULT_SUCCESS;
}

AC_Result ReadChannel(tagAREA_HANDLE* area, ChannelFields& channel)
{
    ChannelParam param(channel.id);
    AC_HPROPERTY opened = nullptr;
    if (const AC_Result got = _AC_GetAreaProperty(area, kChannelKey, param.get(), &opened); got != AC_RESULT_SUCCESS) {
        return got;
    }
    const OwnedProperty handle(opened);
    for (size_t i = 0; i < kFieldCount; ++i) {
        // A field that cannot be read becomes an empty value and does not fail the channel; only a
        // channel that cannot be opened does.
        channel.values[i] = ReadField(handle.get(), kFields[i]);
    }
    return AC_RESULT_SUCCESS;
}

// A channel is deleted by taking its id out of the id list. The list is opened anew on each call,
// so the deletion starts from what the rebuild of the channel before left behind.
AC_Result DeleteChannel(tagAREA_HANDLE* area, const std::wstring& id)
{
    AC_HPROPERTY opened = nullptr;
    if (const AC_Result got = _AC_GetAreaProperty(area, kChannelIdListKey, nullptr, &opened);
        got != AC_RESULT_SUCCESS) {
        return got;
    }
    const OwnedProperty list(opened);
    AC_VALUE value{};
    value.nType = AC_VT_STRING;
    value.value.pszString = id.c_str();
    return _AC_DeleteProperty(list.get(), kIdName, &value, 1);
}

// The channel added again (a failed add is tried once more) with its
// remembered fields written back.
AC_Result AddChannel(tagAREA_HANDLE* area, ChannelFields& channel)
{
    ChannelParam param(channel.id);
    AC_HPROPERTY opened = nullptr;
    AC_Result added = g_channelAdd.load()(area, kChannelKey, param.get(), &opened);
    if (added != AC_RESULT_SUCCESS) {
        added = g_channelAdd.load()(area, kChannelKey, param.get(), &opened);
    }
    if (added != AC_RESULT_SUCCESS) {
        return added;
    }
    const OwnedProperty handle(opened);
    for (size_t i = 0; i < kFieldCount; ++i) {
        // Skipping leaves the field as the add made it, instead of overwriting it with an empty
        // text or a zero.
        if (!channel.values[i]) {
            continue;
        }
        AC_VALUE value{};
        // The stored alternative decides the value type, so text goes back as a string and a
        // number as an integer. The pointer stays valid during the call because channel owns the
        // text.
        if (const auto* text = std::get_if<std::wstring>(&*channel.values[i])) {
            value.nType = AC_VT_STRING;
            value.value.pszString = text->c_str();
        } else {
            value.nType = AC_VT_INTEGER;
            value.value.nInteger = std::get<int>(*channel.values[i]);
        }
        // The first field that cannot be set ends the channel: if depth fails, name and deviceName
        // are already written, while bitCount and the fields after it are not.
        if (const AC_Result set = _AC_SetPropertyValue(handle.get(), kFields[i].name, &value, 1);
            set != AC_RESULT_SUCCESS) {
            return set;
        }
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

namespace vordal::nox {

// Returns the function used until now, so a caller can put it back later. Null selects
// _AC_AddAreaProperty again.
ChannelAdd SetRestructureChannelAdd(ChannelAdd add)
{
    return g_channelAdd.exchange(add != nullptr ? add : &_AC_AddAreaProperty);
}

}  // namespace vordal::nox

// Works in three passes: collect the ids, read the fields of each channel, then delete and add the
// channels one by one in list order.
AC_Result RestructureAcquisitionChannel(tagAREA_HANDLE* area)
{
    std::vector<std::wstring> ids;
    if (ReadChannelIds(area, ids) != AC_RESULT_SUCCESS) {
        return AC_RESULT_SUCCESS;  // no list: nothing to rebuild
    }
    // Every channel is read before any is deleted: a channel read from a
    // section already rebuilt in part would lose its settings.
    std::vector<ChannelFields> channels(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        channels[i].id = ids[i];
        // Nothing has been deleted at this point, so a failed read ends the call with the channels
        // still in place.
        if (const AC_Result read = ReadChannel(area, channels[i]); read != AC_RESULT_SUCCESS) {
            return read;
        }
    }
    AC_Result first = AC_RESULT_SUCCESS;
    // One failure does not stop the rest. If the second of three channels fails, the third is
    // still rebuilt and the error of the second is returned.
    for (ChannelFields& channel : channels) {
        AC_Result rebuilt = DeleteChannel(area, channel.id);
        // A channel that could not be deleted is not added, since its id may still be in the list.
        if (rebuilt == AC_RESULT_SUCCESS) {
            rebuilt = AddChannel(area, channel);
        }
        if (first == AC_RESULT_SUCCESS) {
            first = rebuilt;
        }
    }
    return first;
}
