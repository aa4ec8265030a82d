/*
 * Finds the channels whose stored frames an edit would leave under another compression or depth.
 * The checks run from cheap to costly: whether the section was updated at all, whether the raw
 * label texts differ, and only then are both documents parsed into maps by channel id. A channel
 * is reported when both maps hold it, its labels differ and some unit counts frames for it. The
 * stored labels come from the last unit, the frame counts from a pass over the units.
 */
#include "NOXAccessor/Saving/ChannelLabels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "NOXAccessor/FrameIndex/KeySectionParser.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Handles/SectionBody.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

// The length word before the XML text of an image-properties body.
constexpr size_t kLengthWordSize = sizeof(int32_t);

using Labels = std::map<std::wstring, std::pair<std::wstring, int32_t>>;

// Flattens the tree of channels into one map: a channel A with element channels B and C gives
// entries A, B and C. An id met twice keeps the labels met last.
void AddLabels(const CChannelMap& channels, Labels& labels)
{
    for (const auto& [id, channel] : channels) {
        labels[Utf8ToUtf16(id)] = {channel.compression, channel.depth};
        if (channel.elementChannels) {
            AddLabels(*channel.elementChannels, labels);
        }
    }
}

// Compression and depth of every channel of an image-properties body.
Labels LabelsOf(const unsigned char* body, size_t size)
{
    Labels labels;
    // A body no longer than its length word holds no XML. The test must come before the
    // subtraction below, which would wrap around for a smaller size.
    if (body == nullptr || size <= kLengthWordSize) {
        return labels;
    }
    CNOXXmlGenerator model;
    model.ReadImageChannelInfo(reinterpret_cast<const char*>(body) + kLengthWordSize,
                               static_cast<int32_t>(size - kLengthWordSize));
    AddLabels(*model.GetChannel(), labels);
    return labels;
}

// The contents of every compression and depth element as they stand, in
// order: equal lists mean no channel changed either, without parsing the
// documents. Only what follows an opening tag counts: after a closing tag
// comes layout, which an edit's rewrite of the text may change.
std::vector<std::string_view> LabelTexts(const unsigned char* body, size_t size)
{
    // The closing bracket is part of the pattern, so longer names that merely start alike do not
    // match.
    static constexpr std::string_view kElements[] = {"compression>", "depth>"};
    std::vector<std::string_view> texts;
    // The views returned point into body, which must outlive them.
    const std::string_view text(reinterpret_cast<const char*>(body), size);
    // Searching for the colon finds the elements under any namespace prefix. In
    // <a:depth>8</a:depth> the first colon is at 2, the contents start at 2 + 1 + 6 = 9 and end at
    // 10, which gives "8"; the second colon belongs to a closing tag and is passed over.
    for (size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
        for (const std::string_view element : kElements) {
            if (text.compare(at + 1, element.size(), element) != 0) {
                continue;
            }
            const size_t tag = text.rfind('<', at);
            // The bracket lies before the colon, so the character after it is still within the
            // text.
            if (tag != std::string_view::npos && text[tag + 1] != '/') {
                const size_t from = at + 1 + element.size();
                texts.push_back(text.substr(from, text.find("</", from) - from));
            }
        }
    }
    return texts;
}

// Channel ids with a fragment count above 0 in any unit.
AC_Result ChannelsWithFrames(tagNOX_FILE_INFO* reader, std::set<std::wstring>& channels)
{
    int units = 0;
    const NOXL_Result counted = NOXL_GetNumOfFileUnits(reader, &units);
    if (counted != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(counted);
    }
    for (int unit = 0; unit < units; ++unit) {
        tagNOXL_BLOCK* block = nullptr;
        if (NOXL_GetImageSetMetaInfoBlock(reader, unit, &block) != NOXL_RESULT_SUCCESS) {
            continue;
        }
        std::vector<uint8_t> body;
        // New for each unit, so no entries carry over from the one before.
        std::vector<std::pair<std::wstring, int32_t>> entries;
        if (ReadSectionBody(block, NOXL_SECTION_FRAGMENT_PER_CHANNEL, body) == AC_RESULT_SUCCESS &&
            ParseNameValueSection(body.data(), body.size(), entries)) {
            for (const auto& [id, count] : entries) {
                // One unit with a count is enough: 0 in the first and 3 in the second puts the id
                // in, and the set keeps it once.
                if (count > 0) {
                    channels.insert(id);
                }
            }
        }
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result RelabelledStoredChannels(tagNOX_FILE_INFO* reader, const CImageSetMetaInfo& edited,
                                   std::set<std::wstring>& channels)
{
    // Cleared first and filled only in the last loop, so every early return, failures included,
    // leaves the set empty.
    channels.clear();
    if (!edited.IsSectionUpdated(NOXL_SECTION_IMAGE_PROPERTIES)) {
        // Most edits leave the image properties as they are.
        return AC_RESULT_SUCCESS;
    }
    int units = 0;
    tagNOXL_BLOCK* current = nullptr;
    NOXL_Result got = NOXL_GetNumOfFileUnits(reader, &units);
    if (got == NOXL_RESULT_SUCCESS) {
        // The last unit holds the current meta info: with 3 units that is index 2.
        got = NOXL_GetImageSetMetaInfoBlock(reader, units - 1, &current);
    }
    if (got != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(got);
    }
    std::vector<uint8_t> stored;
    const AC_Result read = ReadSectionBody(current, NOXL_SECTION_IMAGE_PROPERTIES, stored);
    if (read != AC_RESULT_SUCCESS) {
        return read;
    }
    const unsigned char* editedBody = edited.GetSectionBody(NOXL_SECTION_IMAGE_PROPERTIES);
    // A negative size becomes 0 here; cast as it is, it would turn into a huge length.
    const auto editedSize = static_cast<size_t>(std::max(edited.GetSectionSize(NOXL_SECTION_IMAGE_PROPERTIES), 0));
    // The null test comes first because LabelTexts needs a body to look at. The lists compare by
    // contents and order, so channels that only swapped places go on to the parsing below, where
    // the maps find no difference.
    if (editedBody == nullptr ||
        LabelTexts(stored.data(), stored.size()) == LabelTexts(editedBody, editedSize)) {
        return AC_RESULT_SUCCESS;
    }
    const Labels before = LabelsOf(stored.data(), stored.size());
    const Labels after = LabelsOf(editedBody, editedSize);
    std::set<std::wstring> withFrames;
    const AC_Result framed = ChannelsWithFrames(reader, withFrames);
    if (framed != AC_RESULT_SUCCESS) {
        return framed;
    }
    // A channel that the edit added or removed is in one map only and is not reported. One with
    // stored frames whose depth goes from 8 to 16 is.
    for (const auto& [id, label] : before) {
        const auto now = after.find(id);
        if (now != after.end() && now->second != label && withFrames.count(id) != 0) {
            channels.insert(id);
        }
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace vordal::nox
