// The channel maps of the model and their lookups by id.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace {

// The record of id at the top level, else the first element channel of that
// id one level below; else a default record added at the top level.
CChannelData* FindOrAddChannel(CChannelMap& channels, const std::string& id)
{
    const auto found = channels.find(id);
    if (found != channels.end()) return &found->second;
    for (auto& entry : channels) {
        const auto nested = entry.second.elementChannels->find(id);
        if (nested != entry.second.elementChannels->end()) return &nested->second;
    }
    return &channels[id];
}

}  // namespace

void CNOXXmlGenerator::SetChannel(tagNOX_XML_IMAGE image, const CChannelMap& channels)
{
    *GetChannel(image) = channels;
}

CChannelMap* CNOXXmlGenerator::GetChannel(tagNOX_XML_IMAGE image)
{
    switch (image) {
    case NOX_XML_IMAGE_MAIN:
        return &channelMap;
    case NOX_XML_IMAGE_REFERENCE:
        return &referenceChannelMap;
    }
    VORDAL_ASSERT_FAIL();
}

bool CNOXXmlGenerator::isChannelPresent(const std::string& id) const
{
    if (imageChannelMap.count(id) != 0) return true;
    for (const auto& entry : imageChannelMap) {
        if (entry.second.elementChannels->count(id) != 0) return true;
    }
    return false;
}

CChannelData* CNOXXmlGenerator::GetChannelData(const std::string& id)
{
    return FindOrAddChannel(imageChannelMap, id);
}

CChannelData* CNOXXmlGenerator::GetReferenceChannelData(const std::string& id)
{
    return FindOrAddChannel(referenceChannelMap, id);
}
