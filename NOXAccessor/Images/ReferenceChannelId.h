#pragma once
// Channel ids of reference images: the id of the main image's channel with
// "_ref" appended (case-sensitive). Narrow and wide ids alike.
#include <algorithm>
#include <string>
#include <string_view>

inline constexpr std::string_view kReferenceChannelSuffix = "_ref";

template <typename Char>
bool HasReferenceSuffix(const std::basic_string<Char>& id)
{
    const size_t length = kReferenceChannelSuffix.size();
    return id.size() >= length &&
           std::equal(kReferenceChannelSuffix.begin(), kReferenceChannelSuffix.end(), id.end() - length);
}

// The id without a final "_ref"; the id itself when it has none.
template <typename Char>
std::basic_string<Char> WithoutReferenceSuffix(std::basic_string<Char> id)
{
    if (HasReferenceSuffix(id)) {
        id.resize(id.size() - kReferenceChannelSuffix.size());
    }
    return id;
}
