#include "NOXAccessor/Edits/UpdateNames.h"

#include <algorithm>
#include <vector>

#include "NOXAccessor/Properties/PropertyKeyTable.h"

namespace {

// Keys whose rule or DOM edit stores other names than the key is read
// under: names it stores beyond them, and names it cannot store.
struct UpdateNamesRow {
    const wchar_t* key;
    const wchar_t* readAs;  // the key whose read names are the base
    std::vector<const wchar_t*> added;
    std::vector<const wchar_t*> removed;
};

const std::vector<UpdateNamesRow>& Rows()
{
    static const std::vector<UpdateNamesRow> rows = {
        // An existing dyeing-method name of the channel.
        {L"ChannelInfo", L"ChannelInfo", {L"dyeName"}, {}},
        // The table's "id" attribute.
        {L"LUTInfo", L"LUTInfo", {L"id"}, {}},
        // The reference rule keeps no high-resolution percentage.
        {L"ReferenceLUTInfo", L"LUTInfo", {}, {L"highlightHighResolutionPercent", L"shadowHighResolutionPercent"}},
    };
    return rows;
}

bool Holds(const std::vector<const wchar_t*>& names, const std::wstring& name)
{
    return std::any_of(names.begin(), names.end(), [&](const wchar_t* known) { return name == known; });
}

}  // namespace

bool UpdateAcceptsName(const std::wstring& key, const std::wstring& name)
{
    if (key == L"CameraAeInfo") {
        return true;
    }
    for (const UpdateNamesRow& row : Rows()) {
        if (key == row.key) {
            return Holds(row.added, name) || (KeyAcceptsName(row.readAs, name) && !Holds(row.removed, name));
        }
    }
    return KeyAcceptsName(key, name);
}
