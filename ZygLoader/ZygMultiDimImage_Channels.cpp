// The channels of a stack: the dimension channels of its channel
// dimension, numbered from 0, or one default channel.
#include <cerrno>
#include <memory>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygChannel.h"
#include "ZygLoader/ZygMultiDimImage.h"

// Fills a map from channel id to channel by finding the stack's channel dimension in the metadata
// and wrapping its dimension channels. The stored points-per-dimension list says how many channels
// to expect, and that number decides whether some are left out. Once a channel dimension is found,
// the dimension scan must already have run, because ExistenceAndIdxOfZygZtlcDims asserts it. A
// stack with no channel dimension gets a single channel with id 0 and no metadata behind it.
bool CZygMultiDimImage::Channels_init(CChannels& out)
{
    VORDAL_ASSERT(out.empty());
    std::vector<CZygMetaDataForDimension*>* dims = _MetaData.Dimensions();
    CZygMetaDataForDimension* channelDim = nullptr;
    size_t k = 0;
    for (size_t i = 0; dims != nullptr && i < dims->size(); ++i) {
        std::vector<CZygMetaDataForDimensionChannel*>* channels = (*dims)[i]->DimensionChannels();
        if (channels == nullptr || channels->empty()) {
            VLOG("Warning: found an empty Dimension metadata tag, ignoring...");
            continue;
        }
        CZygMetaDataForDimensionChannel& first = *channels->front();
        const int32_t* meaning = first.ImgDimMeaning();
        VORDAL_ASSERT(meaning != nullptr || first.ImgDimChannelName() != nullptr);
        if (meaning == nullptr || *meaning == ZygDimensionMeaning::C) {
            channelDim = (*dims)[i];
            break;
        }
        ++k;
    }
    if (channelDim == nullptr) {
        out[0] = new CZygChannel(0, nullptr, *this);
        return true;
    }
    std::vector<CZygMetaDataForDimensionChannel*>& channels = *channelDim->DimensionChannels();
    const size_t n = channels.size();
    CArrayStartAndSize<unsigned int>* points = _MetaData.NumOfPointsPerDim();
    const size_t m = ExistenceAndIdxOfZygZtlcDims().size();
    const size_t stored = points != nullptr && points->Arr != nullptr ? points->Size : 0;
    VORDAL_ASSERT(stored <= m + 1);
    // A list one entry longer than the scanned dimensions shifts the lookup by one. With Z and C
    // scanned (m = 2) and C second (k = 1), three stored counts give position 2, two give position
    // 1.
    const size_t position = stored == m + 1 ? k + 1 : k;
    if (position >= stored) {
        // No count to read: the stored list is absent or too short.
        errno = ENOEXEC;
        return false;
    }
    const size_t expected = points->Arr[position];
    VORDAL_ASSERT(n >= expected);
    const bool surplus = n > expected;
    uint32_t id = 0;
    for (CZygMetaDataForDimensionChannel* channel : channels) {
        // Channels are left out only when there are more than the count calls for. A skipped one
        // uses up no id, so the ids stay consecutive from 0.
        if (surplus && channel->Wavelength() == nullptr) {
            VLOG("Skipping a dimension channel without a 'Wavelength' field");
            continue;
        }
        out[id] = new CZygChannel(id, channel, *this);
        ++id;
    }
    if (id != expected) {
        VLOG("Even the 'wavelength' field logic has failed to select the number of dimChannels that should match "
             "numOfChannelsAsPerNumOfPointsPerDim!!!");
        errno = ENOEXEC;
        return false;
    }
    VORDAL_ASSERT(!out.empty());
    return true;
}
