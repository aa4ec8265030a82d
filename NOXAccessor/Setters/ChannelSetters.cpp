// The channel tree of the main and reference image: search, leaves, removal
// and the channel setter with its moves under a parent.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"

using namespace vordal::nox;

namespace {

constexpr AC_Result kUnknownName = AC_RESULT_UNSUPPORTED_OPERATION;
// Colour-space spellings stored under the model's own (historic) name.
constexpr char kModelGrayScale[] = "GlayScale";
// Compared exactly, including case; any other text is stored as it was given.
constexpr const char* kGrayScaleSpellings[] = {"GrayScale", "GRAYSCALE"};

// "compression": the name stays set; the codec layer must know it unless
// the pixels go to an HDF5 pyramid, which compresses by itself.
AC_Result SetCompression(const tagAREA_PROPERTY_HANDLE* handle, CChannelData& channel, const AC_VALUE* values,
                         int count)
{
    const AC_Result result = SetScalar(values, count, channel.compression);
    // One exit for two cases: a value that could not be read returns its error, and an HDF5 area
    // returns success without asking the codec layer.
    if (result != AC_RESULT_SUCCESS || IsHdf5(handle->parea_handle)) {
        return result;
    }
    bool supported = false;
    // A query that itself fails gives AC_RESULT_FAILURE, while a query that works and answers no
    // gives AC_RESULT_UNSUPPORTED_COMPRESSION, so a caller can tell the two apart.
    if (PAL_IsSupportedDataCodec(channel.compression.c_str(), &supported) != PAL_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    return supported ? AC_RESULT_SUCCESS : AC_RESULT_UNSUPPORTED_COMPRESSION;
}

// The text is read into a local first, so a failed read leaves the channel's colour type as it
// was. "GRAYSCALE" is stored as "GlayScale", while "RGB" would be stored unchanged.
AC_Result SetColorSpace(CChannelData& channel, const AC_VALUE* values, int count)
{
    std::string text;
    const AC_Result result = SetScalar(values, count, text);
    if (result != AC_RESULT_SUCCESS) return result;
    for (const char* spelling : kGrayScaleSpellings) {
        if (text == spelling) text = kModelGrayScale;
    }
    channel.colorType = text;
    return AC_RESULT_SUCCESS;
}

// Only the two exact texts are accepted; anything else is refused and the channel keeps its
// previous setting.
AC_Result SetPhotonKind(CChannelData& channel, const AC_VALUE* values, int count)
{
    std::string text;
    const AC_Result result = SetScalar(values, count, text);
    if (result != AC_RESULT_SUCCESS) return result;
    if (text == "NON_PHOTON") {
        channel.enableDisplayPhoton = CChannelData::PHOTON_DISABLED;
    } else if (text == "PHOTON") {
        channel.enableDisplayPhoton = CChannelData::PHOTON_ENABLED;
    } else {
        return AC_RESULT_INVALID_PARAM;
    }
    return AC_RESULT_SUCCESS;
}

// "parent": copies the channel under the parent channel and removes its
// top-level entry. A parent inside the channel's own subtree is refused,
// since removing the entry would take the copy with it.
AC_Result MoveUnderParent(CChannelMap& channels, const std::string& id, tagNOX_XML_IMAGE image,
                          const AC_VALUE* values, int count)
{
    std::string parentId;
    const AC_Result result = SetScalar(values, count, parentId);
    if (result != AC_RESULT_SUCCESS) return result;
    // The caller has already stripped the suffix from id. The parent's id needs the same
    // treatment, or the comparison and the searches below would use a different form of name than
    // the reference map does.
    if (image == NOX_XML_IMAGE_REFERENCE) {
        parentId = WithoutReferenceSuffix(parentId);
    }
    // No parent, or the channel itself as parent, means there is nothing to move; this counts as
    // success.
    if (parentId.empty() || parentId == id) {
        return AC_RESULT_SUCCESS;
    }
    bool parentFound = false;
    const CChannelMap::iterator parent = SearchChannelData(parentId, channels, parentFound);
    bool channelFound = false;
    const CChannelMap::iterator channel = SearchChannelData(id, channels, channelFound);
    // Both iterators are dereferenced below. The setter has made sure that id exists, but the
    // parent has to be in the tree before the request is made.
    VORDAL_ASSERT(parentFound && channelFound);
    bool insideOwnSubtree = false;
    // The search starts below the channel, not at the root. If A holds B, moving A under B finds B
    // here and is refused.
    SearchChannelData(parentId, *channel->second.elementChannels, insideOwnSubtree);
    if (insideOwnSubtree) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The copy is taken before the parent's map changes. The assignment that follows replaces a
    // channel already stored there under the same id.
    const CChannelData moved = channel->second;
    (*parent->second.elementChannels)[id] = moved;
    DeleteLogicalChannel(id, channels);
    return AC_RESULT_SUCCESS;
}

}  // namespace

// Depth-first search that tests an entry before its element channels. A hit may belong to a nested
// map, so callers must test found and not compare the iterator with the end of the map they
// passed. Each elementChannels pointer must be non-null.
CChannelMap::iterator SearchChannelData(const std::string& id, CChannelMap& channels, bool& found)
{
    for (auto entry = channels.begin(); entry != channels.end(); ++entry) {
        if (entry->first == id) {
            found = true;
            return entry;
        }
        const CChannelMap::iterator nested = SearchChannelData(id, *entry->second.elementChannels, found);
        if (found) return nested;
    }
    // Reached only when this map and everything below it lack the id. The end iterator of a nested
    // map is dropped by the caller's loop, so the outermost call returns the end of its own map.
    found = false;
    return channels.end();
}

// Collects leaves only: a group holding A and B contributes A and B but not its own id. The ids
// are appended, so a list that is not empty on entry keeps its content.
void GetImageChannelIdList(const CChannelMap& channels, std::vector<std::string>& ids)
{
    for (const auto& [id, channel] : channels) {
        if (channel.elementChannels->empty()) {
            ids.push_back(id);
        } else {
            GetImageChannelIdList(*channel.elementChannels, ids);
        }
    }
}

// Works on the given map alone and does not descend into element channels; an id that is not there
// is ignored.
void DeleteLogicalChannel(const std::string& id, CChannelMap& channels) { channels.erase(id); }

// The channel id and the presence of a value are checked before the tree is touched, so a request
// refused by either check creates no channel.
AC_Result AC_SetPropertyXmlChannelInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                       const AC_VALUE* values, int count, const wchar_t* /*action*/,
                                       tagNOX_XML_IMAGE image)
{
    std::string id;
    const AC_Result found = GetInputAreaProperty(handle, "channelId", id);
    if (found != AC_RESULT_SUCCESS) return found;
    if (image == NOX_XML_IMAGE_REFERENCE) {
        id = WithoutReferenceSuffix(id);
    }
    // "format" reads nothing; every other name needs its value.
    if (paramName != L"format" && !HasScalarValue(values, count)) {
        return AC_RESULT_INVALID_PARAM;
    }
    CChannelMap& channels = *ModelOf(handle).GetChannel(image);
    bool present = false;
    CChannelMap::iterator entry = SearchChannelData(id, channels, present);
    if (!present) {
        // A new channel goes in at the top level; "parent" can then move it under a group.
        channels.emplace(id, CChannelData());  // stays, whatever the parameter's result
        entry = SearchChannelData(id, channels, present);
        VORDAL_ASSERT(present);
    }
    CChannelData& channel = entry->second;
    if (paramName == L"name") return SetScalar(values, count, channel.name);
    if (paramName == L"deviceName") return SetScalar(values, count, channel.deviceName);
    if (paramName == L"depth") return SetScalar(values, count, channel.depth);
    if (paramName == L"bitCount") return SetScalar(values, count, channel.bitCount);
    if (paramName == L"format") return AC_RESULT_SUCCESS;
    if (paramName == L"compression") return SetCompression(handle, channel, values, count);
    if (paramName == L"colorSpace") return SetColorSpace(channel, values, count);
    // Takes the map and the id instead of the channel reference, because the move may erase the
    // entry that reference points to. Nothing may use channel after this call.
    if (paramName == L"parent") return MoveUnderParent(channels, id, image, values, count);
    if (paramName == L"imageType") return SetScalar(values, count, channel.imageType);
    if (paramName == L"order") return SetScalar(values, count, channel.order);
    if (paramName == L"BIO_ChannelImageType") return SetPhotonKind(channel, values, count);
    return kUnknownName;
}
