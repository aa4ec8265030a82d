// The frame-properties document of one frame, and the image definition the
// channel model gives it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

using vordal::xmlgen::CreateElement;
using vordal::xmlgen::SetElementAttribute;
using xercesc::DOMDocument;
using xercesc::DOMElement;

namespace {

// The colorType values that must all be present for a channel to count as a colour image.
constexpr std::array<const char*, 3> kColorPlanes = {"RED", "GREEN", "BLUE"};

// Sum of one field over the element channels of the first channel, clamped
// to 32 bits.
int32_t SumOfElementChannels(const CChannelMap& channels, int32_t CChannelData::*field)
{
    // Summed in 64 bits, so that adding 32-bit fields does not overflow before the clamp.
    int64_t sum = 0;
    // Needs a non-empty map and a first channel with its elementChannels set, as both are
    // dereferenced unchecked. Three entries of 8 give 24.
    for (const auto& entry : *channels.begin()->second.elementChannels) sum += entry.second.*field;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t CNOXXmlGenerator::GetTotalDepth(const CChannelMap& channels)
{
    return SumOfElementChannels(channels, &CChannelData::depth);
}

int32_t CNOXXmlGenerator::GetTotalBitCount(const CChannelMap& channels)
{
    return SumOfElementChannels(channels, &CChannelData::bitCount);
}

// True when the first channel has exactly three element channels and every plane name occurs among
// them, in any order. With three entries that means one of each: RED, RED, BLUE has the right
// count but fails on GREEN. The map must not be empty.
bool CNOXXmlGenerator::IsColorChannel(const CChannelMap& channels)
{
    const CChannelMap& planes = *channels.begin()->second.elementChannels;
    if (planes.size() != kColorPlanes.size()) return false;
    return std::all_of(kColorPlanes.begin(), kColorPlanes.end(), [&](const char* plane) {
        return std::any_of(planes.begin(), planes.end(),
                           [&](const auto& entry) { return entry.second.colorType == plane; });
    });
}

// Gives colour type, depth and bit count for the first channel; building and editing a frame text
// both take them from here, so the two agree. Returns false for an empty map and leaves the
// outputs as they were.
bool CNOXXmlGenerator::GetFramePropertiesImageDefinition(const CChannelMap& channels, std::string& colorType,
                                                         int32_t& depth, int32_t& bitCount)
{
    // Must come first, because the helpers below dereference the first channel.
    if (channels.empty()) return false;
    if (IsColorChannel(channels)) {
        colorType = "RGB";
        depth = GetTotalDepth(channels);
        bitCount = GetTotalBitCount(channels);
    } else {
        // Outside the colour case the channel's own fields count, not the sums over its element
        // channels.
        const CChannelData& first = channels.begin()->second;
        colorType = "GlayScale";
        depth = first.depth;
        bitCount = first.bitCount;
    }
    return true;
}

// Writes the children of the root in a fixed order: general, image definition, channel
// definitions, axis values, stimulation region. EditFramePropertiesImageDefinition relies on it
// when it puts new channel definitions before the axis values.
void CNOXXmlGenerator::AddNodeFrameProperties(DOMDocument* document, const std::string& key,
                                              const std::string& /*channelId*/, const CFrameData& frame) const
{
    DOMElement* root = vordal::xmlgen::RootElement(document);
    SetElementAttribute(root, "id", key);

    DOMElement* general = CreateElement(document, "commonframe:general");
    root->appendChild(general);
    AppendElement(document, general, "base:name", key);
    // A frame with no stored time gets the current one. The frame is const here, so that time is
    // not kept, and another build may write a different one.
    AppendElement(document, general, "base:creationDateTime",
                  frame.creationDateTime.empty() ? GetCurrentDateTime() : frame.creationDateTime);

    DOMElement* definition = CreateElement(document, "commonframe:imageDefinition");
    root->appendChild(definition);
    std::string colorType;
    int32_t depth = 0;
    int32_t bitCount = 0;
    const bool hasChannels = GetFramePropertiesImageDefinition(channelMap, colorType, depth, bitCount);
    // Tested here and again after the size, because the colour type stands before width and height
    // and the depth after them. Without channels the definition holds the size alone.
    if (hasChannels) AppendElement(document, definition, "base:colorType", colorType);
    AppendElement(document, definition, "base:width", imageInfo.width);
    AppendElement(document, definition, "base:height", imageInfo.height);
    if (hasChannels) {
        AppendElement(document, definition, "base:depth", depth);
        AppendElement(document, definition, "base:bitCounts", bitCount);
        for (const auto& entry : *channelMap.begin()->second.elementChannels) {
            DOMElement* channelDefinition = CreateElement(document, "commonframe:channelImageDefinition");
            // Added to the root as a sibling of the image definition, not as its child.
            root->appendChild(channelDefinition);
            SetElementAttribute(channelDefinition, "channelId", entry.first);
            AppendElement(document, channelDefinition, "commonframe:bitCounts", entry.second.bitCount);
        }
    }

    // All or nothing: a single stored position keeps the defaults worked out from the key from
    // being written for the other axes.
    if (frame.axisPositions.empty()) {
        AddNodeDefaultAxisValue(document, root, key);
    } else {
        for (const auto& entry : frame.axisPositions) AppendAxisValue(document, root, entry.first, entry.second);
    }

    // Written even with no regions in it, as AddNodeStimulationRoi asserts that this element
    // exists when it adds one later.
    DOMElement* stimulation = CreateElement(document, "commonframe:stimulationRegion");
    root->appendChild(stimulation);
    for (const auto& entry : frame.stimulationRois) {
        stimulation->appendChild(AddNodeRoi(document, "roi:ROI", "roi:LSMStimulationROI", entry));
    }
}
