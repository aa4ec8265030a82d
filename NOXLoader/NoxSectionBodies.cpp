/*
 * Turns texts and lists into the byte strings stored as section bodies. Each list encoder writes
 * its entry count first and then the fields of every entry in a fixed order, with all texts going
 * through AppendSizedText. The scanners in NoxSectionLayout.cpp walk the same field order, so a
 * change to a form here needs the matching change there.
 */
#include "NOXLoader/NoxSectionBodies.h"

#include "CommonUtil/Logging.h"
#include "NOXLoader/NoxFormat.h"

namespace vordal::nox {

namespace {

// Sizes and counts are stored as int32.
int32_t Count(size_t n)
{
    VORDAL_ASSERT(n <= static_cast<size_t>(INT32_MAX));
    return static_cast<int32_t>(n);
}

}  // namespace

// "abc" becomes 7 bytes, the count 3 and the text; an empty text is stored as a zero count alone.
void AppendSizedText(std::string& out, std::string_view text)
{
    AppendLE<int32_t>(out, Count(text.size()));
    out.append(text);
}

std::string XmlBody(std::string_view xml)
{
    std::string out;
    AppendSizedText(out, xml);
    return out;
}

std::string LutListBody(const std::vector<std::pair<std::string, std::string>>& idAndXml)
{
    std::string out;
    AppendLE<int32_t>(out, Count(idAndXml.size()));
    for (const auto& [id, xml] : idAndXml) {
        AppendSizedText(out, id);
        AppendSizedText(out, xml);
    }
    return out;
}

std::string NameValueListBody(const std::vector<std::pair<std::string, int32_t>>& entries)
{
    std::string out;
    AppendLE<int32_t>(out, Count(entries.size()));
    for (const auto& [name, value] : entries) {
        AppendSizedText(out, name);
        AppendLE<int32_t>(out, value);
    }
    return out;
}

std::string UnitRangeListBody(const std::vector<UnitRange>& entries)
{
    std::string out;
    AppendLE<int32_t>(out, Count(entries.size()));
    for (const auto& entry : entries) {
        AppendLE<int32_t>(out, entry.unit);
        AppendSizedText(out, entry.firstFrameKey);
        AppendSizedText(out, entry.lastFrameKey);
    }
    return out;
}

// An empty list is just its zero group count; a group without items still stores its name and a
// zero item count.
std::string ReferenceListBody(const std::vector<ReferenceGroup>& groups)
{
    std::string out;
    AppendLE<int32_t>(out, Count(groups.size()));
    for (const auto& group : groups) {
        AppendSizedText(out, group.name);
        AppendLE<int32_t>(out, Count(group.items.size()));
        for (const auto& item : group.items) {
            AppendSizedText(out, item.channelXml);
            AppendSizedText(out, item.imageDefinitionXml);
        }
    }
    return out;
}

}  // namespace vordal::nox
